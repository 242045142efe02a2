# Tests of the dashboard: its state holder, its rules, its charts and the
# screen in the routed window, with its screenshots.
set(QUORVANE_DASHBOARD_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/dashboard_charts_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dashboard_money_look_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dashboard_roles_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dashboard_rules_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dashboard_screen_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dashboard_state_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dashboard_viewer_start_test.cpp
)
