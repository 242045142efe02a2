# The dashboard on the benchmark's shop set: opening it until every figure is
# painted, and a committed sale until the today card, the shift chip and the
# expiry alert are painted again. A program of its own (the screen needs a
# widgets application). TAMVORIA_SHOP_FILE names the set (the small set is
# built without it); each run works on a copy in the build folder.
# Run by hand: ./app/bench/quorvane_dashboard_bench
quorvane_shop_bench(quorvane_dashboard_bench ${CMAKE_CURRENT_LIST_DIR}/dashboard_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_main.cpp)
