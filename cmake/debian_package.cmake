# The Debian package that `cmake --build build --target package` makes beside the tar.gz:
# keldo_<version>_<architecture>.deb, holding under /usr everything that `cmake --install` puts in place.
# Its dependencies are what dpkg-shlibdeps finds the commands to need (the commands carry their C++
# runtime, so that is the C library alone).
list(APPEND CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(KELDO_PACKAGE_MAINTAINER "KELDO maintainers <maintainers@users.noreply.c-seed-c86dfd44.example>" CACHE STRING
  "The Debian package's maintainer, as: name <address>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KELDO_PACKAGE_MAINTAINER})

# The synopsis, then the long text, which CPack indents, marking its empty lines as Debian wants.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "restore and repack the executable of the PlayStation game Quorvane")
set(keldo_page_sentence "")
if(KELDO_WEB_BUILD)
  set(keldo_page_sentence "\nkeldo.html, in /usr/share/keldo, does both in a web browser, offline.")
endif()
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
keldo restores the executable of the US release of the PlayStation game
Quorvane from the compressed form in which the game keeps it, byte for byte.
keldo-pack packs a decoded executable, patched or not, back into the smallest
stream that the format allows, and checks that it expands back exactly before
it writes it.${keldo_page_sentence}

Both refuse damaged or hostile files with a message, and replace their output
safely: whatever fails, the old file is intact or the new one complete.

The package also holds libkeldo, the same core as a static C library, with its
header, its CMake package and its pkg-config file.")

# A native package's history, in Debian's changelog format, compressed as Debian wants. Packaging
# stops while its newest entry is not this version's.
set(CPACK_KELDO_CHANGELOG ${PROJECT_SOURCE_DIR}/cmake/debian/changelog)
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
