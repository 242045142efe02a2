# The invoice form below its widgets: the editable lines and their table
# model, the money rules, the contact and product choices with their ranked
# search, and the controller that loads, edits and saves an invoice.
set(QUORVANE_INVOICE_FORM_PROVIDER_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/invoice_contact_choices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoice_form_controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoice_form_lines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoice_form_pricing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoice_form_save.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoice_line_item.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoice_line_products.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoice_lines_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoice_money.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoice_product_search.cpp
)
