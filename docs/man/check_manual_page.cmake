# SPDX-License-Identifier: MIT
# Checks one manual page (cmake -DPAGE=... -P check_manual_page.cmake):
#   - MAN (man-db) formats it without a warning, at its default width and at 80 columns;
#   - it names VERSION, and PROGRAM's own banner and usage text stand in it as the program prints them;
#   - every message the program can print stands in it: the message of each status in SOURCE's
#     table but those in UNPRINTED.
# Formatted in UTF-8, as a terminal shows it, so that a character that would not print as the
# program's ASCII one shows as a difference.
if(NOT MAN)
  message("man is not installed: the manual page ${PAGE} is not checked")
  return()
endif()

function(format_page width out)
  if(width)
    set(columns MANWIDTH=${width})
  else()
    set(columns --unset=MANWIDTH)
    set(width default)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${columns} ${MAN} --warnings -l ${PAGE}
    RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE warnings)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "man --warnings -l ${PAGE} at width ${width} exited with ${status} and said:\n${warnings}")
  endif()
  # Lines and columns are the formatter's choice; the words and their order are the page's.
  string(REGEX REPLACE "[ \t\n]+" " " text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
format_page("" default_text)
format_page(80 page_text)

function(expect_in_page text what)
  string(REGEX REPLACE "[ \t\n]+" " " text "${text}")
  string(STRIP "${text}" text)
  string(FIND "${page_text}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PAGE} lacks ${what}: \"${text}\"")
  endif()
endfunction()

file(STRINGS ${PAGE} title REGEX "^\\.TH ")
if(NOT title MATCHES "\"KELDO ${VERSION}\"")
  message(FATAL_ERROR "${PAGE} is not the manual page of version ${VERSION}: ${title}")
endif()

execute_process(COMMAND ${PROGRAM} OUTPUT_VARIABLE usage)
string(REPLACE "\n" ";" usage_lines "${usage}")
foreach(line IN LISTS usage_lines)
  if(NOT line STREQUAL "")
    expect_in_page("${line}" "a line of the banner or usage text")
  endif()
endforeach()

# The statuses are the enumeration of src/common/status.hpp, their messages the table of
# src/common/messages.cpp; every one stands in the page but those in UNPRINTED, which PROGRAM never
# prints (each of which must still be a status, so that a renamed one is not passed over).
file(READ ${SOURCE}/src/common/status.hpp status_header)
if(NOT status_header MATCHES "enum class Status {([^}]*)}")
  message(FATAL_ERROR "src/common/status.hpp has no enum class Status")
endif()
string(REGEX MATCHALL "[a-z_]+ = [0-9]+" statuses "${CMAKE_MATCH_1}")
list(TRANSFORM statuses REPLACE " = [0-9]+" "")
foreach(status IN LISTS UNPRINTED)
  list(FIND statuses ${status} at)
  if(at EQUAL -1)
    message(FATAL_ERROR "UNPRINTED names ${status}, which src/common/status.hpp does not have")
  endif()
endforeach()
list(REMOVE_ITEM statuses ${UNPRINTED})
file(READ ${SOURCE}/src/common/messages.cpp message_table)
foreach(status IN LISTS statuses)
  if(NOT message_table MATCHES "case Status::${status}:[ \n]*return \"([^\"]*)\"")
    message(FATAL_ERROR "src/common/messages.cpp gives Status::${status} no message")
  endif()
  expect_in_page("${CMAKE_MATCH_1}" "the message of Status::${status}")
endforeach()
