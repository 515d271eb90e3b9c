# Run as a script after a test program links (see lyrano_test): writes one
# ctest case per GoogleTest suite of the program, or with SHARED one per long
# suite and one for all its short suites together. The tests of a suite share
# one process, so a sanitizer build's start of the program and its leak check
# at exit are paid once a suite instead of once a test. The suites named in
# APART still run each test in a process of its own.
#
# In: TEST_PROGRAM, SUITES_FILE, WORKING_DIR, TIMEOUT (seconds a test),
#     APART (suite names separated by commas), SHARED (ON or OFF),
#     SECONDS_FILE (the seconds each case took in a measured run: a name and
#     a number a line).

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

# The measured seconds of each case, so that a build without times of its own
# (a clean clone in CI) starts the longest cases first.
if(EXISTS "${SECONDS_FILE}")
  file(STRINGS "${SECONDS_FILE}" measured REGEX "^[^#]")
  foreach(line IN LISTS measured)
    if(line MATCHES "^([^ \t]+)[ \t]+([0-9]+)$")
      set(seconds_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    endif()
  endforeach()
endif()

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
  # A case not yet measured counts a second a test.
  set(cost ${count})
  if(DEFINED seconds_${name})
    set(cost ${seconds_${name}})
  endif()
  string(APPEND script
    "add_test([==[${name}]==] [==[${TEST_PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]"
    " TIMEOUT ${timeout} COST ${cost})\n")
  set(script "${script}" PARENT_SCOPE)
endfunction()

# Without the times of an earlier run of this build, ctest starts the cases
# with the highest cost first, so no long case is left to run alone at the end.
#
# Starting a sanitizer build's test program and its leak check at exit cost
# about a second of processor time, more than most suites take: in a SHARED
# program the suites measured shorter than QUICK_SECONDS, or not measured,
# share one case, PROGRAM.quick. The longer ones keep a case each, for ctest
# -j to spread.
set(QUICK_SECONDS 10)
get_filename_component(program ${TEST_PROGRAM} NAME)
set(script "")
set(quick_filter "")
set(quick_count 0)
foreach(suite IN LISTS suites)
  list(LENGTH tests_${suite} count)
  if(count EQUAL 0)
    continue()
  endif()
  if(suite IN_LIST apart)
    foreach(test IN LISTS tests_${suite})
      add_case(${suite}.${test} ${suite}.${test} 1)
    endforeach()
  elseif(NOT SHARED OR (DEFINED seconds_${suite} AND NOT seconds_${suite} LESS QUICK_SECONDS))
    add_case(${suite} ${suite}.* ${count})
  else()
    string(APPEND quick_filter ":${suite}.*")
    math(EXPR quick_count "${quick_count} + ${count}")
  endif()
endforeach()
if(quick_count GREATER 0)
  string(SUBSTRING "${quick_filter}" 1 -1 quick_filter)
  add_case(${program}.quick "${quick_filter}" ${quick_count})
endif()
file(WRITE ${SUITES_FILE} "${script}")
