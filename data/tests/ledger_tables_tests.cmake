# Tests of the ledger tables; included by data/tests/CMakeLists.txt.
set(TAMVORIA_LEDGER_TABLE_TESTS
  ledger_readers_test.cpp
  ledger_tables_test.cpp
)
