# The data archives are packed from three staging folders in the build tree, one per archive:
#   datastage/main     -> Vivadevi.dat
#   datastage/language -> Vivadevi.dat.language.v2
#   datastage/cp1252   -> Vivadevi.dat.1252
# Every data-building rule writes its files below one of these folders and declares them with
# rimo_stage_files(); rimo_pack_archives() (called once, after every data rule is declared) packs each
# archive beside the program, rebuilt whenever one of its declared files changes.

set(RIMO_STAGE_DIR ${CMAKE_BINARY_DIR}/datastage)
set(RIMO_ARCHIVE_main Vivadevi.dat)
set(RIMO_ARCHIVE_language Vivadevi.dat.language.v2)
set(RIMO_ARCHIVE_cp1252 Vivadevi.dat.1252)

# Data tools run during the build; leaks in the libraries they use are not the build's concern.
set(RIMO_DATA_ENV ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0)

# rimo_stage_files(<main|language|cp1252> <target> <absolute output files>...): files a data rule writes into
# the archive's staging folder (each the OUTPUT of an add_custom_command in the caller's folder), and the
# custom target of that folder that builds them (packing waits for it).
function(rimo_stage_files archive target)
  set_property(GLOBAL APPEND PROPERTY RIMO_STAGED_${archive} ${ARGN})
  set_property(GLOBAL APPEND PROPERTY RIMO_STAGE_TARGETS ${target})
endfunction()

function(rimo_pack_archives)
  set(archives)
  foreach(archive main language cp1252)
    get_property(files GLOBAL PROPERTY RIMO_STAGED_${archive})
    if(NOT files)
      continue()
    endif()
    set(out ${CMAKE_BINARY_DIR}/${RIMO_ARCHIVE_${archive}})
    add_custom_command(OUTPUT ${out}
      COMMAND ${RIMO_DATA_ENV} $<TARGET_FILE:wadpack> ${out} ${RIMO_STAGE_DIR}/${archive}
      DEPENDS wadpack ${files}
      COMMENT "Packing ${RIMO_ARCHIVE_${archive}}"
      VERBATIM)
    list(APPEND archives ${out})
  endforeach()
  if(archives)
    add_custom_target(rimo_data ALL DEPENDS ${archives})
    get_property(stageTargets GLOBAL PROPERTY RIMO_STAGE_TARGETS)
    list(REMOVE_DUPLICATES stageTargets)
    add_dependencies(rimo_data ${stageTargets})
    if(TARGET rimo)
      add_dependencies(rimo rimo_data)
    endif()
  endif()
endfunction()
