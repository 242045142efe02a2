# The payroll run sheet of a 200-employee company: opening it, a typed amount
# until its row follows, and the run's payslips (alone, and from the sheet with
# the UI thread's longest pause). A program of its own: the sheet needs a
# widgets application. Run by hand: ./app/bench/quorvane_payroll_bench
add_executable(quorvane_payroll_bench ${CMAKE_CURRENT_LIST_DIR}/payroll_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets_bench_main.cpp)
target_link_libraries(quorvane_payroll_bench PRIVATE quorvane tamvoria_bench_shop benchmark::benchmark)
target_include_directories(quorvane_payroll_bench PRIVATE ${PROJECT_SOURCE_DIR}/bench)
target_compile_definitions(quorvane_payroll_bench PRIVATE
  TAMVORIA_PAYROLL_BENCH_DIR="${PROJECT_BINARY_DIR}/bench-data")
