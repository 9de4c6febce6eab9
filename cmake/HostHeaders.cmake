# pellomar_host_headers(TARGET HEADER FOLDER): makes TARGET an interface
# library of a header-only library installed for the host, for a cross build.
# HEADER is one of its headers (relative to the host's include folder),
# FOLDER the folder of headers it needs; the folder is copied into the build
# tree, so that no other host header is ever on the include path.
function(pellomar_host_headers target header folder)
  find_path(PELLOMAR_HOST_INCLUDE_${folder} ${header} PATHS /usr/include /usr/local/include
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT PELLOMAR_HOST_INCLUDE_${folder})
    message(FATAL_ERROR "${header} not found on the host (Debian: its -dev package)")
  endif()
  set(copy ${CMAKE_BINARY_DIR}/host-headers/${folder})
  file(COPY ${PELLOMAR_HOST_INCLUDE_${folder}}/${folder} DESTINATION ${copy})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${copy})
endfunction()
