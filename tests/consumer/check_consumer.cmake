# Runs one step of the tests of the installed library (cmake -DSTEP=... -P check_consumer.cmake):
#   install       BUILD installed into STAGE, a fresh folder (CONFIG: the configuration to install)
#   find_package  this folder's project configured against STAGE and built in WORK, and its programs
#                 run on the example
#   pkg_config    round_trip.c compiled by CC with PKG_CONFIG's flags for the static library, and run
#   shared        the project (SOURCE) configured with BUILD_SHARED_LIBS (warnings as errors if WERROR)
#                 and libkeldo built in WORK/shared
#   exports       the shared library exports the keldo_ functions and nothing else (NM)
#   python        examples/keldo_decode.py (PYTHON) decodes the example through the shared library
#   subproject    tests/consumer/subproject takes the project (SOURCE) in with add_subdirectory and with
#                 FetchContent, builds in WORK with its own build type, runs its program on the example,
#                 builds none of KELDO's commands and installs nothing of KELDO's
#   no_googletest the project configured three times in WORK as if GoogleTest were missing: each
#                 succeeds, and asking for the tests is an error
# STAGE is a prefix that keldo is installed in, such as an unpacked release archive; LIBDIR its
# library folder, VERSION the version that find_package asks for. The projects configured here use
# GENERATOR when it is given, and the shared library is built by the C++ compiler CXX.

set(examples ${SOURCE}/examples)
set(round_trip_output "keldo ${VERSION}: the library's release\n")
string(APPEND round_trip_output [[
decode: Done, 63488 bytes
pack: Done, 25119 bytes
decode the packed file: Done, 63488 bytes
decode 100 bytes: File too small
]])

# Runs a command that must succeed, showing its output if it fails.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command}\nfailed (${status}):\n${output}")
  endif()
endfunction()

# Runs a program that must exit with `status` after printing exactly `expected` on standard output
# and nothing on standard error.
function(expect status expected)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE actual_status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT actual_status STREQUAL status OR NOT output STREQUAL expected OR NOT errors STREQUAL "")
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command}\nexited with ${actual_status} (not ${status}), printed\n${output}"
      "instead of\n${expected}and on standard error\n${errors}")
  endif()
endfunction()

function(expect_same_file actual expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${actual} ${expected} RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${actual} is not the same as ${expected}")
  endif()
endfunction()

set(configure_options "")
if(GENERATOR)
  set(configure_options -G ${GENERATOR})
endif()
set(shared_library ${WORK}/shared/lib/${SHARED_LIBRARY})

if(STEP STREQUAL "install")
  file(REMOVE_RECURSE ${STAGE})
  run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${STAGE} --config ${CONFIG})

elseif(STEP STREQUAL "find_package")
  file(REMOVE_RECURSE ${WORK})
  run(${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR} -B ${WORK} ${configure_options}
    -DCMAKE_PREFIX_PATH=${STAGE} -DKELDO_VERSION=${VERSION})
  run(${CMAKE_COMMAND} --build ${WORK} --config Release)
  # A multi-configuration generator builds into Release/.
  file(GLOB built ${WORK}/round_trip ${WORK}/Release/round_trip)
  expect(0 "${round_trip_output}" ${built} ${examples}/example.elf ${examples}/example.decoded.elf)

elseif(STEP STREQUAL "pkg_config")
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK})
  set(ENV{PKG_CONFIG_PATH} ${STAGE}/${LIBDIR}/pkgconfig)
  execute_process(COMMAND ${PKG_CONFIG} --cflags --libs --static keldo
    RESULT_VARIABLE status OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "pkg-config finds no keldo in $ENV{PKG_CONFIG_PATH}")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  run(${CC} -std=c99 -Wall -Wextra -Wpedantic -Werror ${CMAKE_CURRENT_LIST_DIR}/round_trip.c ${flags}
    -o ${WORK}/round_trip)
  expect(0 "${round_trip_output}" ${WORK}/round_trip ${examples}/example.elf ${examples}/example.decoded.elf)

