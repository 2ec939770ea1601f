# Empty dependencies file for keldo_bench.
# This may be replaced when dependencies are built.
