# SPDX-License-Identifier: MIT
# Runs one step of the tests of the installed library (cmake -DSTEP=... -P check_consumer.cmake):
#   install       BUILD installed into STAGE, a fresh folder (CONFIG: the configuration to install)
#   find_package  this folder's project configured against STAGE and built in WORK, and its programs
#                 run on the example
#   build_tree    the same against the build folder BUILD itself, through the package it exports there
#   pkg_config    round_trip.c compiled by CC with PKG_CONFIG's flags both ways, and run: for the shared
#                 library (pkg-config --libs keldo), which it then needs, and for the static one
#                 (pkg-config --static --libs keldo, linked with -static), which it then needs not
#   windows_zip   the Windows developer zip ZIP unpacked into WORK; round_trip.c, cross-built by CC
#                 (MinGW) through find_package with its CMake package (TOOLCHAIN), runs on the example
#                 under WINE beside the zip's keldo.dll
#   shared        the project (SOURCE) configured with BUILD_SHARED_LIBS (warnings as errors if WERROR)
#                 and libkeldo built in WORK/shared
#   exports       the shared library exports the keldo_ functions and nothing else (NM)
#   wheel         the Python package's wheel in DIST installed by pip, offline, into VENV, a fresh
#                 virtual environment of PYTHON that also sees its system's packages (pytest); the
#                 library in it exports the keldo_ functions and nothing else (NM), needs only glibc,
#                 and the wheel's manylinux tag names the highest GLIBC_2.N version it needs (OBJDUMP)
#   windows_wheel the Windows wheel in DIST holds the package with keldo.dll, which exports the keldo_
#                 functions and nothing else (OBJDUMP); round_trip.c, cross-built against it by CC with
#                 the headers of the Windows build BUILD, runs on the example under WINE
#                 Both wheels pass TWINE's check --strict, and their libraries are stripped.
#   unstaged_wheel the wheel built by PYTHON from a copy of python/ in WORK, without the library that
#                 CMake stages beside it: refused in one sentence, leaving nothing behind
#   subproject    tests/consumer/subproject takes the project (SOURCE) in, in WORK, keeping its own build
#                 type: with add_subdirectory, built, its program run on the example, none of KELDO's
#                 commands built and nothing of KELDO's installed; with FetchContent, configured, with
#                 no install rule of KELDO's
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

# round_trip.exe, the program `program`, run on the example under WINE: it prints what round_trip
# prints on every platform, in CR LF lines. Wine, now and then, fails to start a program at all on a
# busy machine; the end-to-end tests too make such a run once more.
function(expect_round_trip_under_wine program)
  set(command ${WINE} ${program} ${examples}/example.elf ${examples}/example.decoded.elf)
  execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0 AND output STREQUAL "" AND errors STREQUAL "")
    message("Wine ended with status ${status} before round_trip.exe printed anything; running it again")
    execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  endif()
  string(REPLACE "\r\n" "\n" output "${output}")
  if(NOT status EQUAL 0 OR NOT output STREQUAL round_trip_output OR NOT errors STREQUAL "")
    message(FATAL_ERROR "${program} under Wine exited with ${status} and printed\n${output}${errors}")
  endif()
endfunction()

# What the shared library exports: the functions of keldo.h, sorted.
set(keldo_functions keldo_decode keldo_pack keldo_pack_ex keldo_pack_report keldo_pack_with_fault keldo_pack_with_options
  keldo_pack_with_progress keldo_pack_with_threads keldo_same_size_report keldo_status_message
  keldo_version_number)

function(expect_exports library symbols)
  list(SORT symbols)
  if(NOT symbols STREQUAL keldo_functions)
    message(FATAL_ERROR "${library} exports ${symbols}, not just the functions of keldo.h")
  endif()
endfunction()

