# Tests of the books screens: journal entries, the quick expense dialog, the
# chart of accounts with its forms and statements, and the exchange rates.
set(QUORVANE_ACCOUNTS_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/account_forms_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/account_statement_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/books_list_keys_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/books_screenshots_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chart_of_accounts_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exchange_rates_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/expense_dialog_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/journal_entries_list_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/journal_entry_detail_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/journal_entry_form_test.cpp
)
