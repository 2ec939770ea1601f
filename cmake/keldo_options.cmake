# SPDX-License-Identifier: MIT
# Every option of KELDO's build, each documented in docs/building.md, and what the build-wide ones do
# to every target. Included once, by the top-level CMakeLists.txt, before any target is made.

# keldo_auto_on_off(<option> <variable>): <variable> becomes AUTO, ON or OFF, as the option says; any
# other value stops the configure.
function(keldo_auto_on_off option variable)
  string(TOUPPER "${${option}}" value)
  if(value MATCHES "^(ON|TRUE|YES|1)$")
    set(value ON)
  elseif(value MATCHES "^(OFF|FALSE|NO|0)$")
    set(value OFF)
  elseif(NOT value STREQUAL "AUTO")
    message(FATAL_ERROR "${option} is AUTO, ON or OFF, not '${${option}}'")
  endif()
  set(${variable} ${value} PARENT_SCOPE)
endfunction()

# A project that takes KELDO in gets the library alone unless it asks for more.
set(keldo_tests_default OFF)
if(PROJECT_IS_TOP_LEVEL)
  set(keldo_tests_default AUTO)
endif()
set(KELDO_BUILD_TESTS ${keldo_tests_default} CACHE STRING "Build the tests: AUTO (where GoogleTest is found), ON or OFF")
set_property(CACHE KELDO_BUILD_TESTS PROPERTY STRINGS AUTO ON OFF)
option(KELDO_INSTALL "Install the commands, the library and its files" ${PROJECT_IS_TOP_LEVEL})
option(KELDO_SHARED_LIBRARY "Build the shared library beside the static one" ${PROJECT_IS_TOP_LEVEL})
set(KELDO_PYTHON_PACKAGE ${keldo_tests_default} CACHE STRING
  "Build the Python package and its wheel: AUTO (where KELDO_PYTHON can), ON or OFF")
set_property(CACHE KELDO_PYTHON_PACKAGE PROPERTY STRINGS AUTO ON OFF)
set(KELDO_PYTHON /usr/bin/python3 CACHE FILEPATH
  "The Python that builds the wheel and runs its tests, and, with Selenium (Debian: python3-selenium), the browser test")
option(KELDO_BUILD_BENCH "Build the benchmarks (needs Google Benchmark)" OFF)
option(KELDO_LONG_TESTS "The long sweeps too: every signal that ends a process at every call of a write, and the end-to-end tests against the release archive's statically linked commands" OFF)
option(KELDO_WERROR "Treat compiler warnings as errors" OFF)
option(KELDO_FUZZ "Build the fuzz targets as libFuzzer binaries (clang)" OFF)
set(KELDO_SANITIZE "" CACHE STRING "Sanitizers to build everything with, for example address,undefined")
set(KELDO_WINDOWS_BUILD "" CACHE PATH
  "A Windows build folder (see the windows preset) whose keldo.exe and keldo-pack.exe the end-to-end tests run under Wine")
set(KELDO_WEB_BUILD "" CACHE PATH
  "A web build folder (see the web preset) whose keldo.html a test runs in headless Chromium and the packages carry")
set(KELDO_NODE_PATH "$ENV{NODE_PATH}" CACHE STRING "NODE_PATH for the Node.js scripts emcc runs when linking")

if(KELDO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KELDO_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
  endif()
  # Coverage for libFuzzer in every library, and memory errors caught where they happen.
  add_compile_options(-fsanitize=fuzzer-no-link)
  if(NOT KELDO_SANITIZE)
    set(KELDO_SANITIZE address,undefined)
  endif()
endif()
if(KELDO_SANITIZE)
  add_compile_options(-fsanitize=${KELDO_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${KELDO_SANITIZE})
endif()
