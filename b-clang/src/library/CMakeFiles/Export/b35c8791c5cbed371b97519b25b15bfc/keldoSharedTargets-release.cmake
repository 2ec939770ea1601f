#----------------------------------------------------------------
# Generated CMake target import file for configuration "Release".
#----------------------------------------------------------------

# Commands may need to know the format version.
set(CMAKE_IMPORT_FILE_VERSION 1)

# Import target "keldo::keldo_shared" for configuration "Release"
set_property(TARGET keldo::keldo_shared APPEND PROPERTY IMPORTED_CONFIGURATIONS RELEASE)
set_target_properties(keldo::keldo_shared PROPERTIES
  IMPORTED_LOCATION_RELEASE "${_IMPORT_PREFIX}/lib/x86_64-linux-gnu/libkeldo.so.1.0.0"
  IMPORTED_SONAME_RELEASE "libkeldo.so.1"
  )

list(APPEND _cmake_import_check_targets keldo::keldo_shared )
list(APPEND _cmake_import_check_files_for_keldo::keldo_shared "${_IMPORT_PREFIX}/lib/x86_64-linux-gnu/libkeldo.so.1.0.0" )

# Commands beyond this point should not need to know the version.
set(CMAKE_IMPORT_FILE_VERSION)
