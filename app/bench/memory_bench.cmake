# The program's memory on the shop set: the root view signed in, the dashboard,
# then the counter, the products and the invoices in tabs, the resident size at
# each step and the peak. TAMVORIA_SHOP_FILE names the set (the small set is
# built without it); the run works on a copy in the build folder. One iteration
# a process. Run by hand: ./app/bench/quorvane_memory_bench
quorvane_shop_bench(quorvane_memory_bench ${CMAKE_CURRENT_LIST_DIR}/shop_memory_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets_bench_main.cpp)
