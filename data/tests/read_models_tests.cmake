# Tests of the read models; included by data/tests/CMakeLists.txt.
set(TAMVORIA_READ_MODELS_TESTS
  dashboard_service_test.cpp
  daily_summary_service_test.cpp
  global_search_test.cpp
  global_search_kept_test.cpp
  global_search_read_ahead_test.cpp
  search_texts_test.cpp
)
