# Tests of the catalogue tables; included by data/tests/CMakeLists.txt.
set(TAMVORIA_CATALOGUE_TABLE_TESTS
)
