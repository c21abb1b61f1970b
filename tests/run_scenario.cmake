# Runs one scenario script in a fresh data folder. A script may name its
# scene list with a "scenes" key; the runner reads it from the script.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${HAULAGE} --headless --data-dir ${WORK} --script ${SCRIPT}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "scenario failed (exit ${rc})")
endif()
