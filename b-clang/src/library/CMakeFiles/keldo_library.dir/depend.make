# Empty dependencies file for keldo_library.
# This may be replaced when dependencies are built.
