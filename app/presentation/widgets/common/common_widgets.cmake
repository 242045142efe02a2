# The shared pieces every screen may use: chips, the calendar dialogs behind
# the date picker seam, and the seam's provider.
set(QUORVANE_COMMON_WIDGET_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/busy_button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chip_group.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen_layouts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/segmented_control.cpp
  ${CMAKE_CURRENT_LIST_DIR}/swipe_pages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/date_picker_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document_progress_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/waiting_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../../providers/platform_providers.cpp
)
