# SPDX-License-Identifier: MIT
# keldo_timeout(<variable> <seconds>): the TIMEOUT for a ctest entry that needs at most about a third
# of <seconds> on two cores, so that a test that hangs fails by name within minutes, not at CI's cap.
# A sanitized build runs the same work four to five times slower (as measured), and gets five times as long.
function(keldo_timeout variable seconds)
  if(KELDO_SANITIZE)
    math(EXPR seconds "${seconds} * 5")
  endif()
  set(${variable} ${seconds} PARENT_SCOPE)
endfunction()
