# Sources of the catalogue tables; included by data/CMakeLists.txt.
set(TAMVORIA_CATALOGUE_TABLE_SOURCES
  src/tables/inventory_categories.cpp
  src/tables/inventory_items.cpp
  src/tables/inventory_movements.cpp
  src/tables/product_barcodes.cpp
  src/tables/product_units.cpp
  src/tables/products.cpp
  src/tables/stock_counts.cpp
  src/tables/warehouses.cpp
)
