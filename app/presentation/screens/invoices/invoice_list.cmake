# Sources of the invoice list, the invoice details with their operations, and
# the sales return dialog.
list(APPEND QUORVANE_PRESENTATION_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/invoice_details_actions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoice_details_operations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoice_details_sheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoice_list_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoice_payment_actions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoices_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoices_screen_desktop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoices_screen_narrow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sales_return_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sales_return_rules.cpp
)
