# Warnings, sanitizers and the helper that every library folder uses.

add_library(sc_warnings INTERFACE)
target_compile_options(sc_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(SC_WERROR)
  target_compile_options(sc_warnings INTERFACE -Werror)
endif()

if(SC_SANITIZE)
  string(REPLACE ";" "," _san "${SC_SANITIZE}")
  add_compile_options(-fsanitize=${_san} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_san})
endif()

# sc_library(NAME DIRS dir... DEPS target...) builds one library from every .cpp in the given
# directories (relative to the current source dir), so new files join without editing CMake.
function(sc_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS .)
  endif()
  set(_srcs)
  foreach(d ${ARG_DIRS})
    file(GLOB _found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND _srcs ${_found})
  endforeach()
  if(NOT _srcs)
    # A folder without sources yet (headers only): still a target others can link.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE sc_warnings ${ARG_PRIVATE_DEPS})
endfunction()

# Fuzz builds instrument every library for coverage; only the fuzz programs link the driver.
if(SC_BUILD_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
  # Clang 14 cannot emit UBSan's function-type check for the pieces of a coroutine that coverage
  # places in sections of their own ("Cannot represent a difference across sections"); the check
  # guards calls through cast function pointers, which none of our code makes.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND "undefined" IN_LIST SC_SANITIZE)
    add_compile_options(-fno-sanitize=function)
  endif()
endif()
