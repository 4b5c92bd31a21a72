# Registers a GoogleTest program with CTest as one entry per test suite, run by
# CTest before the tests (from each test program's TEST_INCLUDE_FILES entry,
# written by _rux_checks in Rux.cmake).
#
# A test process is costly under the sanitizers (loading, relocation, the leak
# scan at exit), far more than most tests themselves; one process per suite
# instead of one per test keeps that cost per suite. A suite is also the
# natural unit of shared setup, and its tests still run each on its own state.
#
# The program is listed (--gtest_list_tests) once after each link; the entries
# are kept in a file beside it and read again while the program is unchanged.
# Each entry is named after its suite and runs `--gtest_filter=<suite>.*` with
# the program's label, the offscreen Qt platform, a timeout that grows with
# the suite's size and SKIP_RETURN_CODE 77, which the test main
# (cmake/test_main.cpp) returns when a test of the run skipped itself and none
# failed.

# A test's own time limit (what each test had as an entry of its own); an entry
# has this plus _rux_extra_per_test per further test of its suite, up to
# _rux_entry_timeout_max, so that a hang still ends the run in time.
set(_rux_test_timeout 300)
set(_rux_extra_per_test 30)
set(_rux_entry_timeout_max 1200)
# A listing made by an older form of this file is made again.
set(_rux_test_suites_file "${CMAKE_CURRENT_LIST_FILE}")

# processors: the cores one entry of the program keeps busy (a program test
# runs the Controller with its modules, each a process of its own); CTest
# counts an entry as that many of its jobs (PROCESSORS), so that `ctest -j N`
# starts no more such entries at once than N cores can run. 1 when empty.
function(rux_add_test_suites program listing label workdir)
  set(processors "${ARGN}")
  if(NOT EXISTS "${program}")
    # As gtest_discover_tests does: a program not built is a failing entry.
    add_test("${label}_NOT_BUILT" "${label}_NOT_BUILT")
    return()
  endif()
  if(NOT EXISTS "${listing}" OR "${program}" IS_NEWER_THAN "${listing}"
     OR "${_rux_test_suites_file}" IS_NEWER_THAN "${listing}")
    _rux_list_test_suites("${program}" "${listing}" "${label}" "${workdir}")
  endif()
  set(_rux_listed_suites "")
  include("${listing}")
  if(processors GREATER 1)
    foreach(suite IN LISTS _rux_listed_suites)
      set_tests_properties("${suite}" PROPERTIES PROCESSORS ${processors})
    endforeach()
  endif()
endfunction()

function(_rux_list_test_suites program listing label workdir)
  if(NOT DEFINED ENV{QT_QPA_PLATFORM})
    set(ENV{QT_QPA_PLATFORM} offscreen)
  endif()
  execute_process(COMMAND "${program}" --gtest_list_tests
    WORKING_DIRECTORY "${workdir}"
    TIMEOUT 120
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    string(REPLACE "\n" "\n    " output "${output}${errors}")
    message(FATAL_ERROR "Error listing the tests of ${program} (${result}):\n    ${output}")
  endif()

  # One line per suite ("Suite." or "Prefix/Suite/0.  # TypeParam = ..."),
  # then its tests indented by two spaces. A ';' in a parameter's text would
  # split a line: it is escaped first.
  string(REPLACE [[;]] [[\;]] output "${output}")
  string(REPLACE "\n" ";" lines "${output}")
  set(suites)
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(count_${suite} 0)
      set(enabled_${suite} 0)
    elseif(suite AND line MATCHES "^  ([^ #]+)")
      # Kept before the next match, which clears CMAKE_MATCH_1.
      set(test "${CMAKE_MATCH_1}")
      math(EXPR count_${suite} "${count_${suite}} + 1")
      if(NOT suite MATCHES "(^|/)DISABLED_" AND NOT test MATCHES "^DISABLED_")
        math(EXPR enabled_${suite} "${enabled_${suite}} + 1")
      endif()
    endif()
  endforeach()

  set(content "# The test suites of ${program}, listed from the program.\n")
  set(registered)
  foreach(suite IN LISTS suites)
    if(count_${suite} EQUAL 0)
      continue()
    endif()
    list(APPEND registered "${suite}")
    math(EXPR timeout "${_rux_test_timeout} + ${_rux_extra_per_test} * (${count_${suite}} - 1)")
    if(timeout GREATER _rux_entry_timeout_max)
      set(timeout ${_rux_entry_timeout_max})
    endif()
    string(APPEND content
      "add_test([==[${suite}]==] [==[${program}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES"
      " WORKING_DIRECTORY [==[${workdir}]==]"
      " ENVIRONMENT QT_QPA_PLATFORM=offscreen"
      " LABELS [==[${label}]==]"
      " TIMEOUT ${timeout}"
      " SKIP_RETURN_CODE 77")
    if(enabled_${suite} EQUAL 0)
      # Only disabled tests: listed, not run, as CTest shows a disabled test.
      string(APPEND content " DISABLED TRUE")
    endif()
    string(APPEND content ")\n")
  endforeach()
  list(JOIN registered ";" listed)
  string(APPEND content "set(_rux_listed_suites [==[${listed}]==])\n")
  file(WRITE "${listing}" "${content}")
endfunction()
