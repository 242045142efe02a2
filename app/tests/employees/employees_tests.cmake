# Tests of the employee and payroll screens over the real services.
set(QUORVANE_EMPLOYEES_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/employee_detail_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/employee_screenshots_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/employees_screen_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/payroll_run_sheet_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/payroll_runs_screen_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen_chrome_widgets_test.cpp
)
