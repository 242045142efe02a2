# The settings screen on a large shop: from building the screen to each pane
# showing its data. A program of its own (the screen needs a widgets
# application). Run by hand: TAMVORIA_SHOP_FILE=<set> ./app/bench/quorvane_settings_bench
add_executable(quorvane_settings_bench ${CMAKE_CURRENT_LIST_DIR}/settings_screen_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets_bench_main.cpp)
target_link_libraries(quorvane_settings_bench PRIVATE quorvane tamvoria_bench_shop benchmark::benchmark)
target_include_directories(quorvane_settings_bench PRIVATE ${PROJECT_SOURCE_DIR}/bench)
target_compile_definitions(quorvane_settings_bench PRIVATE TAMVORIA_BENCH_DATA_DIR="${PROJECT_BINARY_DIR}/bench-data")

# The company settings and cloud section opening, and the package export and
# the database import under the blocking dialog with the UI thread's longest pause.
add_executable(quorvane_settings_data_bench ${CMAKE_CURRENT_LIST_DIR}/settings_data_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets_bench_main.cpp)
target_link_libraries(quorvane_settings_data_bench PRIVATE quorvane tamvoria_bench_shop Qt6::Concurrent benchmark::benchmark)
target_include_directories(quorvane_settings_data_bench PRIVATE ${PROJECT_SOURCE_DIR}/bench)
target_compile_definitions(quorvane_settings_data_bench PRIVATE TAMVORIA_BENCH_DATA_DIR="${PROJECT_BINARY_DIR}/bench-data")
