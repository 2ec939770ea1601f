# Empty dependencies file for keldo_file_layer.
# This may be replaced when dependencies are built.
