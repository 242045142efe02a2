# Tests of the contacts and debts screens in the routed window, with their
# screenshots.
set(QUORVANE_CONTACTS_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/collect_dialog_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/contact_detail_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/contact_form_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/contacts_list_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/debts_screen_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/contacts_screenshots_test.cpp
)
