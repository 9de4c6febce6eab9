# Run by CPack before it packs each Windows package: the zip goes without the
# thumbnail handler, which works only once the installer has registered it.
if(CPACK_GENERATOR STREQUAL "ZIP")
  file(GLOB_RECURSE handlers "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*pellomar-thumbnails.dll")
  if(handlers)
    file(REMOVE ${handlers})
  endif()
endif()
