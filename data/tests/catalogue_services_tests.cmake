# Tests of the catalogue and stock services; included by data/tests/CMakeLists.txt.
set(TAMVORIA_CATALOGUE_SERVICE_TESTS
  product_records_test.cpp
  product_units_barcodes_test.cpp
  product_queries_test.cpp
  compact_product_test.cpp
  inventory_movements_test.cpp
  inventory_items_test.cpp
  warehouses_test.cpp
  stock_service_test.cpp
  stock_counts_test.cpp
  product_saving_test.cpp
)
