# Empty compiler generated dependencies file for keldo_shared.
# This may be replaced when dependencies are built.
