file(REMOVE_RECURSE
  "CMakeFiles/keldo_encoder.dir/compress_stream.cpp.o"
  "CMakeFiles/keldo_encoder.dir/compress_stream.cpp.o.d"
  "CMakeFiles/keldo_encoder.dir/longest_matches.cpp.o"
  "CMakeFiles/keldo_encoder.dir/longest_matches.cpp.o.d"
  "CMakeFiles/keldo_encoder.dir/optimal_parse.cpp.o"
  "CMakeFiles/keldo_encoder.dir/optimal_parse.cpp.o.d"
  "CMakeFiles/keldo_encoder.dir/pack_file.cpp.o"
  "CMakeFiles/keldo_encoder.dir/pack_file.cpp.o.d"
  "CMakeFiles/keldo_encoder.dir/stream_writer.cpp.o"
  "CMakeFiles/keldo_encoder.dir/stream_writer.cpp.o.d"
  "CMakeFiles/keldo_encoder.dir/suffix_array.cpp.o"
  "CMakeFiles/keldo_encoder.dir/suffix_array.cpp.o.d"
  "libkeldo_encoder.a"
  "libkeldo_encoder.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/keldo_encoder.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
