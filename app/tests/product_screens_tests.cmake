# Tests of the product screens: the product form with its units, saving and
# multi-row entry, the products list and the bulk edit dialog, with screenshots.
target_sources(quorvane_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/bulk_edit_products_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/empty_paste_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form_tab_order_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/product_form_choices_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/product_bulk_entry_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/product_form_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/product_list_rules_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/product_list_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/product_screens_screenshot_test.cpp
)
