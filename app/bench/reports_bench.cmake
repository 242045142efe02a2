# The reports' figures on the shop set (TAMVORIA_SHOP_FILE, else the small set
# built once): a page of the audit log with its count under each filter, at
# the top and deep in, and each statement after a date change on a handle that
# keeps its totals. Works on a copy in the build folder (the audit indexes are
# made on opening it). Run by hand:
# TAMVORIA_SHOP_FILE=<set> ./app/bench/quorvane_reports_bench
add_executable(quorvane_reports_bench
  ${CMAKE_CURRENT_LIST_DIR}/bench_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/products_bench_shop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reports_bench.cpp
)
target_include_directories(quorvane_reports_bench PRIVATE ${PROJECT_SOURCE_DIR}/bench)
target_link_libraries(quorvane_reports_bench PRIVATE quorvane tamvoria_bench_shop benchmark::benchmark)
target_compile_definitions(quorvane_reports_bench PRIVATE QUORVANE_BENCH_DATA_DIR="${PROJECT_BINARY_DIR}/bench-data")
