# Runs the layering check over a tiny source tree per case: one header in each layer, plus one file that makes a
# single include. Run with -DCHECK=<LayeringCheck.cmake> -DWORK=<scratch folder>.
# Each case: including file | include as written | expected outcome.
set(cases
  "platform/P.cpp|<SDL.h>|pass"
  "platform/P.cpp|\"engine/foundation/F.h\"|fail"
  "platform/P.cpp|\"game/G.h\"|fail"
  "engine/foundation/F.cpp|\"platform/P.h\"|pass"
  "engine/foundation/F.cpp|\"engine/media/M.h\"|fail"
  "engine/foundation/F.cpp|\"../media/M.h\"|fail"
  "engine/media/M.cpp|\"../foundation/F.h\"|pass"
  "language/L.cpp|\"../frontend/X.h\"|fail"
  "frontend/X.cpp|\"game/G.h\"|fail"
  "game/G.cpp|\"frontend/X.h\"|pass"
  "game/G.cpp|\"./G.h\"|pass"
  "game/G.cpp|\"online/O.h\"|fail"
  "game/G.cpp|\"../online/O.h\"|fail"
  "game/G.cpp|<SDL.h>|fail"
  "online/O.cpp|\"game/G.h\"|fail"
  "online/O.cpp|\"../game/G.h\"|fail"
  "online/O.cpp|<httplib.h>|fail"
  "game/cargo/G.cpp|\"game/G.h\"|pass"
  "game/cargo/G.cpp|\"online/O.h\"|fail"
  "game/cargo/G.cpp|\"../../online/O.h\"|fail"
  "engine/foundation/core/F.cpp|\"../../media/M.h\"|fail"
  "main.cpp|\"online/O.h\"|pass"
  "main.cpp|\"game/G.h\"|pass")
set(headers platform/P.h engine/foundation/F.h engine/media/M.h language/L.h frontend/X.h online/O.h game/G.h)

set(failures "")
set(n 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 file)
  list(GET fields 1 include)
  list(GET fields 2 expected)
  math(EXPR n "${n} + 1")
  set(tree "${WORK}/case${n}")
  file(REMOVE_RECURSE "${tree}")
  foreach(h IN LISTS headers)
    file(WRITE "${tree}/${h}" "#pragma once\n")
  endforeach()
  file(WRITE "${tree}/${file}" "#include ${include}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${tree} -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(rc EQUAL 0)
    set(outcome pass)
  else()
    set(outcome fail)
    string(FIND "${out}" "${file}:" named)
    if(named EQUAL -1)
      string(APPEND failures "${file} ${include}: the failure does not name the file:\n${out}\n")
    endif()
  endif()
  if(NOT outcome STREQUAL expected)
    string(APPEND failures "${file} ${include}: expected ${expected}, got ${outcome}\n${out}\n")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "${n} cases as expected")
