# SPDX-License-Identifier: MIT
# Run by CPack before it makes the release packages (CPACK_PRE_BUILD_SCRIPTS): the newest entry of the
# Debian changelog (CPACK_KELDO_CHANGELOG) must be the version being released, so that no package goes
# out with the history of an older one. A version bump alone still builds and installs as before.
file(STRINGS ${CPACK_KELDO_CHANGELOG} top LIMIT_COUNT 1)
string(REGEX MATCH "^keldo \\(([^)]*)\\) " entry "${top}")
if(NOT CMAKE_MATCH_1 STREQUAL CPACK_PACKAGE_VERSION)
  message(FATAL_ERROR "The newest entry of ${CPACK_KELDO_CHANGELOG} is for version \"${CMAKE_MATCH_1}\": "
    "give version ${CPACK_PACKAGE_VERSION} an entry at its top before packaging it")
endif()
