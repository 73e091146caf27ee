# Writes ProgramVersion.h: the program's version, "fusebolt-" and the first 16 hex digits of a SHA-256 over
# every source file's path and SHA-256, in path order. The native and the browser build of one tree get the
# same version, and a replay tells from it whether it was played by the same program.
#
# cmake -DSOURCE_DIR=... -DLIST_FILE=... -DOUTPUT=... -P ProgramVersion.cmake
# LIST_FILE holds the sources' paths relative to SOURCE_DIR, one a line. The header is rewritten only when the
# version changes, so an unchanged tree rebuilds nothing.
file(STRINGS "${LIST_FILE}" sources)
list(SORT sources)
set(digests "")
foreach(source IN LISTS sources)
  if(EXISTS "${SOURCE_DIR}/${source}")
    file(SHA256 "${SOURCE_DIR}/${source}" digest)
    string(APPEND digests "${source} ${digest}\n")
  endif()
endforeach()
string(SHA256 whole "${digests}")
string(SUBSTRING "${whole}" 0 16 short)
set(text "// Written by app/session/ProgramVersion.cmake at build time.\n#pragma once\n#define FUSEBOLT_PROGRAM_VERSION \"fusebolt-${short}\"\n")
set(current "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" current)
endif()
if(NOT current STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
