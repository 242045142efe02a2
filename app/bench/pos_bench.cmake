# The counter's sale from the completion button to the success dialog, on a
# generated shop (TAMVORIA_SHOP_FILE, else the small set built here). A program
# of its own: the sheet needs a widgets application. Run by hand:
# ./app/bench/quorvane_pos_bench
add_executable(quorvane_pos_bench ${CMAKE_CURRENT_LIST_DIR}/pos_sale_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets_bench_main.cpp)
target_include_directories(quorvane_pos_bench PRIVATE ${PROJECT_SOURCE_DIR}/bench)
target_link_libraries(quorvane_pos_bench PRIVATE quorvane tamvoria_bench_shop benchmark::benchmark)
target_compile_definitions(quorvane_pos_bench PRIVATE TAMVORIA_POS_BENCH_DIR="${PROJECT_BINARY_DIR}/bench-data")
# The counter screen with its scanner, search and arrows, on the same set:
# ./app/bench/quorvane_counter_bench
add_executable(quorvane_counter_bench ${CMAKE_CURRENT_LIST_DIR}/pos_counter_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets_bench_main.cpp)
target_include_directories(quorvane_counter_bench PRIVATE ${PROJECT_SOURCE_DIR}/bench)
target_link_libraries(quorvane_counter_bench PRIVATE quorvane tamvoria_bench_shop Qt6::Test benchmark::benchmark)
target_compile_definitions(quorvane_counter_bench PRIVATE TAMVORIA_POS_BENCH_DIR="${PROJECT_BINARY_DIR}/bench-data")
# The counter's sale with the dashboard, the products list and the invoices list
# scrolled to its end in tabs behind it:
# ./app/bench/quorvane_counter_list_bench
add_executable(quorvane_counter_list_bench ${CMAKE_CURRENT_LIST_DIR}/pos_sale_beside_list_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets_bench_main.cpp)
target_include_directories(quorvane_counter_list_bench PRIVATE ${PROJECT_SOURCE_DIR}/bench)
target_link_libraries(quorvane_counter_list_bench PRIVATE quorvane tamvoria_bench_shop benchmark::benchmark)
target_compile_definitions(quorvane_counter_list_bench PRIVATE TAMVORIA_POS_BENCH_DIR="${PROJECT_BINARY_DIR}/bench-data")
