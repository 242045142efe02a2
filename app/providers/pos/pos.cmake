# The point-of-sale cart, its operations, the sale notes and the sale processor;
# the counter's stock rules and the in-memory product catalogue.
set(QUORVANE_POS_PROVIDER_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/pos_cart_notifier.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pos_cart_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pos_sale_notes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pos_sale_processor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pos_stock_guard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/product_catalogue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../pos_provider.cpp
)
