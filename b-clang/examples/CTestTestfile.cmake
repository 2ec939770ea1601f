# CMake generated Testfile for 
# Source directory: /work/main/examples
# Build directory: /work/main/b-clang/examples
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[example_is_reproducible]=] "/usr/bin/cmake" "-DMAKE_EXAMPLE=/work/main/b-clang/examples/make_example" "-DKELDO=/work/main/b-clang/keldo" "-DEXAMPLES=/work/main/examples" "-DWORK=/work/main/b-clang/examples/check" "-P" "/work/main/examples/check_example.cmake")
set_tests_properties([=[example_is_reproducible]=] PROPERTIES  _BACKTRACE_TRIPLES "/work/main/examples/CMakeLists.txt;6;add_test;/work/main/examples/CMakeLists.txt;0;")
