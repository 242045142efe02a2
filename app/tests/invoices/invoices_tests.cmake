# Tests of the invoice list, the invoice details with their operations, and the
# sales return.
target_sources(quorvane_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/invoice_details_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoice_list_rules_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoice_screenshots_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoices_screen_test.cpp
)
