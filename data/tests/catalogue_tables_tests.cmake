# Tests of the catalogue tables; included by data/tests/CMakeLists.txt.
set(TAMVORIA_CATALOGUE_TABLE_TESTS
  catalogue_tables_schema_test.cpp
  catalogue_tables_db_test.cpp
)
