# Sources of the product screens: the product form with its units, saving
# and multi-row entry, the products list and the bulk edit dialog.
list(APPEND QUORVANE_PRESENTATION_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/product_bulk_drafts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/product_bulk_entry_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/product_form_bulk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/product_form_parts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/product_form_save.cpp
  ${CMAKE_CURRENT_LIST_DIR}/product_form_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/product_form_sections.cpp
  ${CMAKE_CURRENT_LIST_DIR}/product_form_values.cpp
  ${CMAKE_CURRENT_LIST_DIR}/product_list_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/product_screens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/product_units_section.cpp
  ${CMAKE_CURRENT_LIST_DIR}/product_units_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/products_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/products_screen_desktop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/products_screen_narrow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/products_selection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../widgets/inventory/bulk_edit_products_dialog.cpp
)
