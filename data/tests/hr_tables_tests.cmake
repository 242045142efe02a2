# Tests of the hr tables; included by data/tests/CMakeLists.txt.
set(TAMVORIA_HR_TABLE_TESTS
  hr_tables_test.cpp
)
