# Checks the shared libraries a program loads. Run as a test:
#
#   cmake -DPROGRAM=<executable> -DFORBIDDEN=<regular expression> -P CheckToolLibraries.cmake
#
# Fails, naming them, when a library that ldd lists for the program matches FORBIDDEN; the word-library
# tool, for one, runs without a desktop and must load neither Qt Widgets nor Qt Gui.

cmake_minimum_required(VERSION 3.25)

if(NOT PROGRAM OR NOT FORBIDDEN)
  message(FATAL_ERROR "usage: cmake -DPROGRAM=<executable> -DFORBIDDEN=<regex> -P CheckToolLibraries.cmake")
endif()
if(NOT EXISTS ${PROGRAM})
  message(FATAL_ERROR "no program ${PROGRAM}")
endif()
find_program(LDD ldd)
if(NOT LDD)
  message(FATAL_ERROR "ldd is not installed")
endif()
execute_process(COMMAND ${LDD} ${PROGRAM}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ldd ${PROGRAM} failed (${result}): ${errors}")
endif()
# A list without Qt Core would mean ldd did not show what the program loads, and nothing was checked.
if(NOT output MATCHES "libQt6Core")
  message(FATAL_ERROR "ldd lists no Qt Core for ${PROGRAM}:\n${output}")
endif()

string(REGEX MATCHALL "[^ \t\n]+ =>" libraries "${output}")
set(found)
foreach(library ${libraries})
  string(REPLACE " =>" "" library "${library}")
  if(library MATCHES "${FORBIDDEN}")
    list(APPEND found ${library})
  endif()
endforeach()
if(found)
  foreach(library ${found})
    message("${PROGRAM} loads ${library}")
  endforeach()
  message(FATAL_ERROR "${PROGRAM} loads libraries it must not load (see above)")
endif()
message(STATUS "${PROGRAM} loads nothing that matches ${FORBIDDEN}")
