# Tests of the counter's sale: the cart and its operations, the sale
# processor over a real database, the checkout sheet, the success dialog and
# the receipt.
set(QUORVANE_POS_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/pos_cart_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pos_checkout_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pos_checkout_screens_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pos_sale_processor_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pos_sale_beside_list_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pos_sale_completion_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pos_receipt_figures_test.cpp
)
