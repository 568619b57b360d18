# The sync gateway's FlatBuffers schema: flatc writes its C++ header into the build tree.
find_package(FlatBuffers REQUIRED)
set(PP_SYNC_SCHEMA ${CMAKE_SOURCE_DIR}/playerdata/sync/sync_protocol.fbs)
set(PP_SYNC_GENERATED ${CMAKE_BINARY_DIR}/generated/playerdata/sync/sync_protocol_generated.h)
add_custom_command(OUTPUT ${PP_SYNC_GENERATED}
  COMMAND flatbuffers::flatc --cpp --scoped-enums --no-warnings -o ${CMAKE_BINARY_DIR}/generated/playerdata/sync
    ${PP_SYNC_SCHEMA}
  DEPENDS ${PP_SYNC_SCHEMA}
  COMMENT "Generating the sync gateway's FlatBuffers types"
  VERBATIM)
add_custom_target(sync_protocol DEPENDS ${PP_SYNC_GENERATED})
add_dependencies(game sync_protocol)
target_link_libraries(game PUBLIC flatbuffers::flatbuffers)
