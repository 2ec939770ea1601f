# Empty compiler generated dependencies file for make_example.
# This may be replaced when dependencies are built.
