# Empty compiler generated dependencies file for keldo_common.
# This may be replaced when dependencies are built.
