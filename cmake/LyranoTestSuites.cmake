# Run as a script after a test program links (see lyrano_test): writes one
# ctest case per GoogleTest suite of the program. The tests of a suite share
# one process, so a sanitizer build's start of the program and its leak check
# at exit are paid once a suite instead of once a test. The suites named in
# APART still run each test in a process of its own.
#
# In: TEST_PROGRAM, SUITES_FILE, WORKING_DIR, TIMEOUT (seconds a test),
#     APART (suite names separated by commas).

cmake_minimum_required(VERSION 3.25)

set(ENV{ASAN_OPTIONS} "detect_leaks=0")
execute_process(COMMAND ${TEST_PROGRAM} --gtest_list_tests
  WORKING_DIRECTORY ${WORKING_DIR}
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 120)
if(NOT result EQUAL 0)
  file(REMOVE ${SUITES_FILE})
  message(FATAL_ERROR "${TEST_PROGRAM} could not list its tests (${result}):\n${errors}")
endif()
string(REPLACE "," ";" apart "${APART}")

# Parameter comments on the test lines may hold the list separators of CMake.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "[" "(" listing "${listing}")
string(REPLACE "]" ")" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

set(suites)
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.")
    set(suite ${CMAKE_MATCH_1})
    list(APPEND suites ${suite})
    set(tests_${suite})
  elseif(line MATCHES "^  ([A-Za-z_][A-Za-z0-9_/]*)" AND suite)
    list(APPEND tests_${suite} ${CMAKE_MATCH_1})
  endif()
endforeach()

function(add_case name filter count)
  math(EXPR timeout "${TIMEOUT} * ${count}")
  string(APPEND script
    "add_test([==[${name}]==] [==[${TEST_PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]"
    " TIMEOUT ${timeout} COST ${count})\n")
  set(script "${script}" PARENT_SCOPE)
endfunction()

# Without the times of an earlier run, ctest starts the cases with the most
# tests first, so no long suite is left to run alone at the end.
set(script "")
foreach(suite IN LISTS suites)
  list(LENGTH tests_${suite} count)
  if(count EQUAL 0)
    continue()
  endif()
  if(suite IN_LIST apart)
    foreach(test IN LISTS tests_${suite})
      add_case(${suite}.${test} ${suite}.${test} 1)
    endforeach()
  else()
    add_case(${suite} ${suite}.* ${count})
  endif()
endforeach()
file(WRITE ${SUITES_FILE} "${script}")
