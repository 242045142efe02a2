# Tests of the posted totals a database handle keeps; included by data/tests/CMakeLists.txt.
set(TAMVORIA_POSTED_TOTALS_TESTS
  exact_sum_test.cpp
  posted_totals_test.cpp
)
