# Checks that came out of using the whole application as a shop owner would.
set(QUORVANE_WALKTHROUGH_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/narrow_window_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/press_outside_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens_fit_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dashboard_status_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/theme_follow_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/counter_walk_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/english_sweep_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_hints_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/split_view_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/forms_x11_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/money_form_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/questions_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drop_downs_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/company_currency_wait_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scan_into_number_fields_test.cpp
)
