# Empty dependencies file for keldo_decoder.
# This may be replaced when dependencies are built.
