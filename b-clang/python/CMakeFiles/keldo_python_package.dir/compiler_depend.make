# Empty custom commands generated dependencies file for keldo_python_package.
# This may be replaced when dependencies are built.
