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

# The starter level set: assets/levels/*.json -> assets/Resources/Data.Root.MASTER.bin. The
# resource is committed too, so the game runs from a fresh checkout; the build keeps it in step
# with its sources (the tool writes the same bytes for the same sources).
file(GLOB PP_LEVEL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/levels/*.json)
set(PP_LEVEL_DATA ${CMAKE_SOURCE_DIR}/assets/Resources/Data.Root.MASTER.bin)
add_custom_command(OUTPUT ${PP_LEVEL_DATA}
  COMMAND pipepuzzle-tools levels build ${CMAKE_SOURCE_DIR}/assets/levels ${PP_LEVEL_DATA}
  DEPENDS pipepuzzle-tools ${PP_LEVEL_SOURCES}
  COMMENT "Building the level data from assets/levels"
  VERBATIM)
add_custom_target(level_data ALL DEPENDS ${PP_LEVEL_DATA})
# The game target is made later (app/); the game is never built without its level data.
cmake_language(DEFER CALL add_dependencies pipepuzzle level_data)
