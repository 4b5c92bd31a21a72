# Helpers shared by every folder of the project.
#
# rux_library(<target> [FOLDERS <subfolders...>] [DEPENDS <libs...>])
#   One library per folder from the folder's *.cpp files (not recursive;
#   tests/, bench/, fuzz/ and testdata/ are separate). Tests in tests/*.cpp become
#   one GoogleTest executable <target>_tests, registered with CTest as one entry
#   per test suite (cmake/RuxTestSuites.cmake), labelled <target>_tests.
#   Benchmarks in bench/*.cpp become <target>_bench (built, not run by CI).
#   With FOLDERS the library is built from those subfolders' *.cpp files instead:
#   one library whose folders are its organisation. Each subfolder's unity batches
#   hold only its own files, so file-local names stay unique per folder, and each
#   subfolder declares its tests and benchmarks with rux_folder_checks.
#
#   The library is shared when RUX_SHARED_LIBS is on (cmake/BuildCost.cmake says
#   when and why), static otherwise.
#
# rux_folder_checks(<name> LIBRARY <library>)
#   The tests and benchmarks of a subfolder of a FOLDERS library: <name>_tests and
#   <name>_bench, linked to <library>.
#
# rux_fuzzer(<name> SOURCE <file> CORPUS <dir> DEPENDS <libs...>)
#   A libFuzzer entry point (LLVMFuzzerTestOneInput). With RUX_FUZZ it links
#   libFuzzer; otherwise it links a replay driver and runs the committed corpus
#   as a CTest test.

