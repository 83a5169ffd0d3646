# Makes the pristine word database an installed game copies for a new player: build/template/data/
# wordlib.db, built from the shipped word books like the application folder's, but never played with.
# Built only when missing; delete build/template/ to build it again.
#
# Inputs: SOURCE_DIR, APP_DIR (the template folder), LIB_TOOL (the word-library tool).

file(MAKE_DIRECTORY ${APP_DIR}/data)
# The database's name (key data) and cipher setting come from the shipped configuration.
file(COPY_FILE ${SOURCE_DIR}/assets/data/linkconfig.ini ${APP_DIR}/data/linkconfig.ini ONLY_IF_DIFFERENT)
include(${SOURCE_DIR}/cmake/BuildDefaultDatabase.cmake)
