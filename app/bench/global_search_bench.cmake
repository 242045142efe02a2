# The global search dialog from the end of the typing pause to the painted
# results, on the data layer's big search company. A program of its own: the
# dialog needs a widgets application. Run by hand: ./app/bench/quorvane_search_bench
add_executable(quorvane_search_bench ${CMAKE_CURRENT_LIST_DIR}/global_search_dialog_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets_bench_main.cpp)
target_include_directories(quorvane_search_bench PRIVATE ${PROJECT_SOURCE_DIR}/data/bench)
target_link_libraries(quorvane_search_bench PRIVATE quorvane benchmark::benchmark)
