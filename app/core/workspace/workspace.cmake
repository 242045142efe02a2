# Sources of the main shell's rules and state: the width classes, the
# navigation destinations, and the desktop workspace's tabs.
set(QUORVANE_WORKSPACE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../widgets/adaptive_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../widgets/outside_press_dismissal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../widgets/page_stack_sizing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell_destinations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/workspace_state.cpp
)
