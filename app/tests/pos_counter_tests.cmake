# Tests of the counter screen: its rules (stock guard, grid metrics, shift
# classification, picture fetching), the keyboard and scanner, the cart panel
# and dialogs, the catalogue on SQLite, the cash shift sheet and history, and
# its screenshots, and a till day's money in pictures.
set(QUORVANE_COUNTER_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/pos_counter_cart_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pos_counter_keys_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pos_counter_focus_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pos_counter_look_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pos_money_look_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pos_counter_products_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pos_counter_rules_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pos_shift_sheet_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pos_counter_x11_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pos_counter_sales_x11_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pos_shift_sheet_x11_test.cpp
)
