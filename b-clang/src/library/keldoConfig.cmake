# SPDX-License-Identifier: MIT
# find_package(keldo CONFIG): the imported target keldo::keldo, libkeldo with its header, and
# keldo::keldo_shared, the shared library, where it is installed. keldo::keldo is the static library
# where it is there, else the shared one (a Windows developer package holds the DLL alone).

####### Expanded from @PACKAGE_INIT@ by configure_package_config_file() #######
####### Any changes to this file will be overwritten by the next CMake run ####
####### The input file was keldoConfig.cmake.in                            ########

get_filename_component(PACKAGE_PREFIX_DIR "${CMAKE_CURRENT_LIST_DIR}/../../../../" ABSOLUTE)

macro(set_and_check _var _file)
  set(${_var} "${_file}")
  if(NOT EXISTS "${_file}")
    message(FATAL_ERROR "File or directory ${_file} referenced by variable ${_var} does not exist !")
  endif()
endmacro()

macro(check_required_components _NAME)
  foreach(comp ${${_NAME}_FIND_COMPONENTS})
    if(NOT ${_NAME}_${comp}_FOUND)
      if(${_NAME}_FIND_REQUIRED_${comp})
        set(${_NAME}_FOUND FALSE)
      endif()
    endif()
  endforeach()
endmacro()

####################################################################################

include(${CMAKE_CURRENT_LIST_DIR}/keldoTargets.cmake OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/keldoSharedTargets.cmake OPTIONAL)
if(NOT TARGET keldo::keldo AND TARGET keldo::keldo_shared)
  add_library(keldo::keldo INTERFACE IMPORTED)
  set_target_properties(keldo::keldo PROPERTIES INTERFACE_LINK_LIBRARIES keldo::keldo_shared)
endif()
check_required_components(keldo)
