# Tests of the main shell: its destinations, width classes, workspace tabs and
# split view, shortcuts, and the screenshots of its three layouts.
set(QUORVANE_MAIN_SHELL_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/main_shell_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/routed_text_scale_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell_destinations_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell_look_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell_narrow_layouts_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell_english_texts_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/workspace_tab_strip_test.cpp
)
