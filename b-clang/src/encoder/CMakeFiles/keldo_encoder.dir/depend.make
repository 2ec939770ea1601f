# Empty dependencies file for keldo_encoder.
# This may be replaced when dependencies are built.
