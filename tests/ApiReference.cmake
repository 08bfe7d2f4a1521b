# Builds the API reference as `make docs` does and checks what it gives: the
# HTML pages of the Qt face's classes with their headers' text, and a Qt help
# file that holds them.
#   cmake -DBUILD=<build dir> -P ApiReference.cmake
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target docs RESULT_VARIABLE built OUTPUT_QUIET)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "the docs target failed")
endif()
foreach(page classvy_1_1TabStrip.html classvy_1_1RolloverStrip.html classvy_1_1TVyTransTabV3.html)
  if(NOT EXISTS ${BUILD}/docs/html/${page})
    message(FATAL_ERROR "no page ${page}")
  endif()
endforeach()
file(READ ${BUILD}/docs/html/classvy_1_1TabStrip.html page)
string(FIND "${page}" "insertTab" at)
string(FIND "${page}" "what wins over what" text)
if(at EQUAL -1 OR text EQUAL -1)
  message(FATAL_ERROR "the tab strip's page lacks its members or its header's comments")
endif()
file(SIZE ${BUILD}/docs/vy.qch qch)
file(READ ${BUILD}/docs/vy.qch head LIMIT 16 HEX)
# A Qt help file is an SQLite database.
if(qch LESS 10000 OR NOT head MATCHES "^53514c69746520666f726d6174203300")
  message(FATAL_ERROR "vy.qch is no Qt help file (${qch} bytes)")
endif()
message(STATUS "HTML and vy.qch (${qch} bytes)")
