# The benchmark of the provider container: a sale followed to the refreshed
# dashboard figures over 50,000 products and 200,000 invoices. The history is
# written once into the build folder and copied for each run.
set(QUORVANE_PROVIDER_BENCH
  ${CMAKE_CURRENT_LIST_DIR}/provider_refresh_bench.cpp
)
set_source_files_properties(${QUORVANE_PROVIDER_BENCH} PROPERTIES
  COMPILE_DEFINITIONS "TAMVORIA_BENCH_CACHE_DIR=\"${PROJECT_BINARY_DIR}/bench-data\"")
