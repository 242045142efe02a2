# Sources of the stock screens: the product detail with its stock card, the
# stock dialog and its reason pickers, stock counts and their sheet, the
# warehouses and the expiry report.
list(APPEND QUORVANE_PRESENTATION_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/expiry_report_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/expiry_report_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/product_detail_desktop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/product_detail_parts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/product_detail_phone.cpp
  ${CMAKE_CURRENT_LIST_DIR}/product_detail_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/product_detail_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stock_count_detail_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stock_count_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stock_count_sheet_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stock_count_sheet_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stock_counts_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stock_screen_parts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stock_screens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/warehouse_detail_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/warehouse_form_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/warehouse_screens.h
  ${CMAKE_CURRENT_LIST_DIR}/warehouses_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../widgets/common/workbook_share.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../widgets/inventory/stock_card_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../widgets/inventory/stock_card_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../widgets/inventory/stock_movement_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../widgets/inventory/stock_reason_pickers.cpp
)
