# The end-to-end test needs the demo program.
if(TARGET vydemo)
  add_subdirectory(${CMAKE_CURRENT_SOURCE_DIR}/e2e ${CMAKE_CURRENT_BINARY_DIR}/e2e)
endif()
