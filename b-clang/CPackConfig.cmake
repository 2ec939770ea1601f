# This file will be configured to contain variables for CPack. These variables
# should be set in the CMake list file of the project before CPack module is
# included. The list of available CPACK_xxx variables and their associated
# documentation may be obtained using
#  cpack --help-variable-list
#
# Some variables are common to all generators (e.g. CPACK_PACKAGE_NAME)
# and some are specific to a generator
# (e.g. CPACK_NSIS_EXTRA_INSTALL_COMMANDS). The generator specific variables
# usually begin with CPACK_<GENNAME>_xxxx.


set(CPACK_BUILD_SOURCE_DIRS "/work/main;/work/main/b-clang")
set(CPACK_CMAKE_GENERATOR "Unix Makefiles")
set(CPACK_COMPONENTS_ALL "Runtime;Library;Development;Static")
set(CPACK_COMPONENTS_ALL_SET_BY_USER "TRUE")
set(CPACK_COMPONENT_DEVELOPMENT_GROUP "dev")
set(CPACK_COMPONENT_STATIC_GROUP "dev")
set(CPACK_COMPONENT_UNSPECIFIED_HIDDEN "TRUE")
set(CPACK_COMPONENT_UNSPECIFIED_REQUIRED "TRUE")
set(CPACK_DEBIAN_DEV_DESCRIPTION "library to restore and repack the executable of Quorvane - development files
libkeldo is the core of keldo and keldo-pack as a C library: it restores the
executable of the US release of the PlayStation game Quorvane from the
compressed form in which the game keeps it, and packs one back, on whole files
in memory.

This package holds the header, the static library, the CMake package and the
pkg-config file.")
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libkeldo1 (= 1.0.0)")
set(CPACK_DEBIAN_DEV_PACKAGE_NAME "libkeldo-dev")
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION "libdevel")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "library to restore and repack the executable of Quorvane
libkeldo is the core of keldo and keldo-pack as a C library: it restores the
executable of the US release of the PlayStation game Quorvane from the
compressed form in which the game keeps it, and packs one back, on whole files
in memory.

This package holds the shared library.")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA "/work/main/cmake/debian/libkeldo1/triggers")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_STRICT_PERMISSION "ON")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME "libkeldo1")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION "libs")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS "ON")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "KELDO maintainers <maintainers@users.noreply.c-seed-c86dfd44.example>")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS "ON")
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "restore and repack the executable of the PlayStation game Quorvane
keldo restores the executable of the US release of the PlayStation game
Quorvane from the compressed form in which the game keeps it, byte for byte.
keldo-pack packs a decoded executable, patched or not, back into the smallest
stream that the format allows, and checks that it expands back exactly before
it writes it.

Both refuse hostile files, and damaged ones where the damage breaks the
stream, and replace their output safely: whatever fails, the old file is
intact or the new one complete.")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME "keldo")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION "utils")
set(CPACK_DEB_COMPONENT_INSTALL "ON")
set(CPACK_DEFAULT_PACKAGE_DESCRIPTION_FILE "/usr/share/cmake-3.25/Templates/CPack.GenericDescription.txt")
set(CPACK_DEFAULT_PACKAGE_DESCRIPTION_SUMMARY "keldo built using CMake")
set(CPACK_GENERATOR "TGZ;DEB")
set(CPACK_INSTALL_CMAKE_PROJECTS "/work/main/b-clang;keldo;ALL;/")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS "OWNER_READ;OWNER_WRITE;OWNER_EXECUTE;GROUP_READ;GROUP_EXECUTE;WORLD_READ;WORLD_EXECUTE")
set(CPACK_INSTALL_PREFIX "/usr/local")
set(CPACK_KELDO_CHANGELOG "/work/main/cmake/debian/changelog")
set(CPACK_KELDO_GIT "/usr/bin/git")
set(CPACK_KELDO_SOURCE "/work/main")
set(CPACK_MODULE_PATH "")
set(CPACK_NSIS_DISPLAY_NAME "keldo 1.0.0")
set(CPACK_NSIS_INSTALLER_ICON_CODE "")
set(CPACK_NSIS_INSTALLER_MUI_ICON_CODE "")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES")
set(CPACK_NSIS_PACKAGE_NAME "keldo 1.0.0")
set(CPACK_NSIS_UNINSTALL_NAME "Uninstall")
set(CPACK_OBJCOPY_EXECUTABLE "/usr/bin/llvm-objcopy-14")
set(CPACK_OBJDUMP_EXECUTABLE "/usr/bin/llvm-objdump-14")
set(CPACK_OUTPUT_CONFIG_FILE "/work/main/b-clang/CPackConfig.cmake")
set(CPACK_PACKAGE_DEFAULT_LOCATION "/")
set(CPACK_PACKAGE_DESCRIPTION_FILE "/usr/share/cmake-3.25/Templates/CPack.GenericDescription.txt")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_PACKAGE_FILE_NAME "keldo-1.0.0-Linux-x86_64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "keldo 1.0.0")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "keldo 1.0.0")
set(CPACK_PACKAGE_NAME "keldo")
set(CPACK_PACKAGE_RELOCATABLE "true")
set(CPACK_PACKAGE_VENDOR "Humanity")
set(CPACK_PACKAGE_VERSION "1.0.0")
set(CPACK_PACKAGE_VERSION_MAJOR "1")
set(CPACK_PACKAGE_VERSION_MINOR "0")
set(CPACK_PACKAGE_VERSION_PATCH "0")
set(CPACK_POST_BUILD_SCRIPTS "/work/main/cmake/write_sha256sums.cmake")
set(CPACK_PRE_BUILD_SCRIPTS "/work/main/cmake/check_debian_changelog.cmake")
set(CPACK_PROJECT_CONFIG_FILE "/work/main/cmake/cpack_settings.cmake")
set(CPACK_READELF_EXECUTABLE "/usr/bin/llvm-readelf-14")
set(CPACK_RESOURCE_FILE_LICENSE "/usr/share/cmake-3.25/Templates/CPack.GenericLicense.txt")
set(CPACK_RESOURCE_FILE_README "/usr/share/cmake-3.25/Templates/CPack.GenericDescription.txt")
set(CPACK_RESOURCE_FILE_WELCOME "/usr/share/cmake-3.25/Templates/CPack.GenericWelcome.txt")
set(CPACK_SET_DESTDIR "OFF")
set(CPACK_SOURCE_GENERATOR "TBZ2;TGZ;TXZ;TZ")
set(CPACK_SOURCE_OUTPUT_CONFIG_FILE "/work/main/b-clang/CPackSourceConfig.cmake")
set(CPACK_SOURCE_RPM "OFF")
set(CPACK_SOURCE_TBZ2 "ON")
set(CPACK_SOURCE_TGZ "ON")
set(CPACK_SOURCE_TXZ "ON")
set(CPACK_SOURCE_TZ "ON")
set(CPACK_SOURCE_ZIP "OFF")
set(CPACK_STRIP_FILES "ON")
set(CPACK_SYSTEM_NAME "Linux")
set(CPACK_THREADS "1")
set(CPACK_TOPLEVEL_TAG "Linux")
set(CPACK_WIX_SIZEOF_VOID_P "8")

if(NOT CPACK_PROPERTIES_FILE)
  set(CPACK_PROPERTIES_FILE "/work/main/b-clang/CPackProperties.cmake")
endif()

if(EXISTS ${CPACK_PROPERTIES_FILE})
  include(${CPACK_PROPERTIES_FILE})
endif()
