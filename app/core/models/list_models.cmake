# The shared list models of the screens: keyed rows, their filter, and the
# lists that follow the database row by row or page through it.
set(QUORVANE_LIST_MODEL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/filtered_list_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/followed_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keyed_list_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paged_list.cpp
)