# The one wheel in DIST, whose platform tag matches the regular expression `platform`.
function(find_wheel platform out)
  file(GLOB wheels ${DIST}/*.whl)
  if(NOT wheels MATCHES "^[^;]*/keldo-${VERSION}-py3-none-${platform}\\.whl$")
    message(FATAL_ERROR "${DIST} holds ${wheels}, not one wheel keldo-${VERSION}-py3-none-${platform}.whl")
  endif()
  set(${out} ${wheels} PARENT_SCOPE)
endfunction()

# What a package index asks of `wheel`: its metadata passes twine's strict check (a long description
# among them), and its `library` has no symbol table: OBJDUMP -t lists none under its heading (GNU's
# says "no symbols", LLVM's nothing).
function(expect_index_takes wheel library)
  # Missing, it fails the test rather than the configure: the commands build without it.
  if(NOT TWINE)
    message(FATAL_ERROR "twine is not installed (Debian and Ubuntu: apt-get install twine), so the wheel's metadata cannot be checked")
  endif()
  run(${TWINE} check --strict ${wheel})
  execute_process(COMMAND ${OBJDUMP} -t ${library} OUTPUT_VARIABLE symbols)
  if(NOT symbols MATCHES "\nSYMBOL TABLE:\n(no symbols\n)?\n*$")
    message(FATAL_ERROR "${library} in ${wheel} is not stripped")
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

elseif(STEP STREQUAL "find_package" OR STEP STREQUAL "build_tree")
  file(REMOVE_RECURSE ${WORK})
  if(STEP STREQUAL "find_package")
    set(where -DCMAKE_PREFIX_PATH=${STAGE})
  else()
    set(where -Dkeldo_DIR=${BUILD}/src/library)
  endif()
  run(${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR} -B ${WORK} ${configure_options} ${where}
    -DKELDO_VERSION=${VERSION})
  run(${CMAKE_COMMAND} --build ${WORK} --config Release)
  # A multi-configuration generator builds into Release/.
  file(GLOB built ${WORK}/round_trip ${WORK}/Release/round_trip)
  expect(0 "${round_trip_output}" ${built} ${examples}/example.elf ${examples}/example.decoded.elf)

elseif(STEP STREQUAL "pkg_config")
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK})
  set(ENV{PKG_CONFIG_PATH} ${STAGE}/${LIBDIR}/pkgconfig)
  find_program(READELF NAMES readelf REQUIRED)
  foreach(way shared static)
    set(static_flags "")
    set(link_flags "")
    if(way STREQUAL "static")
      set(static_flags --static)
      set(link_flags -static)
    endif()
    execute_process(COMMAND ${PKG_CONFIG} --cflags --libs ${static_flags} keldo
      RESULT_VARIABLE status OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "pkg-config finds no keldo in $ENV{PKG_CONFIG_PATH}")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(program ${WORK}/round_trip_${way})
    run(${CC} -std=c99 -Wall -Wextra -Wpedantic -Werror ${CMAKE_CURRENT_LIST_DIR}/round_trip.c ${flags} ${link_flags}
      -o ${program})
    execute_process(COMMAND ${READELF} -d ${program} OUTPUT_VARIABLE dynamic)
    string(FIND "${dynamic}" "[libkeldo.so.1]" needs_library)
    if(way STREQUAL "shared" AND needs_library EQUAL -1 OR way STREQUAL "static" AND NOT needs_library EQUAL -1)
      message(FATAL_ERROR "${program}, linked with ${flags} ${link_flags}, says of its libraries:\n${dynamic}")
    endif()
    set(ENV{LD_LIBRARY_PATH} ${STAGE}/${LIBDIR})
    expect(0 "${round_trip_output}" ${program} ${examples}/example.elf ${examples}/example.decoded.elf)
    unset(ENV{LD_LIBRARY_PATH})
  endforeach()