# rux_system_python(<var>)
#   Sets <var> to the system's python3 (/usr/bin), else any python3 found: the
#   Debian packages the reference scripts use (pyproj, ezdxf, GDAL) are the
#   system python's, and it starts fastest.
#
get_filename_component(RUX_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

function(rux_library target)
  cmake_parse_arguments(ARG "" "" "DEPENDS;TEST_DEPENDS;FOLDERS" ${ARGN})
  if(ARG_FOLDERS)
    set(srcs)
    set(hdrs)
    foreach(folder IN LISTS ARG_FOLDERS)
      file(GLOB folder_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
      file(GLOB folder_hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
      list(SORT folder_srcs)
      # Batches of RUX_UNITY_BATCH files, each within one folder.
      set(index 0)
      foreach(src IN LISTS folder_srcs)
        math(EXPR batch "${index} / ${RUX_UNITY_BATCH}")
        set_source_files_properties(${src} PROPERTIES UNITY_GROUP "${folder}_${batch}")
        math(EXPR index "${index} + 1")
      endforeach()
      list(APPEND srcs ${folder_srcs})
      list(APPEND hdrs ${folder_hdrs})
    endforeach()
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
    file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  if(NOT srcs)
    # A folder whose code is all in headers still gives a library, so that
    # folders may name one another freely.
    set(srcs ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
    file(WRITE ${srcs} "// no sources yet\n")
  endif()
  add_library(${target} ${RUX_LIBRARY_KIND} ${srcs} ${hdrs})
  if(ARG_FOLDERS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
  endif()
  target_include_directories(${target} PUBLIC ${RUX_ROOT})
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS} Threads::Threads)
  if(NOT ARG_FOLDERS)
    _rux_checks(${target} ${target} "${ARG_TEST_DEPENDS}")
  endif()
endfunction()

function(rux_folder_checks name)
  cmake_parse_arguments(ARG "" "LIBRARY" "TEST_DEPENDS" ${ARGN})
  _rux_checks(${name} ${ARG_LIBRARY} "${ARG_TEST_DEPENDS}")
endfunction()

# rux_quick_start(<target> [SANITIZED_ONLY] [LIBRARIES_BUILT_IN])
#   Links a program that the tests start many times as a fixed-address
#   executable; with SANITIZED_ONLY (a program that is also shipped, which
#   keeps its address randomisation) only in the sanitizer builds. A
#   sanitized position-independent program has hundreds of thousands of
#   relative relocations, which the loader applies (touching and copying the
#   pages) on every start: a third or more of the CPU time of a short test
#   went there. The code is compiled as before, so the shared
#   precompiled headers and the cache still serve it.
#
#   LIBRARIES_BUILT_IN (a program of which many run at once: the module
#   stand-in, a dozen to each test's chain, or a test program that starts
#   such chains) also links the objects of the project's shared libraries it
#   uses into the program, in the sanitizer builds. A sanitized
#   library's writable data is mostly the checks' descriptors, each padded
#   with the address checker's red zones, and each holds pointers the loader
#   relocates: every process of the program had its own copy of every such
#   page (about 67 of its 90 MB of private memory), which ran a machine out
#   of memory with thirty tests' module chains at once. Built in at fixed
#   addresses the pages need no relocation, stay clean and are one copy in
#   the page cache for every process. The libraries themselves are no longer
#   needed (--as-needed drops them), so no global has two copies. Under
#   ThreadSanitizer the start's largest cost was the loader's symbol lookups
#   through fifty libraries (a tenth of the program tests' CPU time).
function(rux_quick_start target)
  cmake_parse_arguments(ARG "SANITIZED_ONLY;LIBRARIES_BUILT_IN" "" "" ${ARGN})
  if(ARG_SANITIZED_ONLY AND NOT RUX_SANITIZE AND NOT RUX_TSAN)
    return()
  endif()
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_link_options(${target} PRIVATE -no-pie)
  endif()
  if(ARG_LIBRARIES_BUILT_IN AND (RUX_SANITIZE OR RUX_TSAN) AND RUX_LIBRARY_KIND STREQUAL "SHARED")
    set(libraries)
    _rux_project_shared_libraries(${target} libraries)
    foreach(library IN LISTS libraries)
      target_sources(${target} PRIVATE $<TARGET_OBJECTS:${library}>)
    endforeach()
    target_link_options(${target} PRIVATE -Wl,--as-needed)
  endif()
endfunction()

# _rux_project_shared_libraries(<target> <var>): the project's shared
# libraries <target> links, directly or through others, appended to <var>.
function(_rux_project_shared_libraries target var)
  set(found ${${var}})
  get_target_property(direct ${target} LINK_LIBRARIES)
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  foreach(item IN LISTS direct interface)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(NOT TARGET ${item} OR item IN_LIST found)
      continue()
    endif()
    get_target_property(imported ${item} IMPORTED)
    get_target_property(type ${item} TYPE)
    if(imported OR NOT type STREQUAL "SHARED_LIBRARY")
      continue()
    endif()
    list(APPEND found ${item})
    _rux_project_shared_libraries(${item} found)
  endforeach()
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# The tests and benchmarks of the current folder as <name>_tests and <name>_bench.
function(_rux_checks name library test_depends)
  if(RUX_TESTS)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(tests)
      if(NOT TARGET rux_test_main)
        # The test programs' main (reports a run whose tests all skipped).
        add_library(rux_test_main STATIC ${RUX_ROOT}/cmake/test_main.cpp)
        target_link_libraries(rux_test_main PUBLIC GTest::gtest)
        target_include_directories(rux_test_main PRIVATE ${RUX_ROOT})
      endif()
      add_executable(${name}_tests ${tests})
      target_link_libraries(${name}_tests PRIVATE ${library} ${test_depends} GTest::gmock rux_test_main)
      rux_quick_start(${name}_tests)
      rux_path_definition(${name}_tests RUX_TESTDATA_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests/testdata)
      rux_path_definition(${name}_tests RUX_BINARY_DIR ${CMAKE_BINARY_DIR})
      # One CTest entry per test suite, listed from the program before the
      # tests run (cmake/RuxTestSuites.cmake), labelled with the program.
      set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_tests_include.cmake)
      file(GENERATE OUTPUT ${include_file} CONTENT
        "include([==[${RUX_ROOT}/cmake/RuxTestSuites.cmake]==])
rux_add_test_suites([==[$<TARGET_FILE:${name}_tests>]==]
  [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_tests_suites.cmake]==]
  [==[${name}_tests]==] [==[${CMAKE_CURRENT_BINARY_DIR}]==] [==[${RUX_TEST_PROCESSORS}]==])
")
      set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
    endif()
  endif()

  if(RUX_BENCH)
    file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp)
    if(benches)
      add_executable(${name}_bench ${benches})
      target_link_libraries(${name}_bench PRIVATE ${library} benchmark::benchmark)
    endif()
  endif()
endfunction()

function(rux_fuzzer name)
  cmake_parse_arguments(ARG "" "SOURCE;CORPUS" "DEPENDS" ${ARGN})
  set(exe fuzz_${name})
  if(RUX_FUZZ)
    # The run's own home, temporary folder and named objects, as the replay
    # and the tests have (fuzz/fuzzing_run.cpp): compiled once for every entry
    # point (it was a third of each one's compile), and linked as an object,
    # since nothing calls into it.
    if(NOT TARGET rux_fuzzing_run)
      add_library(rux_fuzzing_run OBJECT ${RUX_ROOT}/fuzz/fuzzing_run.cpp)
      target_include_directories(rux_fuzzing_run PRIVATE ${RUX_ROOT})
      set_target_properties(rux_fuzzing_run PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
    endif()
    add_executable(${exe} ${ARG_SOURCE} $<TARGET_OBJECTS:rux_fuzzing_run>)
    # clang refuses a precompiled header built with other -fPIC/-fPIE settings, and
    # Qt gives the programs that use it -fPIC: an entry point is one small file,
    # compiled without the shared header.
    set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
      DISABLE_PRECOMPILE_HEADERS ON)
    target_link_libraries(${exe} PRIVATE ${ARG_DEPENDS})
    target_link_options(${exe} PRIVATE -fsanitize=fuzzer)
  else()
    # One replay driver for every entry point, compiled once: in each entry
    # point's own batch it was most of that batch's compile.
    if(NOT TARGET rux_replay_main)
      add_library(rux_replay_main OBJECT ${RUX_ROOT}/fuzz/replay_main.cpp)
      target_include_directories(rux_replay_main PRIVATE ${RUX_ROOT})
    endif()
    add_executable(${exe} ${ARG_SOURCE} $<TARGET_OBJECTS:rux_replay_main>)
    target_link_libraries(${exe} PRIVATE ${ARG_DEPENDS})
    rux_quick_start(${exe})
    if(RUX_TESTS)
      add_test(NAME fuzz_replay.${name} COMMAND ${exe} ${ARG_CORPUS})
      set_tests_properties(fuzz_replay.${name} PROPERTIES TIMEOUT 300)
    endif()
  endif()
  set_property(GLOBAL APPEND PROPERTY RUX_FUZZERS "${name}|${ARG_CORPUS}")
endfunction()

function(rux_system_python var)
  find_program(RUX_SYSTEM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
  if(RUX_SYSTEM_PYTHON3)
    set(${var} ${RUX_SYSTEM_PYTHON3} PARENT_SCOPE)
  else()
    find_package(Python3 COMPONENTS Interpreter)
    set(${var} ${Python3_EXECUTABLE} PARENT_SCOPE)
  endif()
endfunction()
