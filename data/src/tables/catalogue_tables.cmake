# Sources of the catalogue tables; included by data/CMakeLists.txt.
set(TAMVORIA_CATALOGUE_TABLE_SOURCES
)
