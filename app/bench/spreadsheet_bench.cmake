# The benchmark of the spreadsheet import (20,000 product rows with stock).
# Built with everything else and run by hand, not by the tests.
if(TAMVORIA_BENCHMARKS)
  # The entry (a core application, test-mode folders, a named zone) is the data layer's.
  add_executable(quorvane_spreadsheet_bench ${CMAKE_CURRENT_LIST_DIR}/spreadsheet_import_bench.cpp
    ${PROJECT_SOURCE_DIR}/data/bench/bench_main.cpp)
  target_link_libraries(quorvane_spreadsheet_bench PRIVATE quorvane benchmark::benchmark)
  set_target_properties(quorvane_spreadsheet_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/app/bench)
endif()
