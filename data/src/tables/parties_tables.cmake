# Sources of the parties tables; included by data/CMakeLists.txt.
set(TAMVORIA_PARTIES_TABLE_SOURCES
)
