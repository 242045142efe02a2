# The contacts and debts screens: the contacts list, the contact form with
# its previous balance, the contact detail with its statement, the collection
# dialog, the debts screen with its dialogs and report, and what they share.
set(QUORVANE_CONTACTS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/contact_list_delegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/contact_visuals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/contacts_chrome.cpp
  ${CMAKE_CURRENT_LIST_DIR}/contacts_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/debt_card_delegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/debt_details_sheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/debt_dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/debts_report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/debts_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/contact_detail_actions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/contact_detail_parts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/contact_detail_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/contact_form_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/contact_form_values.cpp
  ${CMAKE_CURRENT_LIST_DIR}/contact_type_selector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form_fields.cpp
  ${CMAKE_CURRENT_LIST_DIR}/previous_balance_card.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../widgets/contacts/collect_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../../providers/contacts/contact_refresh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../../providers/contacts/contact_saving.cpp
)
