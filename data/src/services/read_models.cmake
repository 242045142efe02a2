# Sources of the read models (dashboard figures, daily summary, global search);
# included by data/CMakeLists.txt.
set(TAMVORIA_READ_MODELS_SOURCES
  src/services/dashboard_service.cpp
  src/services/daily_summary_service.cpp
  src/services/global_search.cpp
  src/services/global_search_records.cpp
  src/services/search_texts.cpp
  src/services/global_search_build.cpp
)
