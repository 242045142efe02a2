# Tests of the parties tables; included by data/tests/CMakeLists.txt.
set(TAMVORIA_PARTIES_TABLE_TESTS
)
