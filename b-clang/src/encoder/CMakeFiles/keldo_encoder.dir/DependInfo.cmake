
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/src/encoder/compress_stream.cpp" "src/encoder/CMakeFiles/keldo_encoder.dir/compress_stream.cpp.o" "gcc" "src/encoder/CMakeFiles/keldo_encoder.dir/compress_stream.cpp.o.d"
  "/work/main/src/encoder/longest_matches.cpp" "src/encoder/CMakeFiles/keldo_encoder.dir/longest_matches.cpp.o" "gcc" "src/encoder/CMakeFiles/keldo_encoder.dir/longest_matches.cpp.o.d"
  "/work/main/src/encoder/optimal_parse.cpp" "src/encoder/CMakeFiles/keldo_encoder.dir/optimal_parse.cpp.o" "gcc" "src/encoder/CMakeFiles/keldo_encoder.dir/optimal_parse.cpp.o.d"
  "/work/main/src/encoder/pack_file.cpp" "src/encoder/CMakeFiles/keldo_encoder.dir/pack_file.cpp.o" "gcc" "src/encoder/CMakeFiles/keldo_encoder.dir/pack_file.cpp.o.d"
  "/work/main/src/encoder/stream_writer.cpp" "src/encoder/CMakeFiles/keldo_encoder.dir/stream_writer.cpp.o" "gcc" "src/encoder/CMakeFiles/keldo_encoder.dir/stream_writer.cpp.o.d"
  "/work/main/src/encoder/suffix_array.cpp" "src/encoder/CMakeFiles/keldo_encoder.dir/suffix_array.cpp.o" "gcc" "src/encoder/CMakeFiles/keldo_encoder.dir/suffix_array.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/b-clang/src/common/CMakeFiles/keldo_common.dir/DependInfo.cmake"
  "/work/main/b-clang/src/decoder/CMakeFiles/keldo_decoder.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
