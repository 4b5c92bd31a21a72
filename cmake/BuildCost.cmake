# What keeps the build cheap as the tree grows.
#
# - ccache, set up by the build itself so that it hits across clones of the
#   repository wherever they lie: paths under the repository root are made
#   relative, the working directory is not hashed, debug information and
#   __FILE__ name files relative to the root, and the compiler is checked by
#   content. A clone built after another one on the same machine (CI after a
#   local build) compiles only what changed.
# - Unity builds: each target compiles its sources in batches of
#   RUX_UNITY_BATCH files (16 by default; 1000 makes one batch per target, or
#   per folder of a library built from several), so the headers are parsed, and
#   their inline and template functions compiled and instrumented, once per
#   batch. File-local names therefore must be unique within a folder (tests/
#   counts as a folder).
# - Precompiled headers: the standard library (and GoogleTest for the tests) is
#   parsed once into one PCH per kind of target and reused by every target of
#   that kind. GCC refuses a PCH built with other -fPIC/-fPIE settings, so
#   libraries, programs and test programs each have their own donor; the
#   targets on Qt Widgets have three more, with Qt's headers and flags.
# - Shared libraries outside the Release build (RUX_SHARED_LIBS).
# - Test programs compile without optimisation in the Debug configuration
#   (RUX_TESTS_O0), even where the configuration optimises the rest (CI's
#   sanitizer builds at -O1): the code under test lies in the libraries, which
#   keep their flags, while a test file is long runs of assertion macros that
#   the sanitizers and the optimiser make several times dearer to compile.
# - lld for linking.
#
# rux_build_cost_apply() at the end of the top-level CMakeLists gives every
# target made so far its PCH, so folders need do nothing.

option(RUX_CCACHE "Compile through ccache when it is installed" ON)
option(RUX_UNITY "Compile each target's sources in unity batches" ON)
option(RUX_PCH "Precompile the standard library and GoogleTest headers" ON)
set(RUX_UNITY_BATCH 16 CACHE STRING "Source files per unity batch")
# A batch of more sources than this is a heavy compile: under the sanitizers
# the largest targets' batches take up to about 3 GB, against about 1 GB for
# a batch of 16, so the heavy ones share a Ninja pool sized by the machine's
# memory (one per 6 GB) and a build at one job per core still fits.
set(RUX_HEAVY_BATCH 16 CACHE STRING "Sources in a unity batch above which its compile is heavy")
cmake_host_system_information(RESULT _rux_memory_mb QUERY TOTAL_PHYSICAL_MEMORY)
math(EXPR _rux_heavy_jobs "${_rux_memory_mb} / 6144")
if(_rux_heavy_jobs LESS 1)
  set(_rux_heavy_jobs 1)
endif()
set(RUX_HEAVY_COMPILES ${_rux_heavy_jobs} CACHE STRING "Heavy compiles run at once (Ninja pool rux_heavy_compile)")
set_property(GLOBAL APPEND PROPERTY JOB_POOLS rux_heavy_compile=${RUX_HEAVY_COMPILES})
option(RUX_TESTS_O0 "Compile the test programs without optimisation in the Debug configuration" ON)

# The sanitizer, ThreadSanitizer and fuzz builds together outgrow ccache's
# default 5 GB: evictions then turn a clean clone's build into a full one.
set(RUX_CCACHE_MAXSIZE 16G CACHE STRING "Size limit of the compile cache")
find_program(CCACHE_PROGRAM ccache)
find_program(RUX_ENV_PROGRAM env)
if(RUX_CCACHE AND CCACHE_PROGRAM AND RUX_ENV_PROGRAM)
  # Set through the environment of each compile so that no user or machine
  # configuration is needed (ccache 4.7 has no KEY=VALUE arguments).
  # pch_defines,time_macros: required for ccache to cache PCH builds and users.
  # include_file_mtime/ctime: headers generated in the same build (the PCH,
  # version texts) would otherwise turn off the direct mode for their users.
  set(RUX_CCACHE_LAUNCHER
    ${RUX_ENV_PROGRAM}
    CCACHE_BASEDIR=${RUX_ROOT}
    CCACHE_NOHASHDIR=1
    CCACHE_COMPILERCHECK=content
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    CCACHE_MAXSIZE=${RUX_CCACHE_MAXSIZE}
    ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${RUX_CCACHE_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${RUX_CCACHE_LAUNCHER})
endif()

# Shared libraries: every test program, fuzz replay, benchmark and gallery of a
# static build carried its own copy of the library stack it uses (a sanitized
# test program up to 400 MB, 228 replay programs 19 GB), and linking those
# copies was a tenth of the build. Shared, each library is written and linked
# once. The Release build, where the benchmarks are measured, stays static so
# that calls between the libraries are direct. -fno-semantic-interposition
# lets a library call its own functions directly, as in a static build.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  set(_rux_shared_default OFF)
else()
  set(_rux_shared_default ON)
endif()
option(RUX_SHARED_LIBS "Build the project's libraries as shared libraries" ${_rux_shared_default})
if(RUX_SHARED_LIBS)
  set(RUX_LIBRARY_KIND SHARED)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-fno-semantic-interposition)
  endif()
