# The campaign on the real content: three runs, each its own test so they
# play side by side, twice with one seed and once with another, each in a
# fresh data folder (-DRUN=N -DSEED=S): every run must deliver every job.
# Then the comparison (no RUN): the same seed must end with the same store
# and the same progress lines (the wall-clock figures aside), and the other
# seed must play a different campaign.
find_program(SQLITE3 sqlite3)
if(DEFINED RUN)
  file(REMOVE_RECURSE ${WORK}/run${RUN})
  file(MAKE_DIRECTORY ${WORK}/run${RUN})
  execute_process(COMMAND ${HAULAGE} --headless --bot campaign --seed ${SEED} --data-dir ${WORK}/run${RUN}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out${RUN} ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "campaign run ${RUN} (seed ${SEED}) failed (exit ${rc}):\n${out${RUN}}\n${err}")
  endif()
  if(NOT out${RUN} MATCHES "campaign done: 20 deliveries")
    message(FATAL_ERROR "campaign run ${RUN} did not deliver every job:\n${out${RUN}}")
  endif()
  # Every time limit leaves the autopilot a fifth of its drive to spare in
  # the truck it took the job with: the heavy hauls' limits are set for a
  # hauler, not the starter (docs/economy.md).
  if(NOT out${RUN} MATCHES "tightest time limit: ([0-9.]+) x")
    message(FATAL_ERROR "campaign run ${RUN} reported no time limits:\n${out${RUN}}")
  endif()
  if(CMAKE_MATCH_1 LESS 1.2)
    message(FATAL_ERROR "a time limit leaves less than 1.2 x the autopilot's drive:\n${out${RUN}}")
  endif()
  string(REGEX MATCHALL "(city [0-9] job [0-9] [^\n]*|bought [^\n]*|figures: [^\n]*|final store: [^\n]*)" lines${RUN}
    "${out${RUN}}")
  # The store itself, key by key (the journal's marker is the file's own).
  if(SQLITE3)
    execute_process(COMMAND ${SQLITE3} ${WORK}/run${RUN}/prefs.db
      "SELECT key, kind, value FROM prefs WHERE kind <> 'marker' ORDER BY key"
      RESULT_VARIABLE rc OUTPUT_VARIABLE store${RUN} ERROR_VARIABLE err)
    if(NOT rc EQUAL 0 OR store${RUN} STREQUAL "")
      message(FATAL_ERROR "the store of run ${RUN} could not be read: ${err}")
    endif()
  endif()

  # The level climbs one step at a time and reaches the top near the end.
  set(level 0)
  set(delivered 0)
  set(topAt 0)
  foreach(line IN LISTS lines${RUN})
    if(line MATCHES "^city [0-9] job [0-9] delivered .* level ([0-9]+) ")
      math(EXPR delivered "${delivered} + 1")
      set(now ${CMAKE_MATCH_1})
      math(EXPR step "${now} - ${level}")
      if(step LESS 0 OR step GREATER 1)
        message(FATAL_ERROR "delivery ${delivered} took the level from ${level} to ${now}:\n${out${RUN}}")
      endif()
      if(now EQUAL 15 AND topAt EQUAL 0)
        set(topAt ${delivered})
      endif()
      set(level ${now})
    endif()
  endforeach()
  if(NOT level EQUAL 15 OR topAt LESS 18)
    message(FATAL_ERROR "the campaign ended at level ${level}, the top first reached at delivery ${topAt} (the top is 15, near the end):\n${out${RUN}}")
  endif()
  file(WRITE ${WORK}/run${RUN}/out.txt "${out${RUN}}")
  file(WRITE ${WORK}/run${RUN}/lines.txt "${lines${RUN}}")
  if(SQLITE3)
    file(WRITE ${WORK}/run${RUN}/store.txt "${store${RUN}}")
  endif()
  message(STATUS "${out${RUN}}")
  return()
endif()

foreach(run 1 2 3)
  foreach(part out lines store)
    if(EXISTS ${WORK}/run${run}/${part}.txt)
      file(READ ${WORK}/run${run}/${part}.txt ${part}${run})
    elseif(NOT part STREQUAL "store" OR SQLITE3)
      message(FATAL_ERROR "campaign run ${run} left no ${part} (it failed or did not run)")
    endif()
  endforeach()
endforeach()

# The economy as designed: the first truck in reach after a few deliveries,
# all three only in the campaign's last part (the time bonus for the clock
# left brings them nearer than the prices were set for), and all three bought.
if(NOT out1 MATCHES "figures: [^\n]*first-in-reach=([0-9]+) all-in-reach=([0-9]+)")
  message(FATAL_ERROR "the campaign reported no figures:\n${out1}")
endif()
set(firstInReach ${CMAKE_MATCH_1})
set(allInReach ${CMAKE_MATCH_2})
if(firstInReach LESS 3 OR firstInReach GREATER 8 OR allInReach LESS 14)
  message(FATAL_ERROR "the first truck was in reach after ${firstInReach} deliveries and all three after ${allInReach}; about six and sixteen are meant:\n${out1}")
endif()
set(bought 0)
foreach(line IN LISTS lines1)
  if(line MATCHES "^bought ")
    math(EXPR bought "${bought} + 1")
  endif()
endforeach()
if(NOT bought EQUAL 3)
  message(FATAL_ERROR "the campaign bought ${bought} trucks, not all three:\n${out1}")
endif()

if(NOT lines1 STREQUAL lines2)
  message(FATAL_ERROR "the same seed played two different campaigns:\n${lines1}\n---\n${lines2}")
endif()
if(SQLITE3 AND NOT store1 STREQUAL store2)
  message(FATAL_ERROR "the same seed left two different stores:\n${store1}\n---\n${store2}")
endif()
# Another seed is another player: its own order of cities, purchases and pace.
if(lines1 STREQUAL lines3)
  message(FATAL_ERROR "seeds 7 and 8 played the same campaign:\n${lines1}")
endif()
if(SQLITE3 AND store1 STREQUAL store3)
  message(FATAL_ERROR "seeds 7 and 8 left the same store:\n${store1}")
endif()
message(STATUS "${out1}")
