file(REMOVE_RECURSE
  "CMakeFiles/keldo_library.dir/keldo.cpp.o"
  "CMakeFiles/keldo_library.dir/keldo.cpp.o.d"
  "libkeldo.a"
  "libkeldo.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/keldo_library.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
