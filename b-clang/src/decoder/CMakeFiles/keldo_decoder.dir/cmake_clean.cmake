file(REMOVE_RECURSE
  "CMakeFiles/keldo_decoder.dir/decode_file.cpp.o"
  "CMakeFiles/keldo_decoder.dir/decode_file.cpp.o.d"
  "CMakeFiles/keldo_decoder.dir/expand_stream.cpp.o"
  "CMakeFiles/keldo_decoder.dir/expand_stream.cpp.o.d"
  "libkeldo_decoder.a"
  "libkeldo_decoder.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/keldo_decoder.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
