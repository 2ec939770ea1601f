#----------------------------------------------------------------
# Generated CMake target import file for configuration "Release".
#----------------------------------------------------------------

# Commands may need to know the format version.
set(CMAKE_IMPORT_FILE_VERSION 1)

# Import target "keldo::keldo" for configuration "Release"
set_property(TARGET keldo::keldo APPEND PROPERTY IMPORTED_CONFIGURATIONS RELEASE)
set_target_properties(keldo::keldo PROPERTIES
  IMPORTED_LINK_INTERFACE_LANGUAGES_RELEASE "CXX"
  IMPORTED_LOCATION_RELEASE "${_IMPORT_PREFIX}/lib/x86_64-linux-gnu/libkeldo.a"
  )

list(APPEND _cmake_import_check_targets keldo::keldo )
list(APPEND _cmake_import_check_files_for_keldo::keldo "${_IMPORT_PREFIX}/lib/x86_64-linux-gnu/libkeldo.a" )

# Commands beyond this point should not need to know the version.
set(CMAKE_IMPORT_FILE_VERSION)
