file(REMOVE_RECURSE
  "CMakeFiles/keldo_file_layer.dir/access_rights_posix.cpp.o"
  "CMakeFiles/keldo_file_layer.dir/access_rights_posix.cpp.o.d"
  "CMakeFiles/keldo_file_layer.dir/alloc_zeroed_or_exit.cpp.o"
  "CMakeFiles/keldo_file_layer.dir/alloc_zeroed_or_exit.cpp.o.d"
  "CMakeFiles/keldo_file_layer.dir/exit_with_message.cpp.o"
  "CMakeFiles/keldo_file_layer.dir/exit_with_message.cpp.o.d"
  "CMakeFiles/keldo_file_layer.dir/file_system_posix.cpp.o"
  "CMakeFiles/keldo_file_layer.dir/file_system_posix.cpp.o.d"
  "CMakeFiles/keldo_file_layer.dir/read_input_file.cpp.o"
  "CMakeFiles/keldo_file_layer.dir/read_input_file.cpp.o.d"
  "CMakeFiles/keldo_file_layer.dir/replace_file_posix.cpp.o"
  "CMakeFiles/keldo_file_layer.dir/replace_file_posix.cpp.o.d"
  "CMakeFiles/keldo_file_layer.dir/signal_cleanup_posix.cpp.o"
  "CMakeFiles/keldo_file_layer.dir/signal_cleanup_posix.cpp.o.d"
  "CMakeFiles/keldo_file_layer.dir/write_output_file.cpp.o"
  "CMakeFiles/keldo_file_layer.dir/write_output_file.cpp.o.d"
  "libkeldo_file_layer.a"
  "libkeldo_file_layer.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/keldo_file_layer.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
