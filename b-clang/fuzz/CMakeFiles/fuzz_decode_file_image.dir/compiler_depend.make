# Empty compiler generated dependencies file for fuzz_decode_file_image.
# This may be replaced when dependencies are built.
