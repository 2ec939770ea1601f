# Empty dependencies file for keldo-pack.
# This may be replaced when dependencies are built.
