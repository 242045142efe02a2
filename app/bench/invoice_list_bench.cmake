# The invoice list's reads on the benchmark's shop set: first page with its
# count, filter changes, a search keystroke, the window after a write, the
# figures and one invoice for its details. TAMVORIA_SHOP_FILE names the set;
# each run works on a copy in the build folder.
# Run by hand: TAMVORIA_SHOP_FILE=<set> ./app/bench/quorvane_invoice_list_bench
quorvane_shop_bench(quorvane_invoice_list_bench ${CMAKE_CURRENT_LIST_DIR}/invoice_list_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/invoice_screen_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_main.cpp)
