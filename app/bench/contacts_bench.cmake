# The contacts and debts screens on the benchmark's shop set: the contacts list
# opened and following a sale, the debts screen's first page and a sale at its
# top, a busy customer's statement, and the receivables report. A program of
# its own (the screens need a widgets application); each run works on a copy
# of the set in the build folder. Run by hand: ./app/bench/quorvane_contacts_bench
quorvane_shop_bench(quorvane_contacts_bench ${CMAKE_CURRENT_LIST_DIR}/contacts_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_main.cpp)
