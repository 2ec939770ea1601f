file(REMOVE_RECURSE
  "CMakeFiles/fuzz_decode_file_image.dir/decode_file_image_fuzz.cpp.o"
  "CMakeFiles/fuzz_decode_file_image.dir/decode_file_image_fuzz.cpp.o.d"
  "CMakeFiles/fuzz_decode_file_image.dir/replay_main.cpp.o"
  "CMakeFiles/fuzz_decode_file_image.dir/replay_main.cpp.o.d"
  "fuzz_decode_file_image"
  "fuzz_decode_file_image.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/fuzz_decode_file_image.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
