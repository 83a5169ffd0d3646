# Keeps the source folders to their layers. Run as a test:
#
#   cmake -DSOURCE_DIR=<folder holding src/> [-DQT_GUI_HEADER_DIRS=<dir>|<dir>...] -P CheckLayers.cmake
#
# Every #include "folder/..." in src/<layer>/ must name the layer itself or one below it:
#
#   platform  -> (nothing above it)
#   common    -> platform
#   store     -> common, platform
#   classroom -> store, common, platform
#   media     -> common, platform
#   game      -> common
#   learning  -> game, store, media, common, platform
#   app       -> everything
#   cli       -> classroom, store, media, common, platform
#
# and src/common, src/store, src/classroom, src/media, src/game and src/learning must not include a header
# of Qt Gui or Qt Widgets
# (<QWidget>, <QPainter>, <QtWidgets/QDialog>, <QtGui> ...). QT_GUI_HEADER_DIRS names the folders of the
# Qt Gui and Qt Widgets headers (separated by "|"); every header found there is refused, as well as the
# module headers themselves. Each broken rule is reported with its file and line; the script then fails.
#
# With -DSELF_TEST=ON -DWORK_DIR=<empty folder> the script lays out a small source tree that breaks
# every rule once (and keeps to them elsewhere) and checks that a run over it reports exactly those lines.

cmake_minimum_required(VERSION 3.25)

set(LAYERS platform common store classroom media game learning app cli)
set(ALLOWED_platform platform)
set(ALLOWED_common common platform)
set(ALLOWED_store store common platform)
set(ALLOWED_classroom classroom store common platform)
set(ALLOWED_media media common platform)
set(ALLOWED_game game common)
set(ALLOWED_learning learning game store media common platform)
set(ALLOWED_app ${LAYERS})
set(ALLOWED_cli cli classroom store media common platform)
# The layers below the application that must stay free of windows and drawing.
set(NO_GUI_LAYERS common store classroom media game learning)

# ---- self test --------------------------------------------------------------------------------------

if(SELF_TEST)
  if(NOT WORK_DIR)
    message(FATAL_ERROR "SELF_TEST needs WORK_DIR")
  endif()
  file(REMOVE_RECURSE ${WORK_DIR})
  # Lines with brackets, semicolons and backslashes, and an empty line, keep the line numbers honest.
  file(WRITE ${WORK_DIR}/src/platform/Ini.cpp
    "#include \"platform/Ini.h\"\n#include \"common/TextCodec.h\"\n")
  file(WRITE ${WORK_DIR}/src/common/Settings.cpp
    "// 设置 [GBK; CR LF\nconst char open = '[', slash = '\\\\';\n#include \"platform/IniFile.h\"\n"
    "#include \"store/DataInterface.h\"\n")
  file(WRITE ${WORK_DIR}/src/common/Draw.h
    "#pragma once\n\n#include <QString>\r\n#include <QPainter>\r\n")
  file(WRITE ${WORK_DIR}/src/store/Import.cpp
    "#include \"store/Import.h\"\n#include <QSqlQuery>\n  #  include \"app/ImportDialog.h\"\n"
    "#include <QtWidgets/QProgressBar>\n// #include \"app/InComment.h\"\n#include \"classroom/Sync.h\"\n")
  file(WRITE ${WORK_DIR}/src/classroom/Sync.cpp
    "#include \"classroom/Sync.h\"\n#include \"store/ClassOutbox.h\"\n#include \"common/Settings.h\"\n"
    "#include \"platform/PgConnection.h\"\n#include \"app/MainWindow.h\"\n#include \"media/Player.h\"\n"
    "#include \"game/Model.h\"\n#include <QObject>\n#include <QSqlQuery>\n#include <QWidget>\n")
  file(WRITE ${WORK_DIR}/src/media/Player.cpp
    "#include \"media/Player.h\"\n#include \"common/Settings.h\"\n#include \"platform/AudioOutput.h\"\n"
    "#include <QtGui>\n#include <SDL.h>\n")
  file(WRITE ${WORK_DIR}/src/game/Model.cpp
    "#include \"game/Model.h\"\n#include \"common/WordInfo.h\"\n#include \"platform/IniFile.h\"\n"
    "#include \"media/Player.h\"\n#include <QWidget>\n#include <QObject>\n")
  file(WRITE ${WORK_DIR}/src/learning/Round.cpp
    "#include \"learning/Round.h\"\n#include \"game/Model.h\"\n#include \"store/Import.h\"\n"
    "#include \"media/Player.h\"\n#include \"app/Window.h\"\n#include <QDialog>\n")
  file(WRITE ${WORK_DIR}/src/app/Window.cpp
    "#include \"app/Window.h\"\n#include \"game/Model.h\"\n#include \"store/Import.h\"\n"
    "#include \"cli/Commands.h\"\n#include <QPainter>\n#include <QDialog>\n#include \"classroom/Sync.h\"\n")
  file(WRITE ${WORK_DIR}/src/cli/Main.cpp
    "#include \"cli/Commands.h\"\n#include \"store/Import.h\"\n#include \"media/Player.h\"\n"
    "#include \"common/Settings.h\"\n#include \"platform/IniFile.h\"\n#include \"app/Window.h\"\n"
    "#include <QPainter>\n#include \"classroom/Sync.h\"\n")
  set(expected
    "src/platform/Ini.cpp:2: platform includes common/TextCodec.h"
    "src/common/Draw.h:4: common includes the Qt Gui/Widgets header <QPainter>"
    "src/common/Settings.cpp:4: common includes store/DataInterface.h"
    "src/store/Import.cpp:3: store includes app/ImportDialog.h"
    "src/store/Import.cpp:4: store includes the Qt Gui/Widgets header <QtWidgets/QProgressBar>"
    "src/store/Import.cpp:6: store includes classroom/Sync.h"
    "src/classroom/Sync.cpp:5: classroom includes app/MainWindow.h"
    "src/classroom/Sync.cpp:6: classroom includes media/Player.h"
    "src/classroom/Sync.cpp:7: classroom includes game/Model.h"
    "src/classroom/Sync.cpp:10: classroom includes the Qt Gui/Widgets header <QWidget>"
    "src/media/Player.cpp:4: media includes the Qt Gui/Widgets header <QtGui>"
    "src/game/Model.cpp:3: game includes platform/IniFile.h"
    "src/game/Model.cpp:4: game includes media/Player.h"
    "src/game/Model.cpp:5: game includes the Qt Gui/Widgets header <QWidget>"
    "src/learning/Round.cpp:5: learning includes app/Window.h"
    "src/learning/Round.cpp:6: learning includes the Qt Gui/Widgets header <QDialog>"
    "src/cli/Main.cpp:6: cli includes app/Window.h"
  )
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK_DIR}
      "-DQT_GUI_HEADER_DIRS=${QT_GUI_HEADER_DIRS}" -P ${CMAKE_CURRENT_LIST_FILE}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(result EQUAL 0)
    message(FATAL_ERROR "a tree that breaks the layers passed:\n${output}")
  endif()
  string(REGEX MATCHALL "src/[a-z]+/[^ \n:]+:[0-9]+: [^\n]*" reported "${output}")
  if(NOT reported STREQUAL expected)
    string(REPLACE ";" "\n " want " ${expected}")
    string(REPLACE ";" "\n " got " ${reported}")
    message(FATAL_ERROR "expected these reports:\n${want}\nbut got:\n${got}\nfull output:\n${output}")
  endif()
  message(STATUS "the layer check reports every broken rule of the test tree, and only those")
  return()
