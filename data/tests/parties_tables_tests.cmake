# Tests of the parties tables; included by data/tests/CMakeLists.txt.
set(TAMVORIA_PARTIES_TABLE_TESTS
  parties_tables_test.cpp
  parties_rules_test.cpp
  parties_queries_test.cpp
)
