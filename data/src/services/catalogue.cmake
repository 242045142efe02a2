# Sources of the catalogue and stock services; included by data/CMakeLists.txt.
set(TAMVORIA_CATALOGUE_SOURCES
  src/repositories/product_repository.cpp
  src/repositories/product_units_barcodes.cpp
  src/repositories/product_queries.cpp
  src/repositories/shared_product_rows.cpp
  src/repositories/compact_product.cpp
  src/repositories/product_bulk_update.cpp
  src/repositories/inventory_repository.cpp
  src/repositories/inventory_item_sync.cpp
  src/repositories/inventory_warehouses.cpp
  src/repositories/stock_count_repository.cpp
  src/repositories/stock_count_sheet.cpp
  src/services/stock_reasons.cpp
  src/services/stock_service.cpp
  src/services/stock_count_posting.cpp
  src/services/product_saving.cpp
)