elseif(STEP STREQUAL "shared")
  # Kept from one run to the next, so that only what changed is built again.
  run(${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/shared ${configure_options} -DCMAKE_CXX_COMPILER=${CXX}
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DKELDO_BUILD_TESTS=OFF -DKELDO_WERROR=${WERROR}
    -DCMAKE_LIBRARY_OUTPUT_DIRECTORY=${WORK}/shared/lib)
  run(${CMAKE_COMMAND} --build ${WORK}/shared --target keldo_library)

elseif(STEP STREQUAL "exports")
  execute_process(COMMAND ${NM} -D --defined-only --format=just-symbols ${shared_library} OUTPUT_VARIABLE symbols)
  string(REGEX REPLACE "\n$" "" symbols "${symbols}")
  string(REPLACE "\n" ";" symbols "${symbols}")
  list(SORT symbols)
  if(NOT symbols STREQUAL "keldo_decode;keldo_pack;keldo_pack_with_options;keldo_pack_with_progress;keldo_status_message;keldo_version_number")
    message(FATAL_ERROR "${shared_library} exports ${symbols}, not just the functions of keldo.h")
  endif()

elseif(STEP STREQUAL "subproject")
  foreach(take add_subdirectory FetchContent)
    set(work ${WORK}/${take})
    file(REMOVE_RECURSE ${work})
    run(${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/subproject -B ${work} ${configure_options}
      -DCMAKE_BUILD_TYPE=Debug -DKELDO_SOURCE=${SOURCE} -DTAKE=${take})
    run(${CMAKE_COMMAND} --build ${work} --config Debug --parallel 4)
    file(GLOB built ${work}/round_trip ${work}/Debug/round_trip)
    expect(0 "${round_trip_output}" ${built} ${examples}/example.elf ${examples}/example.decoded.elf)
    file(STRINGS ${work}/CMakeCache.txt build_type REGEX "^CMAKE_BUILD_TYPE:")
    if(NOT build_type STREQUAL "CMAKE_BUILD_TYPE:STRING=Debug")
      message(FATAL_ERROR "taken in with ${take}, KELDO changed the build type: ${build_type}")
    endif()
    file(GLOB_RECURSE commands_built ${work}/*/keldo ${work}/*/keldo-pack ${work}/*libkeldo_driver.a
      ${work}/*libkeldo_file_layer.a)
    if(commands_built)
      message(FATAL_ERROR "taken in with ${take}, the default build also made ${commands_built}")
    endif()
    run(${CMAKE_COMMAND} --install ${work} --prefix ${work}/stage --config Debug)
    file(GLOB_RECURSE installed RELATIVE ${work}/stage ${work}/stage/*)
    if(NOT installed STREQUAL "bin/round_trip")
      message(FATAL_ERROR "taken in with ${take}, the install holds ${installed}, not just bin/round_trip")
    endif()
  endforeach()

elseif(STEP STREQUAL "no_googletest")
  file(REMOVE_RECURSE ${WORK})
  foreach(attempt 1 2 3)
    run(${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} ${configure_options} -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON)
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -DKELDO_BUILD_TESTS=ON
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  if(status EQUAL 0 OR NOT errors MATCHES "GoogleTest was not found")
    message(FATAL_ERROR "asked for without GoogleTest, the tests were not refused: ${errors}")
  endif()

elseif(STEP STREQUAL "python")
  file(REMOVE_RECURSE ${WORK}/python)
  file(MAKE_DIRECTORY ${WORK}/python)
  set(script ${examples}/keldo_decode.py)
  expect(0 "Done\n" ${PYTHON} ${script} ${shared_library} ${examples}/example.elf ${WORK}/python/decoded.elf)
  expect_same_file(${WORK}/python/decoded.elf ${examples}/example.decoded.elf)

  # Beside the library, the script finds it itself.
  file(COPY ${script} DESTINATION ${WORK}/shared/lib)
  expect(0 "Done\n" ${PYTHON} ${WORK}/shared/lib/keldo_decode.py ${examples}/example.elf ${WORK}/python/beside.elf)
  expect_same_file(${WORK}/python/beside.elf ${examples}/example.decoded.elf)

  # Over an existing file: replaced whole, and nothing else left beside it.
  file(WRITE ${WORK}/python/old.elf "old bytes")
  expect(0 "Done\n" ${PYTHON} ${script} ${shared_library} ${examples}/example.elf ${WORK}/python/old.elf)
  expect_same_file(${WORK}/python/old.elf ${examples}/example.decoded.elf)
  if(UNIX)
    # A write that fails part of the way (a file-size limit below the decoded size; Python ignores
    # SIGXFSZ): "File write error", and the old file as it was.
    file(WRITE ${WORK}/python/kept.elf "old bytes")
    expect(1 "File write error\n" sh -c "ulimit -f 16 && exec \"$@\"" sh ${PYTHON} ${script} ${shared_library}
      ${examples}/example.elf ${WORK}/python/kept.elf)
    file(READ ${WORK}/python/kept.elf kept)
    if(NOT kept STREQUAL "old bytes")
      message(FATAL_ERROR "keldo_decode.py changed the old file in a write that failed")
    endif()
  endif()
  file(GLOB left_behind ${WORK}/python/.*)
  if(left_behind)
    message(FATAL_ERROR "keldo_decode.py left ${left_behind} behind")
  endif()

  # A file the library refuses: its message, exit status 1 and no file written.
  file(WRITE ${WORK}/python/short.elf "not a compressed executable")
  expect(1 "File too small\n" ${PYTHON} ${script} ${shared_library} ${WORK}/python/short.elf ${WORK}/python/refused.elf)
  if(EXISTS ${WORK}/python/refused.elf)
    message(FATAL_ERROR "keldo_decode.py wrote a file for a compressed file it could not decode")
  endif()
  # Without the library it says how to build it, and shows no traceback.
  execute_process(COMMAND ${PYTHON} ${script} ${WORK}/python/missing.so ${examples}/example.elf ${WORK}/python/none.elf
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  # It names the library where that build puts it.
  if(NOT status EQUAL 1 OR NOT output STREQUAL "" OR NOT errors MATCHES "-DBUILD_SHARED_LIBS=ON"
     OR NOT errors MATCHES "build-shared/src/library/${SHARED_LIBRARY}" OR errors MATCHES "Traceback")
    message(FATAL_ERROR "without its library keldo_decode.py exited with ${status} and said\n${output}${errors}")
  endif()

else()
  message(FATAL_ERROR "unknown step '${STEP}'")
endif()
