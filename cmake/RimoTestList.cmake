# Run after a test program is linked (cmake -P): lists its cases and writes the ctest file that runs them.
#   PROGRAM  the test program
#   NAME     its target name
#   OUT      the file to write
#   MODE     "suites" (one ctest entry per test suite) or "cases" (one per case)
#   TIMEOUT  seconds a single case may take
#   WORKDIR  the folder the tests run in
#   RUNNER   the command in front of the program, its words separated by "|"
execute_process(COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 ${PROGRAM} --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${rc}):\n${listing}\n${err}")
endif()
string(REPLACE "|" ";" RUNNER "${RUNNER}")
# gtest prints "Suite." and then "  Case" lines, parameterised ones followed by "  # GetParam() = ...".
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(cases)
set(suite)
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line MATCHES "^([^ ]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ]+)$")
    set(case "${CMAKE_MATCH_1}")
    if(NOT suite MATCHES "(^|/)DISABLED_" AND NOT case MATCHES "^DISABLED_")
      list(APPEND cases "${suite}.${case}")
    endif()
  endif()
endforeach()
file(WRITE "${OUT}" "rimo_add_gtest_cases(${NAME} ${MODE} ${TIMEOUT} [==[${WORKDIR}]==] [==[${RUNNER};${PROGRAM}]==]\n  [==[${cases}]==])\n")
