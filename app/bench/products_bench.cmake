# The product screens' figures on the shop set (TAMVORIA_SHOP_FILE, else the
# small set built once): writes on a scratch copy, and the products list. A
# program of its own (the list needs a widgets application). Run by hand:
# TAMVORIA_SHOP_FILE=<set> ./app/bench/quorvane_products_bench
add_executable(quorvane_products_bench
  ${CMAKE_CURRENT_LIST_DIR}/widgets_bench_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/products_bench_shop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/products_list_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/products_write_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stock_screens_bench.cpp
)
target_include_directories(quorvane_products_bench PRIVATE ${PROJECT_SOURCE_DIR}/bench)
target_link_libraries(quorvane_products_bench PRIVATE quorvane tamvoria_bench_shop benchmark::benchmark)
target_compile_definitions(quorvane_products_bench PRIVATE QUORVANE_BENCH_DATA_DIR="${PROJECT_BINARY_DIR}/bench-data")
