# Tests of the stock screens over the real services.
set(QUORVANE_STOCK_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/expiry_report_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/product_detail_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/products_selection_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stock_card_rules_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stock_count_sheet_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stock_dialog_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stock_roles_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stock_routes_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stock_screenshots_test.cpp
)
