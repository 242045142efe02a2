# Tests of the read models; included by data/tests/CMakeLists.txt.
set(TAMVORIA_READ_MODELS_TESTS
)
