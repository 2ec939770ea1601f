# Empty dependencies file for keldo_test_support.
# This may be replaced when dependencies are built.
