file(REMOVE_RECURSE
  "CMakeFiles/keldo_library_test.dir/library_test.cpp.o"
  "CMakeFiles/keldo_library_test.dir/library_test.cpp.o.d"
  "keldo_library_test"
  "keldo_library_test.pdb"
  "keldo_library_test[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/keldo_library_test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
