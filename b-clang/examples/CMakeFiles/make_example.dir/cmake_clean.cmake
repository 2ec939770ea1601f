file(REMOVE_RECURSE
  "CMakeFiles/make_example.dir/make_example.cpp.o"
  "CMakeFiles/make_example.dir/make_example.cpp.o.d"
  "make_example"
  "make_example.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/make_example.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
