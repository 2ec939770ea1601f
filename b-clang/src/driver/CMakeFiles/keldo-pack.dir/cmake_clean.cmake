file(REMOVE_RECURSE
  "../../keldo-pack"
  "../../keldo-pack.pdb"
  "CMakeFiles/keldo-pack.dir/pack_main.cpp.o"
  "CMakeFiles/keldo-pack.dir/pack_main.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/keldo-pack.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
