# The CTest entries a test program's listing makes (cmake/RuxTestSuites.cmake):
# a suite whose tests are all disabled runs no test and is registered
# disabled, never as an entry that passes; a suite with one enabled test runs.
#
#   cmake -DRUX_ROOT=<source> -DWORK=<empty folder> -P suite_entries.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT RUX_ROOT OR NOT WORK)
  message(FATAL_ERROR "usage: cmake -DRUX_ROOT=<source> -DWORK=<folder> -P suite_entries.cmake")
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# A program that lists its tests as GoogleTest does.
set(program "${WORK}/listing_program.sh")
file(WRITE "${program}" [=[#!/bin/sh
cat <<'LIST'
Runs.
  ATest
OnlyDisabled.
  DISABLED_TheOnlyOne
DISABLED_WholeSuite.
  AnyTest
Mixed.
  DISABLED_First
  Second
Typed/0.  # TypeParam = int
  DISABLED_Each
LIST
]=])
file(CHMOD "${program}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

include("${RUX_ROOT}/cmake/RuxTestSuites.cmake")
set(listing "${WORK}/suites.cmake")
_rux_list_test_suites("${program}" "${listing}" "fake_tests" "${WORK}")
file(STRINGS "${listing}" lines)

set(failures "")
foreach(case IN ITEMS "Runs:run" "OnlyDisabled:disabled" "DISABLED_WholeSuite:disabled" "Mixed:run"
                      "Typed/0:disabled")
  string(REPLACE ":" ";" case "${case}")
  list(GET case 0 suite)
  list(GET case 1 expected)
  set(found "")
  foreach(line IN LISTS lines)
    string(FIND "${line}" "set_tests_properties([==[${suite}]==]" at)
    if(at EQUAL 0)
      set(found "${line}")
    endif()
  endforeach()
  if(found STREQUAL "")
    string(APPEND failures "  ${suite}: no entry\n")
    continue()
  endif()
  string(FIND "${found}" "DISABLED TRUE" disabled)
  if(expected STREQUAL "disabled" AND disabled EQUAL -1)
    string(APPEND failures "  ${suite}: runs no test but is not disabled\n")
  elseif(expected STREQUAL "run" AND NOT disabled EQUAL -1)
    string(APPEND failures "  ${suite}: has a test to run but is disabled\n")
  endif()
endforeach()
if(NOT failures STREQUAL "")
  message(FATAL_ERROR "Suite entries:\n${failures}")
endif()
message(STATUS "Suite entries: as expected")
