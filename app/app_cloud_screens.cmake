# Sources of the cloud and viewer screens: the restore from the cloud, the
# viewer pairing and banner, and the dialogs and exit they share.
set(QUORVANE_CLOUD_SCREEN_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/presentation/widgets/common/app_dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/presentation/widgets/settings/cloud_restore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/presentation/widgets/viewer/viewer_widgets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main/startup_services.cpp
)
