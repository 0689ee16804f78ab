# Per-file options of checked builds:
# - under clang's sanitizers, files with coroutines are built without the function-type check: clang 14
#   cannot emit it for a coroutine's split parts ("Cannot represent a difference across sections");
# - files that use Boost.Beast are built at -O0: optimising its instantiations under the sanitizers
#   takes minutes per file and gigabytes of memory, and these files are network paths where -O0 speed
#   is plenty.
function(kerno_checked_build_options)
  if(NOT KERNO_SANITIZE)
    return()
  endif()
  foreach(source IN LISTS ARGN)
    get_filename_component(path ${source} ABSOLUTE)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      file(STRINGS ${path} coroutine REGEX "co_await|co_return|co_yield" LIMIT_COUNT 1)
      if(coroutine)
        set_property(SOURCE ${source} APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=function)
      endif()
    endif()
    file(STRINGS ${path} beast REGEX "#include <boost/beast" LIMIT_COUNT 1)
    if(beast)
      # A header precompiled at -O1 does not fit a file built at -O0.
      set_property(SOURCE ${source} APPEND PROPERTY COMPILE_OPTIONS -O0)
      set_property(SOURCE ${source} PROPERTY SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

# kerno_library(NAME SOURCES... [DEPS libs...]): one static library per subsystem folder.
function(kerno_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  kerno_checked_build_options(${ARG_SOURCES})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# The headers that every test program's files include, precompiled once per program.
set(KERNO_TEST_HEADERS
    <gtest/gtest.h> <gmock/gmock.h> <algorithm> <array> <atomic> <chrono> <condition_variable> <cstdint>
    <cstdio> <cstdlib> <cstring> <deque> <filesystem> <fstream> <functional> <map> <memory> <mutex>
    <optional> <random> <set> <sstream> <string> <string_view> <thread> <unordered_map> <utility> <vector>)

# kerno_test(NAME [ONE_PROCESS [SHARDS n]] [COST seconds] SOURCES... [DEPS libs...]): one GoogleTest
# executable, its cases registered with ctest one by one, or with ONE_PROCESS as a single ctest test
# (for programs that start a costly server once for all their cases); with SHARDS as n ctest tests
# NAME/1…n, each a process that runs every n-th case (GoogleTest's sharding), side by side. COST, about
# how long each of its ctest tests takes, makes ctest start the long ones first, so that they do not
# end a parallel run alone (ctest's own timings take over after a first run). Tests run with the
# repository root as working folder so they find assets/. Its files are compiled a few to a unit
# (names at file scope, anonymous namespaces included, must differ between the files of one program).
function(kerno_test name)
  cmake_parse_arguments(ARG "ONE_PROCESS" "COST;SHARDS" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_COST)
    set(ARG_COST 0)
  endif()
  kerno_checked_build_options(${ARG_SOURCES})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_precompile_headers(${name} PRIVATE ${KERNO_TEST_HEADERS})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KERNO_TEST_UNITY_BATCH})
  # In a unit of several files, GCC takes all but the first for headers and warns of fixtures in
  # anonymous namespaces, which are right in a source file.
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  if(ARG_ONE_PROCESS AND ARG_SHARDS)
    foreach(shard RANGE 1 ${ARG_SHARDS})
      math(EXPR index "${shard} - 1")
      add_test(NAME ${name}/${shard} COMMAND ${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
      set_tests_properties(
        ${name}/${shard}
        PROPERTIES ENVIRONMENT
                   "KERNO_SOURCE_DIR=${PROJECT_SOURCE_DIR};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}"
                   COST ${ARG_COST})
    endforeach()
  elseif(ARG_ONE_PROCESS)
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "KERNO_SOURCE_DIR=${PROJECT_SOURCE_DIR}" COST ${ARG_COST})
  else()
    gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "KERNO_SOURCE_DIR=${PROJECT_SOURCE_DIR}" COST ${ARG_COST})
  endif()
endfunction()

# kerno_bench(NAME SOURCES... [DEPS libs...]): one Google Benchmark program.
function(kerno_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# kerno_add_subfolders(): adds every subfolder of the current folder that has a CMakeLists.txt.
function(kerno_add_subfolders)
  file(GLOB entries LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(entry IN LISTS entries)
    if(EXISTS ${entry}/CMakeLists.txt)
      add_subdirectory(${entry})
    endif()
  endforeach()
endfunction()
