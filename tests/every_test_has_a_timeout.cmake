# SPDX-License-Identifier: MIT
# Fails, naming them, where a ctest entry of the build folder BUILD has no TIMEOUT (CTEST runs the
# listing), so that no test can hold CI to its cap when it hangs.
execute_process(COMMAND ${CTEST} --test-dir ${BUILD} --show-only=json-v1 OUTPUT_VARIABLE listing
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest --show-only=json-v1 failed (${status})")
endif()
# A test has at most one TIMEOUT: as many as there are tests, and each has its own. Only otherwise
# are the entries read one by one, which takes CMake's JSON parser a second for every few tests.
string(JSON count LENGTH "${listing}" tests)
string(REGEX MATCHALL "\"name\" *: *\"TIMEOUT\"" timeouts "${listing}")
list(LENGTH timeouts timed)
if(timed EQUAL count)
  return()
endif()
math(EXPR last "${count} - 1")
set(untimed "")
foreach(index RANGE ${last})
  string(JSON entry GET "${listing}" tests ${index})
  if(NOT entry MATCHES "\"name\" *: *\"TIMEOUT\"")
    string(JSON name GET "${entry}" name)
    string(APPEND untimed "\n  ${name}")
  endif()
endforeach()
if(untimed)
  message(FATAL_ERROR "these tests have no TIMEOUT:${untimed}")
endif()
