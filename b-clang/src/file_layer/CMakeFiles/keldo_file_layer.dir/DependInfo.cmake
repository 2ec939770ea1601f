
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/src/file_layer/access_rights_posix.cpp" "src/file_layer/CMakeFiles/keldo_file_layer.dir/access_rights_posix.cpp.o" "gcc" "src/file_layer/CMakeFiles/keldo_file_layer.dir/access_rights_posix.cpp.o.d"
  "/work/main/src/file_layer/alloc_zeroed_or_exit.cpp" "src/file_layer/CMakeFiles/keldo_file_layer.dir/alloc_zeroed_or_exit.cpp.o" "gcc" "src/file_layer/CMakeFiles/keldo_file_layer.dir/alloc_zeroed_or_exit.cpp.o.d"
  "/work/main/src/file_layer/exit_with_message.cpp" "src/file_layer/CMakeFiles/keldo_file_layer.dir/exit_with_message.cpp.o" "gcc" "src/file_layer/CMakeFiles/keldo_file_layer.dir/exit_with_message.cpp.o.d"
  "/work/main/src/file_layer/file_system_posix.cpp" "src/file_layer/CMakeFiles/keldo_file_layer.dir/file_system_posix.cpp.o" "gcc" "src/file_layer/CMakeFiles/keldo_file_layer.dir/file_system_posix.cpp.o.d"
  "/work/main/src/file_layer/read_input_file.cpp" "src/file_layer/CMakeFiles/keldo_file_layer.dir/read_input_file.cpp.o" "gcc" "src/file_layer/CMakeFiles/keldo_file_layer.dir/read_input_file.cpp.o.d"
  "/work/main/src/file_layer/replace_file_posix.cpp" "src/file_layer/CMakeFiles/keldo_file_layer.dir/replace_file_posix.cpp.o" "gcc" "src/file_layer/CMakeFiles/keldo_file_layer.dir/replace_file_posix.cpp.o.d"
  "/work/main/src/file_layer/signal_cleanup_posix.cpp" "src/file_layer/CMakeFiles/keldo_file_layer.dir/signal_cleanup_posix.cpp.o" "gcc" "src/file_layer/CMakeFiles/keldo_file_layer.dir/signal_cleanup_posix.cpp.o.d"
  "/work/main/src/file_layer/write_output_file.cpp" "src/file_layer/CMakeFiles/keldo_file_layer.dir/write_output_file.cpp.o" "gcc" "src/file_layer/CMakeFiles/keldo_file_layer.dir/write_output_file.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/b-clang/src/common/CMakeFiles/keldo_common.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