else()
  set(RUX_LIBRARY_KIND STATIC)
endif()

# lld links the sanitized test programs in well under half the time of the
# default linker; the others stay usable where it is missing.
option(RUX_LLD "Link with lld when it is installed" ON)
find_program(RUX_LLD_PROGRAM ld.lld)
if(RUX_LLD AND RUX_LLD_PROGRAM AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_link_options(-fuse-ld=lld)
endif()

# Objects hold no path of the clone: the debugger and the sanitizers' stack
# traces name files relative to the repository root.
add_compile_options(-ffile-prefix-map=${RUX_ROOT}/=)
# The compiler cache hands the compiler the root's include folder relative to
# the build folder, so the sources a unity batch includes from the root are
# named that way too (see _rux_relocatable_unity).
file(RELATIVE_PATH _rux_root_from_build ${CMAKE_BINARY_DIR} ${RUX_ROOT})
string(REGEX REPLACE "/$" "" _rux_root_from_build "${_rux_root_from_build}")
if(_rux_root_from_build AND NOT _rux_root_from_build STREQUAL ".")
  add_compile_options(-ffile-prefix-map=${_rux_root_from_build}/=)
endif()

if(RUX_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${RUX_UNITY_BATCH})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC takes a .cpp file included by the batch for a header and warns about
    # the file-local fixtures of the tests; the warning is about headers only.
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  endif()
endif()

if(RUX_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # Without this a PCH user found "too new" by ccache's direct mode falls
  # back to the preprocessor mode, which cannot see the PCH.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fpch-preprocess>)
endif()

# The heavy, stable headers. Only system headers: a project header here would
# rebuild everything on every change to it.
set(RUX_PCH_STD
  <algorithm> <array> <atomic> <cerrno> <chrono> <climits> <cmath> <cstddef>
  <cstdint> <cstdio> <cstdlib> <cstring> <ctime> <filesystem> <fstream>
  <functional> <limits> <map> <memory> <mutex> <optional> <set> <sstream>
  <stdexcept> <string> <system_error> <thread> <utility> <vector>)

# Paths that tests and their helpers need at run time (test data, helper
# programs) are compiled in relative to the program that uses them and made
# absolute when first asked for: the same object then serves every clone.
set(RUX_BUILD_PATHS_HEADER ${RUX_ROOT}/cmake/include/rux_build_paths.h)

# rux_path_definition(<target> <macro> <path>)
#   Defines <macro> in <target>'s sources as a const char* to <path>, an
#   absolute path or a generator expression giving one. Use it rather than a
#   -D with an absolute path, which would make every clone compile again.
function(rux_path_definition target macro path)
  target_compile_definitions(${target} PRIVATE
    "${macro}=rux_build_path(\"$<PATH:RELATIVE_PATH,${path},$<TARGET_FILE_DIR:${target}>>\")")
  target_include_directories(${target} PRIVATE ${RUX_ROOT}/cmake/include)
  set_property(TARGET ${target} PROPERTY RUX_NEEDS_BUILD_PATHS ON)
endfunction()

# The Qt headers every widget translation unit reads; the Qt targets share
# one precompiled header per kind as the others do (rux_qt_pch).
set(RUX_PCH_QT <QtWidgets/QWidget> <QtWidgets/QAbstractScrollArea> <QtGui/QPainter> <QtGui/QImage>)

# rux_qt_pch(<targets...>)
#   The targets on Qt Widgets take the shared Qt precompiled header of their
#   kind. They cannot take the plain one: Qt builds its users with -fPIC and
#   its own definitions, which GCC checks a precompiled header against.
function(rux_qt_pch)
  foreach(t IN LISTS ARGN)
    if(TARGET ${t})
      set_property(TARGET ${t} PROPERTY RUX_QT_PCH ON)
    endif()
  endforeach()
endfunction()

function(_rux_pch_donor name kind)
  set(src ${CMAKE_BINARY_DIR}/rux_pch/${name}.cpp)
  if(kind STREQUAL "library")
    file(CONFIGURE OUTPUT ${src} CONTENT "// Builds the shared precompiled header.\n")
    add_library(${name} STATIC ${src})
  else()
    # It answers --help as every program of the project does.
    file(CONFIGURE OUTPUT ${src} CONTENT "// Builds the shared precompiled header.
#include <cstdio>
int main(int argc, char** argv)
{
    if (argc > 1)
        std::printf(\"usage: %s\\n\\nBuilds the shared precompiled header; running it does nothing.\\n\", argv[0]);
    return 0;
}
")
    # An executable, so that it is compiled as programs are (-fPIE); it
    # lies beside its source, out of the way of the real programs.
    add_executable(${name} ${src})
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL OFF RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/rux_pch)
  endif()
  # With no compiler launcher (the cache off) the list ends at the script: an
  # empty entry would be run as the compiler.
  set(launcher "${RUX_ROOT}/cmake/fresh-pch")
  if(CMAKE_CXX_COMPILER_LAUNCHER)
    list(APPEND launcher ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF CXX_COMPILER_LAUNCHER "${launcher}")
  target_include_directories(${name} PRIVATE ${RUX_ROOT}/cmake/include)
  target_precompile_headers(${name} PRIVATE ${ARGN})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Clang stamps a precompiled header with its build time, which its users
    # check: the cache could then serve neither the header nor its users.
    target_compile_options(${name} PRIVATE -Xclang -fno-pch-timestamp)
  endif()
endfunction()

# _rux_qt_usage(<target> <out>)
#   Which of Qt's usage requirements (its -fPIC and definitions) <target> is
#   compiled with, from the Qt targets it links directly or through the
#   interface of a library it links: "Widgets", "Qt" (Core or Gui only) or
#   nothing. GCC turns a precompiled header down for other -fPIC settings or
#   definitions, so the targets are sorted here rather than named by each
#   folder.
function(_rux_qt_usage target out)
  get_target_property(todo ${target} LINK_LIBRARIES)
  if(NOT todo)
    set(todo)
  endif()
  set(seen)
  set(found "")
  while(todo)
    list(POP_FRONT todo item)
    # $<LINK_ONLY:...> carries no usage requirements; other expressions are read for their target.
    if(item MATCHES "^\\$<LINK_ONLY:")
      continue()
    endif()
    string(REGEX REPLACE "^\\$<[^:>]*:([^>]*)>$" "\\1" item "${item}")
    if(item STREQUAL "" OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    if(item STREQUAL "Qt6::Widgets")
      set(found "Widgets")
      break()
    elseif(item MATCHES "^Qt6::")
      set(found "Qt")
    endif()
    if(TARGET ${item})
      get_target_property(more ${item} INTERFACE_LINK_LIBRARIES)
      if(more)
        list(APPEND todo ${more})
      endif()
    endif()
  endwhile()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The targets made in a folder and in the folders it adds itself (the parts of a library built
# from several folders).
function(_rux_folder_targets dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _rux_folder_targets(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# A test program's own compile flags (see RUX_TESTS_O0). The option comes
# after the configuration's flags on the command line, so it wins.
function(_rux_test_code_flags target)
  if(RUX_TESTS_O0)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-O0>)
  endif()
endfunction()

# _rux_relocatable_unity(<target>)
#   Compiles the target's C++ sources in unity batches written here rather
#   than by CMake. CMake's batch files include each source by its absolute
#   path, so a batch's text names the clone's folder: the compiler cache's
#   direct mode, which hashes the text, then finds nothing for another clone
#   and runs the preprocessor on every batch to find the result (about a
#   second and a half a batch, most of a warm clean clone's time). These
#   batches include each source by its path from the repository root, found
#   through the root's include folder, and are the same in every clone. The
#   batches are CMake's: RUX_UNITY_BATCH sources in the target's order, or by
#   UNITY_GROUP for the libraries built from subfolders; a source CMake would
#   leave alone (SKIP_UNITY_BUILD_INCLUSION, flags of its own, generated in the
#   build folder) is compiled on its own. Targets with Qt's automatic moc keep
#   CMake's batches: moc must see each source.
function(_rux_relocatable_unity t)
  get_target_property(unity ${t} UNITY_BUILD)
  get_target_property(automoc ${t} AUTOMOC)
  if(NOT unity)
    return()
  endif()
  if(automoc)
    # CMake's batches: RUX_UNITY_BATCH of the target's .cpp files each.
    get_target_property(srcs ${t} SOURCES)
    list(FILTER srcs INCLUDE REGEX "\\.cpp$")
    list(LENGTH srcs n)
    if(n GREATER RUX_HEAVY_BATCH AND RUX_UNITY_BATCH GREATER RUX_HEAVY_BATCH)
      set_property(TARGET ${t} PROPERTY JOB_POOL_COMPILE rux_heavy_compile)
    endif()
    return()
  endif()
  get_target_property(srcs ${t} SOURCES)
  get_target_property(mode ${t} UNITY_BUILD_MODE)
  get_target_property(sdir ${t} SOURCE_DIR)
  get_target_property(bdir ${t} BINARY_DIR)
  set(keep)
  set(keys)
  set(index 0)
  foreach(s IN LISTS srcs)
    if(s MATCHES "\\$<")
      list(APPEND keep "${s}")
      continue()
    endif()
    get_filename_component(abs "${s}" ABSOLUTE BASE_DIR ${sdir})
    set(alone OFF)
    if(NOT abs MATCHES "\\.cpp$")
      set(alone ON)
    else()
      file(RELATIVE_PATH rel ${RUX_ROOT} ${abs})
      file(RELATIVE_PATH in_build ${CMAKE_BINARY_DIR} ${abs})
      if(rel MATCHES "^\\.\\./" OR NOT in_build MATCHES "^\\.\\./")
        set(alone ON)
      endif()
      foreach(prop SKIP_UNITY_BUILD_INCLUSION COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
        get_source_file_property(v ${abs} DIRECTORY ${sdir} ${prop})
        if(v)
          set(alone ON)
        endif()
      endforeach()
    endif()
    if(NOT alone AND mode STREQUAL "GROUP")
      get_source_file_property(key ${abs} DIRECTORY ${sdir} UNITY_GROUP)
      if(NOT key)
        set(alone ON)
      endif()
    elseif(NOT alone)
      math(EXPR key "${index} / ${RUX_UNITY_BATCH}")
      math(EXPR index "${index} + 1")
    endif()
    if(alone)
      list(APPEND keep "${abs}")
    else()
      string(MAKE_C_IDENTIFIER "${key}" key)
      if(NOT key IN_LIST keys)
        list(APPEND keys ${key})
        set(batch_${key})
        set(count_${key} 0)
      endif()
      string(APPEND batch_${key} "#include \"${rel}\"\n")
      math(EXPR count_${key} "${count_${key}} + 1")
    endif()
  endforeach()
  if(NOT keys)
    return()
  endif()
  set(n 0)
  foreach(key IN LISTS keys)
    if(count_${key} GREATER RUX_HEAVY_BATCH)
      set_property(TARGET ${t} PROPERTY JOB_POOL_COMPILE rux_heavy_compile)
    endif()
    set(unity_file ${bdir}/CMakeFiles/${t}.dir/Unity/unity_${n}_rel.cxx)
    # CONFIGURE writes only a changed text, so an unchanged batch is not
    # compiled again after CMake runs.
    file(CONFIGURE OUTPUT ${unity_file} CONTENT "/* generated by cmake/BuildCost.cmake */\n${batch_${key}}" @ONLY)
    list(APPEND keep ${unity_file})
    math(EXPR n "${n} + 1")
  endforeach()
  set_property(TARGET ${t} PROPERTY SOURCES ${keep})
  set_property(TARGET ${t} PROPERTY UNITY_BUILD OFF)
  target_include_directories(${t} PRIVATE ${RUX_ROOT})
endfunction()

function(rux_build_cost_apply)
  set(targets)
  foreach(dir IN LISTS RUX_FOLDERS)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
      _rux_folder_targets(${dir} t)
      list(APPEND targets ${t})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES targets)

  if(RUX_PCH)
    _rux_pch_donor(rux_pch_library library ${RUX_PCH_STD})
    _rux_pch_donor(rux_pch_program program ${RUX_PCH_STD} <rux_build_paths.h>)
    if(RUX_TESTS)
      _rux_pch_donor(rux_pch_tests program ${RUX_PCH_STD} <rux_build_paths.h> <gtest/gtest.h>)
      # Same interface flags as the test programs, so GCC accepts the PCH.
      target_link_libraries(rux_pch_tests PRIVATE GTest::gmock GTest::gtest_main Threads::Threads)
      _rux_test_code_flags(rux_pch_tests)
    endif()
    set(qt_users)
    foreach(t IN LISTS targets)
      _rux_qt_usage(${t} usage)
      get_target_property(type ${t} TYPE)
      if(usage STREQUAL "Widgets")
        set_property(TARGET ${t} PROPERTY RUX_QT_PCH ON)
      elseif(usage STREQUAL "Qt" AND type STREQUAL "EXECUTABLE")
        # A program on Qt Core or Gui alone has Qt's -fPIC beside -fPIE,
        # which neither donor of its kind has: it reads its headers.
        set_property(TARGET ${t} PROPERTY RUX_NO_PCH ON)
      endif()
      get_target_property(qt ${t} RUX_QT_PCH)
      if(qt)
        list(APPEND qt_users ${t})
      endif()
    endforeach()
    if(qt_users)
      # Qt Widgets' interface flags and definitions, as its users have them
      # (Qt's imported targets belong to the folders that found Qt).
      find_package(Qt6 REQUIRED COMPONENTS Widgets)
      _rux_pch_donor(rux_pch_qt_library library ${RUX_PCH_STD} ${RUX_PCH_QT})
      target_link_libraries(rux_pch_qt_library PRIVATE Qt6::Widgets)
      _rux_pch_donor(rux_pch_qt_program program ${RUX_PCH_STD} <rux_build_paths.h> ${RUX_PCH_QT})
      target_link_libraries(rux_pch_qt_program PRIVATE Qt6::Widgets)
      if(RUX_TESTS)
        _rux_pch_donor(rux_pch_qt_tests program ${RUX_PCH_STD} <rux_build_paths.h> <gtest/gtest.h> ${RUX_PCH_QT})
        target_link_libraries(rux_pch_qt_tests PRIVATE Qt6::Widgets GTest::gmock GTest::gtest_main Threads::Threads)
        _rux_test_code_flags(rux_pch_qt_tests)
      endif()
    endif()
  endif()

  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    if(RUX_UNITY)
      _rux_relocatable_unity(${t})
    endif()
    get_target_property(reuse ${t} PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(own ${t} PRECOMPILE_HEADERS)
    get_target_property(paths ${t} RUX_NEEDS_BUILD_PATHS)
    get_target_property(qt ${t} RUX_QT_PCH)
    get_target_property(no_pch ${t} RUX_NO_PCH)
    # A target with precompiled headers off (a libFuzzer entry point) takes
    # none from a donor either: its build paths come in by -include.
    get_target_property(nopch ${t} DISABLE_PRECOMPILE_HEADERS)
    if(qt)
      set(prefix rux_pch_qt_)
    else()
      set(prefix rux_pch_)
    endif()
    if(RUX_TESTS AND type STREQUAL "EXECUTABLE" AND t MATCHES "_tests$")
      _rux_test_code_flags(${t})
    endif()
    if(RUX_PCH AND NOT reuse AND NOT own AND NOT no_pch AND NOT nopch)
      if(type STREQUAL "EXECUTABLE")
        if(RUX_TESTS AND t MATCHES "_tests$")
          set(donor ${prefix}tests)
        else()
          set(donor ${prefix}program)
        endif()
      else()
        set(donor ${prefix}library)
      endif()
      target_precompile_headers(${t} REUSE_FROM ${donor})
      # If GCC turns the PCH down it reads the headers instead.
      target_include_directories(${t} PRIVATE ${RUX_ROOT}/cmake/include)
      if(paths AND donor MATCHES "_library$")
        target_compile_options(${t} PRIVATE -include rux_build_paths.h)
      endif()
    elseif(paths)
      target_compile_options(${t} PRIVATE -include rux_build_paths.h)
    endif()
  endforeach()
endfunction()
