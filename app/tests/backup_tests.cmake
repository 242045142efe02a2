# Tests of local backups, the trace log, the pending restore, the encrypted
# backup format and data packages.
set(QUORVANE_BACKUP_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/private_temp_folder_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data_transfer_import_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/company_move_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data_package_stream_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data_transfer_export_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pending_database_restore_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/live_copies_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kept_posted_sums_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/backup_service_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/auto_backup_run_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/backup_encryption_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/backup_trace_service_test.cpp
)
