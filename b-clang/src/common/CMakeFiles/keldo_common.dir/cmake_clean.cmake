file(REMOVE_RECURSE
  "CMakeFiles/keldo_common.dir/messages.cpp.o"
  "CMakeFiles/keldo_common.dir/messages.cpp.o.d"
  "libkeldo_common.a"
  "libkeldo_common.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/keldo_common.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
