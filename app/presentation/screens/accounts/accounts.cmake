# The books on screen: the journal entries (list, form, detail), the quick
# expense dialog, the chart of accounts with its forms and statements, and the
# exchange rates, with the providers and the shared parts they add.
set(QUORVANE_ACCOUNTS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/account_detail_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/account_display.cpp
  ${CMAKE_CURRENT_LIST_DIR}/account_forms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/account_search_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/account_statement_export.cpp
  ${CMAKE_CURRENT_LIST_DIR}/account_statement_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/accounts_routes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/accounts_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/books_style.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exchange_rate_dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exchange_rates_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/journal_entry_cards.cpp
  ${CMAKE_CURRENT_LIST_DIR}/journal_entry_display.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transaction_detail_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transaction_form_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transaction_form_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transaction_line_card.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transactions_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../../providers/accounts_providers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../widgets/expense/expense_dialog.cpp
)
