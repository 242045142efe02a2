# The cash account's whole ledger exported as a workbook from its statement
# screen in the program's own window: the first export after the program
# starts, and again once it has settled. A program of its own (the window
# needs a widgets application). Run by hand:
# TAMVORIA_SHOP_FILE=<set> ./app/bench/quorvane_statement_export_bench
quorvane_shop_bench(quorvane_statement_export_bench ${CMAKE_CURRENT_LIST_DIR}/statement_export_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets_bench_main.cpp)
