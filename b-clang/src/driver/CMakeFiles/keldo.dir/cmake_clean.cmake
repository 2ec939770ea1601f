file(REMOVE_RECURSE
  "../../keldo"
  "../../keldo.pdb"
  "CMakeFiles/keldo.dir/main.cpp.o"
  "CMakeFiles/keldo.dir/main.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/keldo.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
