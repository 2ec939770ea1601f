
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/src/decoder/decode_file.cpp" "src/decoder/CMakeFiles/keldo_decoder.dir/decode_file.cpp.o" "gcc" "src/decoder/CMakeFiles/keldo_decoder.dir/decode_file.cpp.o.d"
  "/work/main/src/decoder/expand_stream.cpp" "src/decoder/CMakeFiles/keldo_decoder.dir/expand_stream.cpp.o" "gcc" "src/decoder/CMakeFiles/keldo_decoder.dir/expand_stream.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/b-clang/src/common/CMakeFiles/keldo_common.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
