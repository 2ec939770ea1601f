# Empty dependencies file for keldo_io_floor.
# This may be replaced when dependencies are built.
