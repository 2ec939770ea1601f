# SPDX-License-Identifier: MIT
# Release packages that come out the same, byte for byte, from every build of one commit, wherever
# and whenever it is made: every time stamp in them is the last commit's, the zips' times are UTC,
# and the files are listed in a fixed order (cmake/cpack_settings.cmake). Beside the packages,
# SHA256SUMS, for `sha256sum -c SHA256SUMS`.
find_package(Git QUIET)
set(CPACK_KELDO_SOURCE ${PROJECT_SOURCE_DIR})
set(CPACK_KELDO_GIT "${GIT_EXECUTABLE}")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_settings.cmake)
list(APPEND CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/write_sha256sums.cmake)
# Folders are rwxr-xr-x whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
