# Helpers that give every layer the same shape: the sources of a folder
# (and its subfolders) form one library, warnings on in our own code.

set(LYRANO_WARNINGS -Wall -Wextra)
# GCC 12's optimiser takes std::string's own copies in its library headers
# for overlapping ones (a false -Wrestrict, gone in GCC 13) and, with the
# sanitizers, the std::function members of <regex>'s states for used before
# they are set (a false -Wmaybe-uninitialized). The sanitizer build is
# optimised too.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13
   AND (LYRANO_SANITIZE OR NOT CMAKE_BUILD_TYPE STREQUAL "Debug"))
  list(APPEND LYRANO_WARNINGS -Wno-restrict)
  if(LYRANO_SANITIZE)
    list(APPEND LYRANO_WARNINGS -Wno-maybe-uninitialized)
  endif()
endif()
if(LYRANO_WERROR)
  list(APPEND LYRANO_WARNINGS -Werror)
endif()

# lyrano_library(<target> [DIRS dir...] [DEPS dep...])
# Gathers *.cpp and *.c below the calling folder, or below DIRS when given.
function(lyrano_library target)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    list(APPEND sources ${found})
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${LYRANO_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# lyrano_test(<target> DIR <dir> [TIMEOUT seconds] DEPS dep...)
# One GoogleTest executable per test folder; every suite of it becomes a ctest
# case, given 300 s a test unless the folder's tests need longer. In a program
# listed in LYRANO_TESTS_SHARED only the suites LYRANO_TEST_SECONDS measured
# at ten seconds or more do, and the others share one case. The suites listed
# in LYRANO_TESTS_APART become a case per test instead. Each case costs the
# seconds LYRANO_TEST_SECONDS gives it, for ctest's order.
function(lyrano_test target)
  cmake_parse_arguments(ARG "" "DIR;TIMEOUT" "DEPS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${LYRANO_WARNINGS})
  target_link_libraries(${target} PRIVATE lyrano_test_main ${ARG_DEPS})
  set(suites ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  string(REPLACE ";" "," apart "${LYRANO_TESTS_APART}")
  if(target IN_LIST LYRANO_TESTS_SHARED)
    set(shared ON)
  else()
    set(shared OFF)
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D TEST_PROGRAM=$<TARGET_FILE:${target}> -D SUITES_FILE=${suites}
            -D WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR} -D TIMEOUT=${ARG_TIMEOUT} -D APART=${apart}
            -D SHARED=${shared}
            -D SECONDS_FILE=${LYRANO_TEST_SECONDS}
            -P ${CMAKE_SOURCE_DIR}/cmake/LyranoTestSuites.cmake
    BYPRODUCTS ${suites} VERBATIM)
  # The cases are written when the program links: a change to how they are
  # made, or to the measured seconds that sort the suites, links it again.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${CMAKE_SOURCE_DIR}/cmake/LyranoTestSuites.cmake ${LYRANO_TEST_SECONDS})
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(WRITE ${include} "if(EXISTS \"${suites}\")\n  include(\"${suites}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()
