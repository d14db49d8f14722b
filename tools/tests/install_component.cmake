# The Tools install component: alone it is the tool and the check library
# and nothing else; with
# the Runtime component beside it, the installed tool runs from the prefix
# and replays the bundled recording, its run path relative to bin/ and not
# into the build tree.
file(REMOVE_RECURSE "${PREFIX}")
function(install_component name)
  execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --component ${name} --prefix "${PREFIX}"
                  RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "installing component ${name} failed")
  endif()
endfunction()

install_component(Tools)
file(GLOB_RECURSE installed RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
set(expected "${BINDIR}/tolvane-replay" "${LIBDIR}/libtolvane_check.so" "${LIBDIR}/libtolvane_recording.so")
list(SORT expected)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "the Tools component installed '${installed}', not '${expected}'")
endif()
if(READELF)
  execute_process(COMMAND "${READELF}" -d "${PREFIX}/${BINDIR}/tolvane-replay" OUTPUT_VARIABLE dynamic)
  string(REGEX MATCHALL "(RUNPATH|RPATH)[^\n]*" run_paths "${dynamic}")
  if(run_paths MATCHES "${BUILD}" OR NOT run_paths MATCHES "ORIGIN")
    message(FATAL_ERROR "the installed tool's run path is not relative to bin/: ${run_paths}")
  endif()
endif()

install_component(Runtime)
file(STRINGS "${SOURCE}/data/default_recording.options" options)
separate_arguments(options UNIX_COMMAND "${options}")
execute_process(COMMAND "${PREFIX}/${BINDIR}/tolvane-replay" ${options} -q -o /dev/null
                        "${SOURCE}/data/default_recording.csv"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err MATCHES "RMS error over 4800 moving rows")
  message(FATAL_ERROR "the installed tool did not replay the bundled recording (status ${rc}):\n${err}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
