# Tests of the application shell: router, route table, theme, start-up and
# the screenshots of the routed window.
set(QUORVANE_SHELL_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/app_router_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_routes_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_theme_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/route_pages_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup_test.cpp
)
