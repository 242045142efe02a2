# Tests of the ledger_posting services; included by data/tests/CMakeLists.txt.
set(TAMVORIA_LEDGER_POSTING_TESTS
)
