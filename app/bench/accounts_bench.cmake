# The books screens on the shop set, through a read-only handle: the first rows
# of the cash account's statement per period (running handle and new handle),
# the whole year for the workbook, the whole statement exported as one, the
# chart's balances, the journal lists, an entry's detail and the rates. Run by hand: ./app/bench/quorvane_accounts_bench
quorvane_shop_bench(quorvane_accounts_bench ${CMAKE_CURRENT_LIST_DIR}/accounts_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_main.cpp)
