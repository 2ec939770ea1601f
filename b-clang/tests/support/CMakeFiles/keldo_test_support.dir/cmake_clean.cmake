file(REMOVE_RECURSE
  "CMakeFiles/keldo_test_support.dir/plain_expand.cpp.o"
  "CMakeFiles/keldo_test_support.dir/plain_expand.cpp.o.d"
  "libkeldo_test_support.a"
  "libkeldo_test_support.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/keldo_test_support.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
