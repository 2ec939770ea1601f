# Empty compiler generated dependencies file for keldo_library_test.
# This may be replaced when dependencies are built.
