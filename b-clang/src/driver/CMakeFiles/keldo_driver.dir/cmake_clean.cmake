file(REMOVE_RECURSE
  "CMakeFiles/keldo_driver.dir/command.cpp.o"
  "CMakeFiles/keldo_driver.dir/command.cpp.o.d"
  "CMakeFiles/keldo_driver.dir/commands.cpp.o"
  "CMakeFiles/keldo_driver.dir/commands.cpp.o.d"
  "CMakeFiles/keldo_driver.dir/decode_compressed_executable.cpp.o"
  "CMakeFiles/keldo_driver.dir/decode_compressed_executable.cpp.o.d"
  "CMakeFiles/keldo_driver.dir/pack_compressed_executable.cpp.o"
  "CMakeFiles/keldo_driver.dir/pack_compressed_executable.cpp.o.d"
  "CMakeFiles/keldo_driver.dir/standard_streams.cpp.o"
  "CMakeFiles/keldo_driver.dir/standard_streams.cpp.o.d"
  "CMakeFiles/keldo_driver.dir/standard_streams_posix.cpp.o"
  "CMakeFiles/keldo_driver.dir/standard_streams_posix.cpp.o.d"
  "CMakeFiles/keldo_driver.dir/utf8_arguments_posix.cpp.o"
  "CMakeFiles/keldo_driver.dir/utf8_arguments_posix.cpp.o.d"
  "libkeldo_driver.a"
  "libkeldo_driver.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/keldo_driver.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
