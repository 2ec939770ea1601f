# Empty dependencies file for keldo_driver.
# This may be replaced when dependencies are built.
