# rimo_resolve_deps(<out> <layer targets>...): the given layers, each layer that has no sources yet (and so no
# target) replaced by the layers it depends on, so a layer still links everything below it.
function(rimo_resolve_deps out)
  set(result)
  foreach(dep ${ARGN})
    if(TARGET ${dep})
      list(APPEND result ${dep})
    else()
      get_property(inner GLOBAL PROPERTY RIMO_DEPS_${dep})
      rimo_resolve_deps(resolved ${inner})
      list(APPEND result ${resolved})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# rimo_layer_includes(<out> <target>): a folder in the build tree that holds, as links into src, only the layer
# folders the target may see (its own and those of the layers below it), so an include of any other layer's
# header is not found.
function(rimo_layer_includes out target)
  get_property(folders GLOBAL PROPERTY RIMO_FOLDERS_${target})
  set(root ${CMAKE_BINARY_DIR}/layer-includes/${target})
  foreach(folder ${folders})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT IS_SYMLINK ${root}/${folder})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# Each layer is a static library built from every source file in its folder.
# rimo_layer(<target> <folder under src> [DEPS <targets>...] [LIBS <system libraries>...])
function(rimo_layer target folder)
  cmake_parse_arguments(L "" "" "DEPS;LIBS" ${ARGN})
  set_property(GLOBAL PROPERTY RIMO_DEPS_${target} ${L_DEPS})
  set(folders ${folder})
  foreach(dep ${L_DEPS})
    get_property(below GLOBAL PROPERTY RIMO_FOLDERS_${dep})
    list(APPEND folders ${below})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set_property(GLOBAL PROPERTY RIMO_FOLDERS_${target} ${folders})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/src/${folder}/*.c)
  if(NOT sources)
    return()
  endif()
  add_library(${target} STATIC ${sources})
  rimo_layer_includes(includes ${target})
  target_include_directories(${target} PUBLIC ${includes})
  rimo_resolve_deps(deps ${L_DEPS})
  target_link_libraries(${target} PUBLIC ${deps} PRIVATE ${L_LIBS})
endfunction()

# Every test process runs on a virtual display of its own, with the test environment in front of the command.
# Mesa's software renderer draws on the calling thread and keeps no disk-cache thread, so the leak checker
# never has to stop driver threads at exit.
set(RIMO_TEST_RUNNER
    "${CMAKE_SOURCE_DIR}/tests/support/own-display.sh;/usr/bin/env;RIMO_BUILD_DIR=${CMAKE_BINARY_DIR};RIMO_SOURCE_DIR=${CMAKE_SOURCE_DIR};RIMO_NO_MESSAGE_BOX=1;LP_NUM_THREADS=0;MESA_SHADER_CACHE_DISABLE=true")

# rimo_test_entries(<target> <suites|cases> <seconds per case>): after each link the program's cases are listed
# and ctest runs them as one entry per test suite ("suites") or per case ("cases"); see RimoTestGroups.cmake.
function(rimo_test_entries name mode seconds)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_cases.cmake)
  string(REPLACE ";" "|" runner "${RIMO_TEST_RUNNER}")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${name}> -DNAME=${name} -DOUT=${list_file} -DMODE=${mode}
            -DTIMEOUT=${seconds} -DWORKDIR=${CMAKE_CURRENT_BINARY_DIR} "-DRUNNER=${runner}"
            -P ${CMAKE_SOURCE_DIR}/cmake/RimoTestList.cmake
    VERBATIM)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(WRITE ${include_file}
       "if(EXISTS \"${list_file}\")\n  include(\"${list_file}\")\nelse()\n  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# rimo_test(<name> <folder under tests> <layer targets>...): one test program per layer folder.
function(rimo_test name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(libs)
  foreach(lib ${ARGN})
    if(TARGET ${lib})
      list(APPEND libs ${lib})
    endif()
  endforeach()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${libs} rimo_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  # Every test file reads the test framework's headers: read once per program.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  rimo_test_entries(${name} suites 300)
endfunction()
