# SPDX-License-Identifier: MIT
# Run by CPack before it makes the release packages (CPACK_PRE_BUILD_SCRIPTS): the newest entry of the
# Debian changelog (CPACK_KELDO_CHANGELOG) must be the version being released, so that no package goes
# out with the history of an older one. A version bump alone still builds and installs as before.
# Both then and as a test (cmake -DCPACK_KELDO_CHANGELOG=... -DCPACK_KELDO_CHANGES=... -P, without a
# version): the Debian changelog names the releases of CHANGELOG.md (CPACK_KELDO_CHANGES), in its order.
file(STRINGS ${CPACK_KELDO_CHANGELOG} entries REGEX "^keldo \\(")
list(TRANSFORM entries REPLACE "^keldo \\(([^)]*)\\).*" "\\1")
file(STRINGS ${CPACK_KELDO_CHANGES} sections REGEX "^## ")
list(TRANSFORM sections REPLACE "^## ([^ ]*).*" "\\1")
if(NOT entries STREQUAL sections)
  message(FATAL_ERROR "${CPACK_KELDO_CHANGELOG} has entries for \"${entries}\", but ${CPACK_KELDO_CHANGES} has "
    "sections for \"${sections}\": give each release an entry in both, newest first")
endif()
list(GET entries 0 newest)
if(DEFINED CPACK_PACKAGE_VERSION AND NOT newest STREQUAL CPACK_PACKAGE_VERSION)
  message(FATAL_ERROR "The newest entry of ${CPACK_KELDO_CHANGELOG} is for version \"${newest}\": "
    "give version ${CPACK_PACKAGE_VERSION} an entry at its top before packaging it")
endif()
