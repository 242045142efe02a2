# Tests of the invoice form: its lines, money, save and ranked choices on real
# services, and its screen offscreen.
set(QUORVANE_INVOICE_FORM_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/invoice_form_lines_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoice_form_look_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoice_form_pricing_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoice_form_save_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoice_form_screen_test.cpp
)
