# Tests of the catalogue and stock services; included by data/tests/CMakeLists.txt.
set(TAMVORIA_CATALOGUE_SERVICE_TESTS
  product_records_test.cpp
)
