# Builds the default word database from the word books shipped in assets/books/, only when the
# application folder has none, with the program's own import code (badgerlink-lib).
#
# The database is made in a staging folder beside the application folder and moved into place only when
# every book is in, so an interrupted build never leaves a half database behind.
#
# Inputs: SOURCE_DIR, APP_DIR, LIB_TOOL (from LayOutAppFolder.cmake or LayOutTemplateFolder.cmake).

set(_config ${APP_DIR}/data/linkconfig.ini)
if(NOT EXISTS ${_config})
  set(_config ${SOURCE_DIR}/assets/data/linkconfig.ini)
endif()
file(STRINGS ${_config} _data_line REGEX "^data=")
list(GET _data_line 0 _data_line)
string(REGEX REPLACE "^data=" "" _db_name "${_data_line}")
string(STRIP "${_db_name}" _db_name)
if(_db_name STREQUAL "")
  message(FATAL_ERROR "${_config} names no word database (key data)")
endif()

set(_target ${APP_DIR}/data/${_db_name}.db)
if(EXISTS ${_target})
  return()
endif()

message(STATUS "Building the default word database ${_target}")
# The staging folder is named after the folder it builds for (build/app-database-staging,
# build/template-database-staging), so two such builds can run side by side.
get_filename_component(_staging ${APP_DIR}-database-staging ABSOLUTE)
file(REMOVE_RECURSE ${_staging})
file(MAKE_DIRECTORY ${_staging}/data)
# The tool works on the application folder it lies in: give it one of its own, with the same
# configuration (database name, cipher setting).
get_filename_component(_tool_name ${LIB_TOOL} NAME)
file(COPY_FILE ${LIB_TOOL} ${_staging}/${_tool_name})
file(COPY_FILE ${_config} ${_staging}/data/linkconfig.ini)
set(_tool ${_staging}/${_tool_name})

function(_run_tool)
  execute_process(COMMAND ${_tool} ${ARGN}
    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "badgerlink-lib ${ARGN} failed (${_rc}): ${_err}")
  endif()
endfunction()

_run_tool(create-db ${_db_name})

file(STRINGS ${SOURCE_DIR}/assets/books/books.tsv _books ENCODING UTF-8)
set(_count 0)
foreach(_line IN LISTS _books)
  if(_line MATCHES "^#" OR _line STREQUAL "")
    continue()
  endif()
  if(NOT _line MATCHES "^([^\t]+)\t([^\t]+)\t([^\t]+)(\t([^\t]*))?$")
    message(FATAL_ERROR "books.tsv: a line needs file, name, class and an optional key: ${_line}")
  endif()
  set(_file ${CMAKE_MATCH_1})
  set(_name ${CMAKE_MATCH_2})
  set(_class ${CMAKE_MATCH_3})
  set(_key "${CMAKE_MATCH_5}")
  set(_args import ${SOURCE_DIR}/assets/books/${_file} ${_name} ${_class} --stop-on-error)
  if(NOT _key STREQUAL "")
    list(APPEND _args --key ${_key})
  endif()
  _run_tool(${_args})
  math(EXPR _count "${_count} + 1")
endforeach()

file(RENAME ${_staging}/data/${_db_name}.db ${_target} NO_REPLACE RESULT _moved)
if(NOT _moved EQUAL 0)
  message(FATAL_ERROR "cannot move the new word database into ${_target}: ${_moved}")
endif()
file(REMOVE_RECURSE ${_staging})
message(STATUS "Default word database: ${_count} books")