elseif(STEP STREQUAL "windows_zip")
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK})
  file(ARCHIVE_EXTRACT INPUT ${ZIP} DESTINATION ${WORK})
  # Its one folder, which the programs' zip unpacks into too.
  file(GLOB unpacked ${WORK}/keldo-${VERSION}-*)
  run(${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR} -B ${WORK}/build ${configure_options}
    -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DCMAKE_C_COMPILER=${CC} -DCMAKE_PREFIX_PATH=${unpacked}
    -DCMAKE_BUILD_TYPE=Release -DKELDO_VERSION=${VERSION})
  run(${CMAKE_COMMAND} --build ${WORK}/build)
  file(COPY ${unpacked}/bin/keldo.dll DESTINATION ${WORK}/build)
  expect_round_trip_under_wine(${WORK}/build/round_trip.exe)

elseif(STEP STREQUAL "shared")
  # Kept from one run to the next, so that only what changed is built again.
  run(${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/shared ${configure_options} -DCMAKE_CXX_COMPILER=${CXX}
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DKELDO_BUILD_TESTS=OFF -DKELDO_WERROR=${WERROR}
    -DCMAKE_LIBRARY_OUTPUT_DIRECTORY=${WORK}/shared/lib)
  run(${CMAKE_COMMAND} --build ${WORK}/shared --target keldo_library)

elseif(STEP STREQUAL "exports" OR STEP STREQUAL "wheel")
  if(STEP STREQUAL "wheel")
    find_wheel("manylinux_2_[0-9]+_x86_64" wheel)
    file(REMOVE_RECURSE ${VENV})
    run(${PYTHON} -m venv --system-site-packages ${VENV})
    run(${VENV}/bin/python -m pip install --no-index --no-deps --disable-pip-version-check --quiet ${wheel})
    file(GLOB shared_library ${VENV}/lib/*/site-packages/keldo/libkeldo.so.1)
    expect_index_takes(${wheel} ${shared_library})
    # The tag claims what the library needs, no more and no less: glibc alone (the C library and its
    # loader), in the highest version among those of the symbols it takes from it.
    execute_process(COMMAND ${OBJDUMP} -p -T ${shared_library} OUTPUT_VARIABLE dynamic)
    string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${dynamic}")
    list(TRANSFORM needed REPLACE "^NEEDED +" "")
    list(SORT needed)
    if(NOT needed STREQUAL "ld-linux-x86-64.so.2;libc.so.6")
      message(FATAL_ERROR "${shared_library} needs ${needed}, not glibc alone")
    endif()
    string(REGEX MATCHALL "\\(GLIBC_2\\.[0-9]+\\)" versions "${dynamic}")
    set(highest 0)
    foreach(version IN LISTS versions)
      string(REGEX REPLACE "[^0-9]*2\\.([0-9]+).*" "\\1" minor ${version})
      if(minor GREATER highest)
        set(highest ${minor})
      endif()
    endforeach()
    find_wheel("manylinux_2_${highest}_x86_64" wheel)
  endif()
  execute_process(COMMAND ${NM} -D --defined-only --format=just-symbols ${shared_library} OUTPUT_VARIABLE symbols)
  string(REGEX REPLACE "\n$" "" symbols "${symbols}")
  string(REPLACE "\n" ";" symbols "${symbols}")
  expect_exports(${shared_library} "${symbols}")

elseif(STEP STREQUAL "windows_wheel")
  find_wheel(win_amd64 wheel)
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK})
  file(ARCHIVE_EXTRACT INPUT ${wheel} DESTINATION ${WORK})
  file(GLOB_RECURSE packed RELATIVE ${WORK} ${WORK}/*)
  list(FILTER packed EXCLUDE REGEX "^keldo-${VERSION}\\.dist-info/")
  list(SORT packed)
  set(package keldo/__init__.py keldo/_library.py keldo/_status.py keldo/_version.py keldo/_written_bytes.py
    keldo/keldo.dll keldo/py.typed)
  if(NOT packed STREQUAL package)
    message(FATAL_ERROR "${wheel} holds ${packed}, not the package with keldo.dll")
  endif()
  set(dll ${WORK}/keldo/keldo.dll)
  expect_index_takes(${wheel} ${dll})
  execute_process(COMMAND ${OBJDUMP} -p ${dll} OUTPUT_VARIABLE table)
  # The export table's names, after its heading, one a line: "\t[   0] keldo_decode".
  string(REGEX REPLACE ".*\\[Ordinal/Name Pointer\\] Table" "" names "${table}")
  string(REGEX MATCHALL "\t\\[ *[0-9]+\\] [^\n]+" names "${names}")
  list(TRANSFORM names REPLACE "^\t\\[ *[0-9]+\\] " "")
  expect_exports(${dll} "${names}")
  # Beside the DLL, where Windows looks for it first.
  run(${CC} -std=c99 -Wall -Wextra -Wpedantic -Werror -DKELDO_SHARED -I${SOURCE}/include -I${BUILD}/include
    ${CMAKE_CURRENT_LIST_DIR}/round_trip.c ${dll} -o ${WORK}/keldo/round_trip.exe)
  expect_round_trip_under_wine(${WORK}/keldo/round_trip.exe)

elseif(STEP STREQUAL "unstaged_wheel")
  file(REMOVE_RECURSE ${WORK})
  file(COPY ${SOURCE}/python DESTINATION ${WORK})
  file(GLOB_RECURSE before RELATIVE ${WORK} ${WORK}/*)
  execute_process(COMMAND ${PYTHON} -m build --no-isolation --wheel ${WORK}/python RESULT_VARIABLE status
    OUTPUT_QUIET ERROR_VARIABLE errors)
  set(expected "${WORK}/python/keldo holds no library (libkeldo.so.1 or keldo.dll): the wheel is built from the \
package that CMake's target keldo_python_package stages, with its one library\n")
  if(status EQUAL 0 OR NOT errors STREQUAL expected)
    message(FATAL_ERROR "the wheel's build without its library exited with ${status}, saying\n${errors}"
      "instead of\n${expected}")
  endif()
  file(GLOB_RECURSE after RELATIVE ${WORK} ${WORK}/*)
  if(NOT after STREQUAL before)
    message(FATAL_ERROR "the refused build of the wheel left files behind: ${after}")
  endif()

elseif(STEP STREQUAL "subproject")
  # Built once, with add_subdirectory. FetchContent takes the folder in through add_subdirectory too,
  # so for it a configure shows what differs: that keldo::keldo is there to link (the generate step
  # fails otherwise), the build type, and that KELDO adds no install rule.
  foreach(take add_subdirectory FetchContent)
    set(work ${WORK}/${take})
    file(REMOVE_RECURSE ${work})
    run(${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/subproject -B ${work} ${configure_options}
      -DCMAKE_BUILD_TYPE=Debug -DKELDO_SOURCE=${SOURCE} -DTAKE=${take})
    file(STRINGS ${work}/CMakeCache.txt build_type REGEX "^CMAKE_BUILD_TYPE:")
    if(NOT build_type STREQUAL "CMAKE_BUILD_TYPE:STRING=Debug")
      message(FATAL_ERROR "taken in with ${take}, KELDO changed the build type: ${build_type}")
    endif()
    if(take STREQUAL "FetchContent")
      file(GLOB_RECURSE install_scripts ${work}/_deps/cmake_install.cmake)
      foreach(script ${install_scripts})
        file(STRINGS ${script} rules REGEX "file\\(INSTALL")
        if(rules)
          message(FATAL_ERROR "taken in with ${take}, KELDO installs files (${script})")
        endif()
      endforeach()
      continue()
    endif()
    run(${CMAKE_COMMAND} --build ${work} --config Debug --parallel 4)
    file(GLOB built ${work}/round_trip ${work}/Debug/round_trip)
    expect(0 "${round_trip_output}" ${built} ${examples}/example.elf ${examples}/example.decoded.elf)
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

else()
  message(FATAL_ERROR "unknown step '${STEP}'")
endif()
