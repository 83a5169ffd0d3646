# Checks the shared libraries a program loads. Run as a test:
#
#   cmake -DPROGRAM=<executable> -DFORBIDDEN=<regular expression> [-DDIRECT=ON] -P CheckToolLibraries.cmake
#
# Fails, naming them, when a library that ldd lists for the program matches FORBIDDEN; the word-library
# tool, for one, runs without a desktop and must load neither Qt Widgets nor Qt Gui. With DIRECT only the
# libraries the program itself asks for (readelf's NEEDED entries) count, not those its libraries bring:
# for a library some other library needs anyway (libzstd, which Qt Core asks for).

cmake_minimum_required(VERSION 3.25)

if(NOT PROGRAM OR NOT FORBIDDEN)
  message(FATAL_ERROR "usage: cmake -DPROGRAM=<executable> -DFORBIDDEN=<regex> -P CheckToolLibraries.cmake")
endif()
if(NOT EXISTS ${PROGRAM})
  message(FATAL_ERROR "no program ${PROGRAM}")
endif()
if(DIRECT)
  find_program(LISTER readelf)
  set(lister_arguments -d)
  set(listed_pattern "Shared library: \\[[^]]+\\]")
  set(listed_prefix "Shared library: \\[")
  set(listed_suffix "\\]")
else()
  find_program(LISTER ldd)
  set(lister_arguments)
  set(listed_pattern "[^ \t\n]+ =>")
  set(listed_prefix "")
  set(listed_suffix " =>")
endif()
if(NOT LISTER)
  message(FATAL_ERROR "ldd or readelf is not installed")
endif()
execute_process(COMMAND ${LISTER} ${lister_arguments} ${PROGRAM}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${LISTER} ${PROGRAM} failed (${result}): ${errors}")
endif()
# A list without Qt Core would mean the tool did not show what the program loads, and nothing was checked.
if(NOT output MATCHES "libQt6Core")
  message(FATAL_ERROR "${LISTER} lists no Qt Core for ${PROGRAM}:\n${output}")
endif()

string(REGEX MATCHALL "${listed_pattern}" libraries "${output}")
set(found)
foreach(library ${libraries})
  if(listed_prefix)
    string(REGEX REPLACE "^${listed_prefix}" "" library "${library}")
  endif()
  string(REGEX REPLACE "${listed_suffix}$" "" library "${library}")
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
