# The invoice form on a generated shop (TAMVORIA_SHOP_FILE, else the small set
# built here): a search keystroke painted over 50,000 products and 20,000
# contacts, a quantity keystroke in a 300-line invoice, and a 60-line draft
# opened. A program of its own (the form needs a widgets application). Run by
# hand: ./app/bench/quorvane_invoice_bench
add_executable(quorvane_invoice_bench ${CMAKE_CURRENT_LIST_DIR}/invoice_form_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets_bench_main.cpp)
target_include_directories(quorvane_invoice_bench PRIVATE ${PROJECT_SOURCE_DIR}/bench)
target_link_libraries(quorvane_invoice_bench PRIVATE quorvane tamvoria_bench_shop benchmark::benchmark)
target_compile_definitions(quorvane_invoice_bench PRIVATE TAMVORIA_INVOICE_BENCH_DIR="${PROJECT_BINARY_DIR}/bench-data")
