# Level data: the protoc-generated types of the wire schema (tools, fixtures, benchmark), and
# the starter level set built into assets/Resources by the tools.
add_library(level_data_proto STATIC ${CMAKE_SOURCE_DIR}/puzzle/data/level_data.proto)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/generated)
protobuf_generate(TARGET level_data_proto LANGUAGE cpp
  IMPORT_DIRS ${CMAKE_SOURCE_DIR}
  PROTOC_OUT_DIR ${CMAKE_BINARY_DIR}/generated)
target_include_directories(level_data_proto PUBLIC ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(level_data_proto PUBLIC protobuf::libprotobuf)
target_link_libraries(game PUBLIC level_data_proto)
