# Tests of the parts the shell and the desktop forms share: the data table,
# toolbar and status bar, the global search dialog, the scanner dialog, the
# commit number field, the cloud badge and their screenshots.
set(QUORVANE_SHELL_PART_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/desktop_table_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/global_search_dialog_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/global_search_look_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input_dialogs_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell_parts_screens_test.cpp
)
