# Empty compiler generated dependencies file for keldo_unit_tests.
# This may be replaced when dependencies are built.
