# Tests of the shared pieces screens stand on: the UI-thread database check,
# the floating message, chips, the date picker seam and the followed lists.
set(QUORVANE_FOUNDATION_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/ui_thread_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_thread_check_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shared_widgets_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pages_and_segments_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/list_models_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/followed_lists_test.cpp
)
