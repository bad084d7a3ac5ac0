# cmake -DCPACK=... -DCONFIG=CPackConfig.cmake -DDIR=folder -DFILE=expected.deb -P make_deb.cmake
# A package from an earlier run must not stand in for this one.
file(REMOVE_RECURSE ${DIR})
execute_process(COMMAND ${CPACK} --config ${CONFIG} -G DEB -B ${DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed")
endif()
if(NOT EXISTS ${FILE})
  file(GLOB made ${DIR}/*.deb)
  message(FATAL_ERROR "cpack made ${made}, not ${FILE}")
endif()
