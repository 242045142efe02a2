# Money on invoices on the benchmark's shop set: the insurance claims read in
# their one query, a settlement shown in them, an invoice payment and a
# verified bank-app transfer with its payment. TAMVORIA_SHOP_FILE names the set
# (else the small one built here); each run works on a copy in the build folder.
# Run by hand: TAMVORIA_SHOP_FILE=<set> ./app/bench/quorvane_payments_bench
add_executable(quorvane_payments_bench ${CMAKE_CURRENT_LIST_DIR}/payments_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets_bench_main.cpp)
target_include_directories(quorvane_payments_bench PRIVATE ${PROJECT_SOURCE_DIR}/bench)
target_link_libraries(quorvane_payments_bench PRIVATE quorvane tamvoria_bench_shop benchmark::benchmark)
target_compile_definitions(quorvane_payments_bench PRIVATE TAMVORIA_POS_BENCH_DIR="${PROJECT_BINARY_DIR}/bench-data")
