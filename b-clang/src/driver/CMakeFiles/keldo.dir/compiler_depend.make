# Empty compiler generated dependencies file for keldo.
# This may be replaced when dependencies are built.
