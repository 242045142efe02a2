# The daily summary, the financial reports with their export, and the audit
# log, with the view records and providers they bring.
target_sources(quorvane PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/audit_log_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audit_log_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/daily_summary_content.cpp
  ${CMAKE_CURRENT_LIST_DIR}/daily_summary_export.cpp
  ${CMAKE_CURRENT_LIST_DIR}/daily_summary_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_date_sheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_dates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_export.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_items.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_style.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reports_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statement_contents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trial_balance_content.cpp
  ${PROJECT_SOURCE_DIR}/app/core/providers/daily_summary_provider.cpp
)
