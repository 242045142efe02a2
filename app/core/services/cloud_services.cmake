# Sources of the cloud and viewer services: the REST client and its HTTP/1.1
# exchange, the credentials and the private backup password over the secure
# store, the cloud facade, the synchroniser, viewer mode, the day's summary and
# messaging links.
set(QUORVANE_CLOUD_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cloud_api_client.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cloud_auto_backup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cloud_credentials_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cloud_secrets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cloud_sync_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cloud_temp_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http_answer_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http_exchange.cpp
  ${CMAKE_CURRENT_LIST_DIR}/monitoring_summary_service.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sharing_service.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tamvoria_cloud_service.cpp
  ${CMAKE_CURRENT_LIST_DIR}/viewer_service.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../config/cloud_config.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../platform/keychain_secure_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../platform/memory_secure_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../platform/qt_share_platform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../widgets/share_options_sheet.cpp
)

# The cloud service's HTTPS origin is a build setting, not a literal in the client.
set(TAMVORIA_CLOUD_ORIGIN "https://cloud.tamvoria.app" CACHE STRING "HTTPS origin of the maker's cloud service")
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/../config/cloud_config.cpp PROPERTIES
  COMPILE_DEFINITIONS "TAMVORIA_CLOUD_ORIGIN=\"${TAMVORIA_CLOUD_ORIGIN}\""
  SKIP_UNITY_BUILD_INCLUSION ON)
