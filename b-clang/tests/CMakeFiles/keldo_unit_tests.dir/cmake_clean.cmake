file(REMOVE_RECURSE
  "CMakeFiles/keldo_unit_tests.dir/encoder_test.cpp.o"
  "CMakeFiles/keldo_unit_tests.dir/encoder_test.cpp.o.d"
  "CMakeFiles/keldo_unit_tests.dir/expand_stream_test.cpp.o"
  "CMakeFiles/keldo_unit_tests.dir/expand_stream_test.cpp.o.d"
  "CMakeFiles/keldo_unit_tests.dir/file_layer_test.cpp.o"
  "CMakeFiles/keldo_unit_tests.dir/file_layer_test.cpp.o.d"
  "keldo_unit_tests"
  "keldo_unit_tests.pdb"
  "keldo_unit_tests[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/keldo_unit_tests.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
