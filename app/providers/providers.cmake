# Sources of the provider container: the machinery (nodes, kinds, jobs) and the
# providers of the core graph, lists, reports and start-up values.
set(QUORVANE_PROVIDER_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/provider_container.cpp
  ${CMAKE_CURRENT_LIST_DIR}/providers.cpp
)
