file(REMOVE_RECURSE
  "CMakeFiles/keldo_shared.dir/keldo.cpp.o"
  "CMakeFiles/keldo_shared.dir/keldo.cpp.o.d"
  "libkeldo.pdb"
  "libkeldo.so"
  "libkeldo.so.1"
  "libkeldo.so.1.0.0"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/keldo_shared.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
