# The web build (emscripten). Debian's header-only libraries are seen through a folder of links, so
# that the compiler never searches the host's /usr/include with its own C library in it, and the
# find_package calls for them are answered here.
set(KERNO_WEB ON)
set(KERNO_TESTS OFF CACHE BOOL "" FORCE)
set(KERNO_BENCH OFF CACHE BOOL "" FORCE)
set(KERNO_WEB_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${KERNO_WEB_HEADERS})
file(GLOB curl_header /usr/include/curl/curl.h /usr/include/*/curl/curl.h)
list(GET curl_header 0 curl_header)
get_filename_component(curl_dir "${curl_header}" DIRECTORY)
foreach(pair "nlohmann=/usr/include/nlohmann" "CLI=/usr/include/CLI" "curl=${curl_dir}")
  string(REPLACE "=" ";" pair ${pair})
  list(GET pair 0 link)
  list(GET pair 1 target)
  if(NOT IS_DIRECTORY "${target}")
    message(FATAL_ERROR "web build: the ${link} headers are missing (tools/bootstrap.sh installs them)")
  endif()
  file(CREATE_LINK ${target} ${KERNO_WEB_HEADERS}/${link} SYMBOLIC)
endforeach()
add_library(kerno_host_headers INTERFACE)
target_include_directories(kerno_host_headers SYSTEM INTERFACE ${KERNO_WEB_HEADERS})
add_library(nlohmann_json::nlohmann_json ALIAS kerno_host_headers)
set(CURL_INCLUDE_DIRS ${KERNO_WEB_HEADERS})

macro(find_package name)
  if(NOT "${name}" MATCHES "^(nlohmann_json|CURL|CLI11)$")
    _find_package(${ARGV})
  endif()
endmacro()

# The scene files and the command line are read with exceptions caught (JSON, CLI11).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The floating-point std::from_chars and std::to_chars its libc++ lacks.
add_compile_options("SHELL:-include ${PROJECT_SOURCE_DIR}/base/web/FloatCharConv.h")

# A timed sequence hands over to the next one by a tail call (symmetric transfer); browsers have
# WebAssembly tail calls.
add_compile_options(-mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-mtail-call)
