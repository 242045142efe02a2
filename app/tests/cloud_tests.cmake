# Tests of the cloud and viewer services against a local HTTP peer, of the
# day's summary and of the messaging links.
set(QUORVANE_CLOUD_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/cloud_test_server.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cloud_api_client_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cloud_hostile_peer_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http_answer_reader_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cloud_credentials_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tamvoria_cloud_service_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cloud_sync_manager_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/future_coro_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/viewer_service_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/monitoring_summary_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sharing_service_test.cpp
)
# The cloud restore and viewer screens, and the start-up's cloud services.
list(APPEND QUORVANE_CLOUD_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/cloud_screens_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cloud_startup_test.cpp
)
