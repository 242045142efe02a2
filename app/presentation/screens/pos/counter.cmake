# The counter screen: its product side (catalogue grid, search, pictures), its
# cart panel with the line dialogs and customer choice, the keyboard map and
# scanner; the cash shift sheet and the shift history.
set(QUORVANE_COUNTER_SCREEN_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cart_dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cart_line_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cart_panel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/customer_sheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keyboard_hints.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pos_grid_metrics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pos_screen_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pos_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/product_grid_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/product_panel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/product_pictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../pos_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../shifts_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../widgets/pos/shift_sheet.cpp
)
