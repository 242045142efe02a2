# The counter's checkout: the sheet with its insurer choice and price
# question, the completion with the success dialog, and the receipt.
set(QUORVANE_POS_SCREEN_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/checkout_insurer_selector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/checkout_price_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/checkout_sheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/checkout_sheet_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pos_receipt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sale_completion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sale_success_dialog.cpp
)
