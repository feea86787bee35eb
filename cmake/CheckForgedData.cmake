# cmake -DDATA=<forged data folder> -P CheckForgedData.cmake
# Passes when the forged data folder holds the files the forge wrote (its stamp lists them),
# none changed since, and nothing else. Tests and tools share the folder read-only; anything
# that writes into it (a log, a saved game, a file written back) must work in a copy. The tests'
# folders hold hard links to most forged files (tests/support/ForgedData.h): a write through
# one changes the forged file's time, and a change of its permissions shows as a mode other
# than the stamp's (the forge writes every file alike).
if(NOT EXISTS "${DATA}/.forged")
  message(FATAL_ERROR "${DATA} holds no forge stamp: the data was not forged")
endif()
file(STRINGS "${DATA}/.forged" forged)
file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${DATA}" "${DATA}/*")
list(REMOVE_ITEM found .forged)
set(strays ${found})
list(REMOVE_ITEM strays ${forged})
# The stamp is written last: a forged file newer than it was written by someone else.
set(changed)
foreach(file IN LISTS found)
  if(NOT "${DATA}/.forged" IS_NEWER_THAN "${DATA}/${file}")
    list(APPEND changed ${file})
  endif()
endforeach()
list(REMOVE_ITEM changed ${strays})
execute_process(COMMAND stat -c %a "${DATA}/.forged" OUTPUT_VARIABLE mode OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND find . -type f ! -perm ${mode} -printf "%P\n" WORKING_DIRECTORY "${DATA}"
  OUTPUT_VARIABLE remoded OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(problems)
if(strays)
  list(JOIN strays "\n  " text)
  string(APPEND problems "\nfiles the forge did not write:\n  ${text}")
endif()
if(changed)
  list(JOIN changed "\n  " text)
  string(APPEND problems "\nforged files changed after the forge ran:\n  ${text}")
endif()
if(remoded)
  string(REPLACE "\n" "\n  " text "${remoded}")
  string(APPEND problems "\nforged files whose permissions are no longer the forge's (${mode}):\n  ${text}")
endif()
if(problems)
  message(FATAL_ERROR "the forged data in ${DATA} was written to:${problems}")
endif()
list(LENGTH forged count)
message(STATUS "${DATA} holds its ${count} forged files, unchanged, and nothing else")
