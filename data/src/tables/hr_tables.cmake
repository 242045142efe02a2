# Sources of the hr tables; included by data/CMakeLists.txt.
set(TAMVORIA_HR_TABLE_SOURCES
)
