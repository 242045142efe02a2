# Tests of the daily summary, the financial reports with their export, and
# the audit log, with the screenshots of each.
target_sources(quorvane_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/audit_log_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/daily_summary_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/day_figures_screens_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_rules_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reports_screen_test.cpp
)
