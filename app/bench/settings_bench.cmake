# The settings screen on a large shop: from building the screen to each pane
# showing its data. A program of its own (the screen needs a widgets
# application). Run by hand: TAMVORIA_SHOP_FILE=<set> ./app/bench/quorvane_settings_bench
quorvane_shop_bench(quorvane_settings_bench ${CMAKE_CURRENT_LIST_DIR}/settings_screen_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets_bench_main.cpp)

# The company settings and cloud section opening, and the package export and
# the database import under the blocking dialog with the UI thread's longest pause.
quorvane_shop_bench(quorvane_settings_data_bench ${CMAKE_CURRENT_LIST_DIR}/settings_data_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets_bench_main.cpp)
target_link_libraries(quorvane_settings_data_bench PRIVATE Qt6::Concurrent)
