# Sources of the ledger tables; included by data/CMakeLists.txt.
set(TAMVORIA_LEDGER_TABLE_SOURCES
)
