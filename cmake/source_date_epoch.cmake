# SPDX-License-Identifier: MIT
# keldo_source_date_epoch(SOURCE GIT OUT): the time that every file of a release package or wheel
# bears: SOURCE_DATE_EPOCH where it is given, else that of the last commit of the checkout SOURCE
# (with GIT, the git program), else empty.
function(keldo_source_date_epoch source git out)
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(epoch STREQUAL "" AND git)
    execute_process(COMMAND ${git} -C ${source} log -1 --format=%ct
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  set(${out} "${epoch}" PARENT_SCOPE)
endfunction()
