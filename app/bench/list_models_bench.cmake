# The shared list models at the size of a supermarket's catalogue: the first
# rows of a followed list, a one-row change applied, a new row placed, a search
# keystroke painted, and a paged list's first page. A program of its own (the
# table needs a widgets application). Run by hand: ./app/bench/quorvane_list_bench
add_executable(quorvane_list_bench ${CMAKE_CURRENT_LIST_DIR}/list_models_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets_bench_main.cpp)
target_link_libraries(quorvane_list_bench PRIVATE quorvane benchmark::benchmark)
