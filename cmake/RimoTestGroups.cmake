# Included by ctest before the test programs' case lists: turns each list into ctest entries.
#
# rimo_add_gtest_cases(<program name> <suites|cases> <seconds per case> <workdir> <command> <cases>)
# In "suites" mode every test suite of a program runs as one entry, one process on one virtual display, with a
# gtest filter naming the suite. The cases in RIMO_DISPLAY_WINDOW_TESTS (and every case in "cases" mode) run as
# entries of their own, those in the list never side by side. A failing entry's output names its failing cases
# ("[  FAILED  ]").
cmake_policy(VERSION 3.25)

function(rimo_add_gtest_cases program mode seconds workdir command cases)
  set(suites)
  foreach(case IN LISTS cases)
    if(mode STREQUAL "cases" OR case IN_LIST RIMO_DISPLAY_WINDOW_TESTS)
      add_test("${case}" ${command} "--gtest_filter=${case}")
      set_tests_properties("${case}" PROPERTIES WORKING_DIRECTORY "${workdir}" TIMEOUT ${seconds}
                           SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
      if(case IN_LIST RIMO_DISPLAY_WINDOW_TESTS)
        set_tests_properties("${case}" PROPERTIES RESOURCE_LOCK test_display_windows)
      endif()
      continue()
    endif()
    string(REGEX REPLACE "\\.[^.]*$" "" suite "${case}")
    string(MAKE_C_IDENTIFIER "${suite}" key)
    if(NOT DEFINED count_${key})
      list(APPEND suites "${suite}")
      set(count_${key} 0)
      set(excluded_${key})
    endif()
    math(EXPR count_${key} "${count_${key}} + 1")
  endforeach()
  # A suite's own-entry cases leave its filter; a suite entry's time limit grows with its cases.
  foreach(case IN LISTS RIMO_DISPLAY_WINDOW_TESTS)
    string(REGEX REPLACE "\\.[^.]*$" "" suite "${case}")
    string(MAKE_C_IDENTIFIER "${suite}" key)
    if(DEFINED count_${key})
      string(APPEND excluded_${key} ":${case}")
    endif()
  endforeach()
  foreach(suite IN LISTS suites)
    string(MAKE_C_IDENTIFIER "${suite}" key)
    set(filter "${suite}.*")
    if(excluded_${key})
      string(REGEX REPLACE "^:" "-" excluded "${excluded_${key}}")
      set(filter "${filter}${excluded}")
    endif()
    math(EXPR limit "${seconds} + 30 * (${count_${key}} - 1)")
    add_test("${suite}.*" ${command} "--gtest_filter=${filter}")
    set_tests_properties("${suite}.*" PROPERTIES WORKING_DIRECTORY "${workdir}" TIMEOUT ${limit}
                         LABELS "${program}")
  endforeach()
endfunction()
