# SPDX-License-Identifier: MIT
# Writes keldo.html (OUTPUT) from the page's template in SOURCE: its style, its script, and the
# worker's script (Emscripten's output CORE, then worker.js) go into the file itself.
file(READ ${SOURCE}/page.css PAGE_STYLE)
file(READ ${SOURCE}/page.js PAGE_SCRIPT)
file(READ ${CORE} core)
file(READ ${SOURCE}/worker.js worker)
string(CONCAT WORKER_SCRIPT "${core}" "\n" "${worker}")

# An element's text ends at its first "</script" or "</style", and "<!--" changes how a script's is read.
foreach(part PAGE_STYLE PAGE_SCRIPT WORKER_SCRIPT)
  string(TOLOWER "${${part}}" text)
  foreach(marker "</script" "</style" "<!--")
    string(FIND "${text}" "${marker}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${part} holds \"${marker}\", which would end or change its element in keldo.html")
    endif()
  endforeach()
endforeach()

configure_file(${SOURCE}/keldo.html.in ${OUTPUT} @ONLY)
