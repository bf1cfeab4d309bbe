# Where the library looks for the data files it ships with (src/platform/data_files.cpp) besides
# the application directory: the installed data directory as seen from the installed programs'
# directory, so a tree installed with `cmake --install --prefix` anywhere, or moved later, still
# finds them; and the configured data directory itself, for programs installed elsewhere.
set(ZO_INSTALL_DATA_DIR ${CMAKE_INSTALL_FULL_DATADIR}/zotable)
file(RELATIVE_PATH ZO_DATA_DIR_FROM_BINARY ${CMAKE_INSTALL_FULL_BINDIR} ${ZO_INSTALL_DATA_DIR})
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/platform/data_files.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             ZO_DATA_DIR_FROM_BINARY="${ZO_DATA_DIR_FROM_BINARY}" ZO_INSTALL_DATA_DIR="${ZO_INSTALL_DATA_DIR}")
