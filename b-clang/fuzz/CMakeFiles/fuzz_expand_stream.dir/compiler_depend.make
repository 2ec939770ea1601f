# Empty compiler generated dependencies file for fuzz_expand_stream.
# This may be replaced when dependencies are built.
