# Sources of the main shell's widgets: the adaptive navigation layouts, the
# desktop workspace area with its tab bar and panes, and the shell itself.
set(QUORVANE_SHELL_WIDGET_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/adaptive_shell.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_shell.cpp
  ${CMAKE_CURRENT_LIST_DIR}/more_sheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/workspace_area.cpp
)
