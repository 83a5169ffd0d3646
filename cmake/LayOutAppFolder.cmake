# Lays out the application folder beside the freshly built executables.
# Shipped files (sounds, pictures, music, help) are refreshed; files a player changes (the configuration,
# the word database, the recent-games file) are created only when missing, so a rebuild never overwrites
# a player's progress.
#
# Inputs: SOURCE_DIR, APP_DIR, LIB_TOOL (the word-library tool, used to build the default database).

foreach(dir data sound source/photo source/mp3)
  file(MAKE_DIRECTORY ${APP_DIR}/${dir})
endforeach()

# Shipped files: copied when new or changed.
foreach(dir sound source/photo source/mp3)
  file(GLOB shipped LIST_DIRECTORIES false ${SOURCE_DIR}/assets/${dir}/*)
  foreach(f ${shipped})
    get_filename_component(name ${f} NAME)
    if(NOT name MATCHES "\\.md$")
      file(COPY_FILE ${f} ${APP_DIR}/${dir}/${name} ONLY_IF_DIFFERENT)
    endif()
  endforeach()
endforeach()
file(GLOB help_files LIST_DIRECTORIES false ${SOURCE_DIR}/assets/*.html)
foreach(f ${help_files})
  get_filename_component(name ${f} NAME)
  file(COPY_FILE ${f} ${APP_DIR}/${name} ONLY_IF_DIFFERENT)
endforeach()

# The player's configuration: only when missing.
if(NOT EXISTS ${APP_DIR}/data/linkconfig.ini)
  file(COPY_FILE ${SOURCE_DIR}/assets/data/linkconfig.ini ${APP_DIR}/data/linkconfig.ini)
endif()

# The default word database: built from the shipped word books, only when missing.
if(EXISTS ${SOURCE_DIR}/cmake/BuildDefaultDatabase.cmake)
  include(${SOURCE_DIR}/cmake/BuildDefaultDatabase.cmake)
endif()
