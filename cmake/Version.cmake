# The one version: project(VERSION) reaches the version resource, the manifest and every text
# that shows it through a generated header and manifest (include folder: lanxi_version).
set(LANXI_VERSION_MAJOR ${PROJECT_VERSION_MAJOR})
set(LANXI_VERSION_MINOR 0)
set(LANXI_VERSION_PATCH 0)
if(NOT PROJECT_VERSION_MINOR STREQUAL "")
  set(LANXI_VERSION_MINOR ${PROJECT_VERSION_MINOR})
endif()
if(NOT PROJECT_VERSION_PATCH STREQUAL "")
  set(LANXI_VERSION_PATCH ${PROJECT_VERSION_PATCH})
endif()
set(LANXI_VERSION ${LANXI_VERSION_MAJOR}.${LANXI_VERSION_MINOR}.${LANXI_VERSION_PATCH})
set(LANXI_VERSION_QUAD ${LANXI_VERSION}.0)

set(LANXI_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/resources/lanxi_version.h.in
               ${LANXI_GENERATED_DIR}/lanxi_version.h @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/resources/lanxi.manifest.in
               ${LANXI_GENERATED_DIR}/lanxi.manifest @ONLY)
add_library(lanxi_version INTERFACE)
target_include_directories(lanxi_version INTERFACE ${LANXI_GENERATED_DIR})
