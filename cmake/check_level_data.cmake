# ctest: the committed level data must equal, byte for byte, what the build made from the sources.
if(NOT EXISTS "${BUILT}")
  message(FATAL_ERROR "${BUILT} is missing: build the level_data target first")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${BUILT}" "${COMMITTED}" RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "${COMMITTED} is stale: it differs from what ${SOURCES} builds to.\n"
    "Refresh it and commit it:\n  \"${TOOL}\" levels build \"${SOURCES}\" \"${COMMITTED}\"")
endif()
