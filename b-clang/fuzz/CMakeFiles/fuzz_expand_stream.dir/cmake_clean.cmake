file(REMOVE_RECURSE
  "CMakeFiles/fuzz_expand_stream.dir/expand_stream_fuzz.cpp.o"
  "CMakeFiles/fuzz_expand_stream.dir/expand_stream_fuzz.cpp.o.d"
  "CMakeFiles/fuzz_expand_stream.dir/replay_main.cpp.o"
  "CMakeFiles/fuzz_expand_stream.dir/replay_main.cpp.o.d"
  "fuzz_expand_stream"
  "fuzz_expand_stream.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/fuzz_expand_stream.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
