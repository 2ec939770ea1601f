# Empty dependencies file for fuzz_round_trip.
# This may be replaced when dependencies are built.
