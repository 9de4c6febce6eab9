# Read by CPack for each Windows package: only the zip puts its files in a
# folder of its name.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
endif()
