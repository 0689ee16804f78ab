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
      set_property(SOURCE ${source} APPEND PROPERTY COMPILE_OPTIONS -O0)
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

# kerno_test(NAME [ONE_PROCESS] SOURCES... [DEPS libs...]): one GoogleTest executable, its cases
# registered with ctest one by one, or with ONE_PROCESS as a single ctest test (for programs that start
# a costly server once for all their cases). Tests run with the repository root as working folder so
# they find assets/.
function(kerno_test name)
  cmake_parse_arguments(ARG "ONE_PROCESS" "" "SOURCES;DEPS" ${ARGN})
  kerno_checked_build_options(${ARG_SOURCES})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(ARG_ONE_PROCESS)
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "KERNO_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  else()
    gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "KERNO_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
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
