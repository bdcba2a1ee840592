# quillmar_version: the project's version, plus the git revision when built from a checkout.
set(QUILLMAR_VERSION_SOURCE ${CMAKE_BINARY_DIR}/generated/version.cpp)
add_custom_target(quillmar_version_text
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DVERSION=${PROJECT_VERSION}
    -DOUTPUT=${QUILLMAR_VERSION_SOURCE} -P ${CMAKE_CURRENT_LIST_DIR}/write_version.cmake
  BYPRODUCTS ${QUILLMAR_VERSION_SOURCE}
  COMMENT "Version text")
add_library(quillmar_version STATIC ${QUILLMAR_VERSION_SOURCE})
add_dependencies(quillmar_version quillmar_version_text)
target_include_directories(quillmar_version PUBLIC ${CMAKE_SOURCE_DIR}/src)
