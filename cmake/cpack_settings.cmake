# SPDX-License-Identifier: MIT
# CPack's project settings (CPACK_PROJECT_CONFIG_FILE), read as it starts each kind of package: the
# packages' time stamps are the last commit's, unless SOURCE_DATE_EPOCH is given; a zip's local times
# are UTC's; and the tar.gz is made of all the components in one, since CPack sorts the files of
# each component, not those of a whole install (which come in the order the file system gives), with
# the statically linked commands where the build made them.
include(${CPACK_KELDO_SOURCE}/cmake/source_date_epoch.cmake)
keldo_source_date_epoch(${CPACK_KELDO_SOURCE} "${CPACK_KELDO_GIT}" epoch)
if(epoch)
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
set(ENV{TZ} UTC)
if(CPACK_GENERATOR STREQUAL "TGZ")
  if(CPACK_KELDO_ARCHIVE_COMPONENTS)
    set(CPACK_COMPONENTS_ALL ${CPACK_KELDO_ARCHIVE_COMPONENTS})
  endif()
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
