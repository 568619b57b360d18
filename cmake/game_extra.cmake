# Generated code and data steps of the game library; one include per feature keeps edits apart.
include(${CMAKE_CURRENT_LIST_DIR}/level_data.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/pch.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/sync_protocol.cmake)