endif()

# ---- the check --------------------------------------------------------------------------------------

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<folder holding src/> -P CheckLayers.cmake")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
if(NOT IS_DIRECTORY ${SOURCE_DIR}/src)
  message(FATAL_ERROR "no src folder in ${SOURCE_DIR}")
endif()

# The headers of Qt Gui and Qt Widgets, by the names an #include <...> gives them.
set(GUI_HEADERS QtGui QtWidgets QWidget QDialog QMessageBox QPainter QPixmap QImage QFont QColor
  QTreeWidget QProgressBar QApplication QGuiApplication)
string(REPLACE "|" ";" gui_dirs "${QT_GUI_HEADER_DIRS}")
foreach(dir ${gui_dirs})
  if(NOT IS_DIRECTORY ${dir})
    message(FATAL_ERROR "no Qt header folder ${dir}")
  endif()
  file(GLOB headers LIST_DIRECTORIES false RELATIVE ${dir} ${dir}/*)
  list(APPEND GUI_HEADERS ${headers})
endforeach()
list(REMOVE_DUPLICATES GUI_HEADERS)

set(problems)
set(checked 0)
foreach(layer ${LAYERS})
  file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR}
    ${SOURCE_DIR}/src/${layer}/*.h ${SOURCE_DIR}/src/${layer}/*.hpp ${SOURCE_DIR}/src/${layer}/*.cpp
    ${SOURCE_DIR}/src/${layer}/*.inl)
  list(SORT sources)
  list(FIND NO_GUI_LAYERS ${layer} gui_refused)
  foreach(source ${sources})
    math(EXPR checked "${checked} + 1")
    file(READ ${SOURCE_DIR}/${source} text)
    # One list element per line: characters that mean something to a list are put out of the way first.
    string(REPLACE ";" "<semicolon>" text "${text}")
    string(REPLACE "[" "<open>" text "${text}")
    string(REPLACE "]" "<close>" text "${text}")
    string(REPLACE "\\" "<backslash>" text "${text}")
    string(REPLACE "\r" "" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(NOT line MATCHES "^[ \t]*#[ \t]*include")
        continue()
      endif()
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"(([^/\"]+)/[^\"]*)\"")
        set(target ${CMAKE_MATCH_1})
        set(folder ${CMAKE_MATCH_2})
        list(FIND LAYERS "${folder}" is_layer)
        list(FIND ALLOWED_${layer} "${folder}" allowed)
        if(is_layer GREATER_EQUAL 0 AND allowed LESS 0)
          list(APPEND problems "${source}:${number}: ${layer} includes ${target}")
        endif()
      elseif(gui_refused GREATER_EQUAL 0 AND line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>")
        set(header ${CMAKE_MATCH_1})
        set(refused FALSE)
        if(header MATCHES "^(QtGui|QtWidgets)(/|$)")
          set(refused TRUE)
        else()
          list(FIND GUI_HEADERS "${header}" found)
          if(found GREATER_EQUAL 0)
            set(refused TRUE)
          endif()
        endif()
        if(refused)
          list(APPEND problems "${source}:${number}: ${layer} includes the Qt Gui/Widgets header <${header}>")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no sources found below ${SOURCE_DIR}/src")
endif()
if(problems)
  foreach(problem IN LISTS problems)
    message("${problem}")
  endforeach()
  list(LENGTH problems count)
  message(FATAL_ERROR "${count} include(s) break the layers (see above)")
endif()
message(STATUS "${checked} sources keep to their layers")
