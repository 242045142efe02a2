# Tests of the application shell: router, route table, theme, start-up, the
# authentication guard, the profile picker, the setup wizard and the
# screenshots of the window.
set(QUORVANE_SHELL_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/app_router_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_routes_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_theme_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/auth_guard_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/local_zone_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pin_fields_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_picker_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quit_signal_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/route_pages_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/setup_wizard_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/setup_wizard_feedback_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup_company_file_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup_screens_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/theme_contrast_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wheel_guard_test.cpp
)
