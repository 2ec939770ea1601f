# SPDX-License-Identifier: MIT
# The Debian packages that `cmake --build build --target package` makes beside the tar.gz, split as
# Debian splits a library (Debian Policy, chapter 8):
#   keldo_<version>_<arch>.deb         the commands, their manual pages, the README and the page
#   libkeldo1_<version>_<arch>.deb     the shared library, named after its SONAME
#   libkeldo-dev_<version>_<arch>.deb  the header, the .so link, the static library, the CMake package
#                                      and keldo.pc; it depends on libkeldo1 of the same version
# Their dependencies are what dpkg-shlibdeps finds the programs and the library to need (the commands
# carry their C++ runtime, so that is the C library alone: unlike the archive's, they are linked with
# the system's C library, as Debian wants); libkeldo1 says what a program linked with
# it needs (its shlibs file).
list(APPEND CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(keldo_library_package libkeldo${PROJECT_VERSION_MAJOR})
set(CPACK_COMPONENTS_ALL Runtime)
# Where the commands are a component of their own (beside the archive's static ones), they go into
# the keldo package with the rest of Runtime.
if(TARGET keldo_static)
  list(APPEND CPACK_COMPONENTS_ALL Programs)
  set(CPACK_COMPONENT_RUNTIME_GROUP runtime)
  set(CPACK_COMPONENT_PROGRAMS_GROUP runtime)
endif()
if(TARGET keldo_shared)
  list(APPEND CPACK_COMPONENTS_ALL Library Development Static)
  set(CPACK_COMPONENT_DEVELOPMENT_GROUP dev)
  set(CPACK_COMPONENT_STATIC_GROUP dev)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(KELDO_PACKAGE_MAINTAINER "KELDO maintainers <maintainers@users.noreply.c-seed-c86dfd44.example>" CACHE STRING
  "The Debian packages' maintainer, as: name <address>. The default is a placeholder that receives no mail.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KELDO_PACKAGE_MAINTAINER})

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME keldo)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME ${keldo_library_package})
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
# The shlibs file, for the one package that holds a shared library, and the ldconfig trigger.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/${keldo_library_package}/triggers)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_DEV_PACKAGE_NAME libkeldo-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "${keldo_library_package} (= ${PROJECT_VERSION})")

# Each synopsis, then its long text, which CPack indents, marking its empty lines as Debian wants.
# No summary of the whole, which CPack would put before each package's own.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(keldo_page_sentence "")
if(KELDO_WEB_BUILD)
  set(keldo_page_sentence "\nkeldo.html, in /usr/share/keldo, does both in a web browser, offline.")
endif()
set(keldo_about "\
keldo restores the executable of the US release of the PlayStation game
Quorvane from the compressed form in which the game keeps it, byte for byte.
keldo-pack packs a decoded executable, patched or not, back into the smallest
stream that the format allows, and checks that it expands back exactly before
it writes it.")
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "restore and repack the executable of the PlayStation game Quorvane
${keldo_about}${keldo_page_sentence}

Both refuse hostile files, and damaged ones where the damage breaks the
stream, and replace their output safely: whatever fails, the old file is
intact or the new one complete.")
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "library to restore and repack the executable of Quorvane
libkeldo is the core of keldo and keldo-pack as a C library: it restores the
executable of the US release of the PlayStation game Quorvane from the
compressed form in which the game keeps it, and packs one back, on whole files
in memory.

This package holds the shared library.")
set(CPACK_DEBIAN_DEV_DESCRIPTION "library to restore and repack the executable of Quorvane - development files
libkeldo is the core of keldo and keldo-pack as a C library: it restores the
executable of the US release of the PlayStation game Quorvane from the
compressed form in which the game keeps it, and packs one back, on whole files
in memory.

This package holds the header, the static library, the CMake package and the
pkg-config file.")

# A native package's history, in Debian's changelog format, compressed as Debian wants; it and the
# copyright file stand in each package's own folder of documents. Packaging stops while the newest
# entry is not this version's, or while it names other releases than CHANGELOG.md.
set(CPACK_KELDO_CHANGELOG ${PROJECT_SOURCE_DIR}/cmake/debian/changelog)
set(CPACK_KELDO_CHANGES ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/check_debian_changelog.cmake)
find_program(KELDO_GZIP gzip REQUIRED)
add_custom_command(OUTPUT changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/cmake/debian/changelog changelog
  COMMAND ${KELDO_GZIP} -9 -n -f changelog
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/debian/changelog
  COMMENT "Compressing the Debian changelog"
  VERBATIM)
add_custom_target(keldo_debian_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT Runtime)
if(TARGET keldo_shared)
  foreach(package_and_component ${keldo_library_package}:Library libkeldo-dev:Development)
    string(REPLACE ":" ";" package_and_component ${package_and_component})
    list(GET package_and_component 0 package)
    list(GET package_and_component 1 component)
    install(FILES ${PROJECT_BINARY_DIR}/changelog.gz ${PROJECT_SOURCE_DIR}/cmake/debian/copyright
      DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/${keldo_library_package}/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME ${keldo_library_package} COMPONENT Library)
endif()
