# Level data: the protoc-generated types of the wire schema (tools, fixtures, benchmark), and
# the shipped level set built by the tools into the build folder.
add_library(level_data_proto STATIC ${CMAKE_SOURCE_DIR}/puzzle/data/level_data.proto)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/generated)
protobuf_generate(TARGET level_data_proto LANGUAGE cpp
  IMPORT_DIRS ${CMAKE_SOURCE_DIR}
  PROTOC_OUT_DIR ${CMAKE_BINARY_DIR}/generated)
target_include_directories(level_data_proto PUBLIC ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(level_data_proto PUBLIC protobuf::libprotobuf)
target_link_libraries(game PUBLIC level_data_proto)

# The shipped level set: the data folder assets/levels (data set "MASTER": packs file, package
# files, wall sets) -> levels/Data.Root.MASTER.bin in the build folder.
# The build never writes into the sources: the game reads the committed copy in assets/Resources,
# so it runs from a fresh checkout, and a test fails when that copy is stale.
file(GLOB_RECURSE PP_LEVEL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/levels/*.txt)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/levels)
set(PP_LEVEL_DATA ${CMAKE_BINARY_DIR}/levels/Data.Root.MASTER.bin)
add_custom_command(OUTPUT ${PP_LEVEL_DATA}
  COMMAND pipepuzzle-tools levels build ${CMAKE_SOURCE_DIR}/assets/levels ${PP_LEVEL_DATA}
  DEPENDS pipepuzzle-tools ${PP_LEVEL_SOURCES}
  COMMENT "Building the level data from assets/levels"
  VERBATIM)
add_custom_target(level_data ALL DEPENDS ${PP_LEVEL_DATA})
add_test(NAME level_data_committed
  COMMAND ${CMAKE_COMMAND} -DBUILT=${PP_LEVEL_DATA}
    -DCOMMITTED=${CMAKE_SOURCE_DIR}/assets/Resources/Data.Root.MASTER.bin
    -DTOOL=$<TARGET_FILE:pipepuzzle-tools> -DSOURCES=${CMAKE_SOURCE_DIR}/assets/levels
    -P ${CMAKE_CURRENT_LIST_DIR}/check_level_data.cmake)
