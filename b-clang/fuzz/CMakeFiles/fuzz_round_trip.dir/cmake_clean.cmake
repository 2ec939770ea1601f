file(REMOVE_RECURSE
  "CMakeFiles/fuzz_round_trip.dir/replay_main.cpp.o"
  "CMakeFiles/fuzz_round_trip.dir/replay_main.cpp.o.d"
  "CMakeFiles/fuzz_round_trip.dir/round_trip_fuzz.cpp.o"
  "CMakeFiles/fuzz_round_trip.dir/round_trip_fuzz.cpp.o.d"
  "fuzz_round_trip"
  "fuzz_round_trip.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/fuzz_round_trip.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
