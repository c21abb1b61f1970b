# Plays the campaign twice with the same seed in fresh data folders: both
# runs must deliver every job and end with the same store and the same
# progress lines (the wall-clock figures aside).
foreach(run 1 2)
  file(REMOVE_RECURSE ${WORK}/run${run})
  file(MAKE_DIRECTORY ${WORK}/run${run})
  execute_process(COMMAND ${HAULAGE} --headless --bot campaign --seed 7 --data-dir ${WORK}/run${run}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out${run} ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "campaign run ${run} failed (exit ${rc}):\n${out${run}}\n${err}")
  endif()
  if(NOT out${run} MATCHES "campaign done: 20 deliveries")
    message(FATAL_ERROR "campaign run ${run} did not deliver every job:\n${out${run}}")
  endif()
  # Every time limit leaves a careful driver half as long again as the
  # autopilot took.
  if(NOT out${run} MATCHES "tightest time limit: ([0-9.]+) x")
    message(FATAL_ERROR "campaign run ${run} reported no time limits:\n${out${run}}")
  endif()
  if(CMAKE_MATCH_1 LESS 1.5)
    message(FATAL_ERROR "a time limit leaves less than 1.5 x the autopilot's drive:\n${out${run}}")
  endif()
  string(REGEX MATCHALL "(city [0-9] job [0-9] [^\n]*|bought [^\n]*|final store: [^\n]*)" lines${run} "${out${run}}")
endforeach()
if(NOT lines1 STREQUAL lines2)
  message(FATAL_ERROR "the same seed played two different campaigns:\n${lines1}\n---\n${lines2}")
endif()
message(STATUS "${out1}")
