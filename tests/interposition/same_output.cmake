# Runs the clean host and the plug-in host (through EMULATOR, programs and
# options separated by |, when cross-built) and requires the same output.
string(REPLACE "|" ";" emulator "${EMULATOR}")
execute_process(COMMAND ${emulator} ${CLEAN} RESULT_VARIABLE clean_rc OUTPUT_VARIABLE clean_out)
execute_process(COMMAND ${emulator} ${PLUGGED} ${PLUGIN} RESULT_VARIABLE plugged_rc OUTPUT_VARIABLE plugged_out)
message("clean host : ${clean_out}plugin host: ${plugged_out}")
if(NOT clean_rc EQUAL 0 OR NOT plugged_rc EQUAL 0 OR clean_out STREQUAL "")
  message(FATAL_ERROR "a host failed (exit codes ${clean_rc} and ${plugged_rc})")
endif()
if(NOT clean_out STREQUAL plugged_out)
  message(FATAL_ERROR "the plug-in's own functions changed the library's results")
endif()
