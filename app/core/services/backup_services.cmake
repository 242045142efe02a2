# Sources of local backups and data packages: the backup service and its trace
# log, the pending restore at start-up, the encrypted backup format, and the
# data package export and import, with their file and crypto helpers.
set(QUORVANE_BACKUP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/auto_backup_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/backup_encryption_service.cpp
  ${CMAKE_CURRENT_LIST_DIR}/backup_leftovers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/backup_service.cpp
  ${CMAKE_CURRENT_LIST_DIR}/backup_trace_service.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data_transfer_import.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data_package_stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data_transfer_rows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data_transfer_service.cpp
  ${CMAKE_CURRENT_LIST_DIR}/database_file_copy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fortuna_generator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pending_database_restore_service.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../utils/file_replace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../utils/gzip_codec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../utils/private_temp_folder.cpp
)
