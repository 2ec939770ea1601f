
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/fuzz/make_seed_corpus.cpp" "fuzz/CMakeFiles/make_seed_corpus.dir/make_seed_corpus.cpp.o" "gcc" "fuzz/CMakeFiles/make_seed_corpus.dir/make_seed_corpus.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/b-clang/tests/support/CMakeFiles/keldo_test_support.dir/DependInfo.cmake"
  "/work/main/b-clang/src/encoder/CMakeFiles/keldo_encoder.dir/DependInfo.cmake"
  "/work/main/b-clang/src/decoder/CMakeFiles/keldo_decoder.dir/DependInfo.cmake"
  "/work/main/b-clang/src/common/CMakeFiles/keldo_common.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
