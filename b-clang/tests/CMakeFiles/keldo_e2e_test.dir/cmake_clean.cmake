file(REMOVE_RECURSE
  "CMakeFiles/keldo_e2e_test.dir/e2e/e2e_main.cpp.o"
  "CMakeFiles/keldo_e2e_test.dir/e2e/e2e_main.cpp.o.d"
  "CMakeFiles/keldo_e2e_test.dir/e2e/keldo_e2e_test.cpp.o"
  "CMakeFiles/keldo_e2e_test.dir/e2e/keldo_e2e_test.cpp.o.d"
  "CMakeFiles/keldo_e2e_test.dir/e2e/keldo_pack_e2e_test.cpp.o"
  "CMakeFiles/keldo_e2e_test.dir/e2e/keldo_pack_e2e_test.cpp.o.d"
  "CMakeFiles/keldo_e2e_test.dir/e2e/keldo_replace_e2e_test.cpp.o"
  "CMakeFiles/keldo_e2e_test.dir/e2e/keldo_replace_e2e_test.cpp.o.d"
  "CMakeFiles/keldo_e2e_test.dir/e2e/run_program_posix.cpp.o"
  "CMakeFiles/keldo_e2e_test.dir/e2e/run_program_posix.cpp.o.d"
  "keldo_e2e_test"
  "keldo_e2e_test.pdb"
  "keldo_e2e_test[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/keldo_e2e_test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
