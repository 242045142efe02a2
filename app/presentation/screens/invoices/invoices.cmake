# The invoice form's screen: its pages and two layouts, the cards, the lines
# table and cards, the bulk add and the shared search field it is built on.
set(QUORVANE_INVOICE_FORM_SCREEN_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/invoice_bulk_add_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoice_form_parts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoice_form_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoice_line_cards.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoice_lines_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoice_party_cards.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../widgets/common/autocomplete_field.cpp
)
