# Sources of the ledger_posting services; included by data/CMakeLists.txt.
set(TAMVORIA_LEDGER_POSTING_SOURCES
)
