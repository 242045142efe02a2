# Sources of the parts the main shell and the screens' desktop forms share:
# the desktop toolbar, status bar and data table, the global search dialog,
# the scanner dialog, the commit number field and the cloud badge.
set(QUORVANE_SHELL_PART_SOURCES
  ${PROJECT_SOURCE_DIR}/app/core/widgets/cloud_sync_badge.cpp
  ${PROJECT_SOURCE_DIR}/app/core/widgets/desktop_data_widgets.cpp
  ${PROJECT_SOURCE_DIR}/app/core/widgets/desktop_usb_scanner_dialog.cpp
  ${PROJECT_SOURCE_DIR}/app/core/widgets/desktop_widgets.cpp
  ${PROJECT_SOURCE_DIR}/app/core/widgets/pill_painter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/common/commit_number_field.cpp
  ${CMAKE_CURRENT_LIST_DIR}/search/global_search_dialog.cpp
)
