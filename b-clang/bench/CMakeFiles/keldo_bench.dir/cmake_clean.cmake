file(REMOVE_RECURSE
  "CMakeFiles/keldo_bench.dir/compress_bench.cpp.o"
  "CMakeFiles/keldo_bench.dir/compress_bench.cpp.o.d"
  "CMakeFiles/keldo_bench.dir/expand_bench.cpp.o"
  "CMakeFiles/keldo_bench.dir/expand_bench.cpp.o.d"
  "CMakeFiles/keldo_bench.dir/sample_data.cpp.o"
  "CMakeFiles/keldo_bench.dir/sample_data.cpp.o.d"
  "CMakeFiles/keldo_bench.dir/whole_run_bench.cpp.o"
  "CMakeFiles/keldo_bench.dir/whole_run_bench.cpp.o.d"
  "keldo_bench"
  "keldo_bench.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/keldo_bench.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
