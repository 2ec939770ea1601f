file(REMOVE_RECURSE
  "CMakeFiles/keldo_io_floor.dir/io_floor.cpp.o"
  "CMakeFiles/keldo_io_floor.dir/io_floor.cpp.o.d"
  "keldo_io_floor"
  "keldo_io_floor.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/keldo_io_floor.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
