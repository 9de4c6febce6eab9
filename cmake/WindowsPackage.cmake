# The Windows packages, made with Debian's tools by `cpack` in the build
# folder: a per-user installer from NSIS (makensis, from the template in
# resources/windows/installer) and a portable zip. The installed layout is
# flat, the programs beside their LICENSE and README, as a Windows program's
# folder is.
set(PELLOMAR_PACKAGE_DOCS ${CMAKE_BINARY_DIR}/package-docs)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PELLOMAR_PACKAGE_DOCS}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/resources/windows/installer/README.txt ${PELLOMAR_PACKAGE_DOCS}/README.txt
  @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PELLOMAR_PACKAGE_DOCS}/LICENSE.txt ${PELLOMAR_PACKAGE_DOCS}/README.txt DESTINATION .)

set(CPACK_PACKAGE_NAME Pellomar)
set(CPACK_PACKAGE_VENDOR "Pellomar developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Pellomar)
set(CPACK_PACKAGE_FILE_NAME pellomar-${PROJECT_VERSION}-windows-x64)
set(CPACK_RESOURCE_FILE_LICENSE ${PELLOMAR_PACKAGE_DOCS}/LICENSE.txt)
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
# The zip holds its files in a folder of its name; the installer's files go
# straight into the installation folder.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/WindowsPackageOptions.cmake)
set(CPACK_NSIS_EXECUTABLE makensis)
set(CPACK_MODULE_PATH ${PROJECT_SOURCE_DIR}/resources/windows/installer)
set(CPACK_PELLOMAR_INSTALLER_ICON ${PROJECT_SOURCE_DIR}/resources/windows/pellomar.ico)
# The thumbnail handler needs the installer's registration: the portable
# zip holds the two programs and their documents only.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/WindowsZipContents.cmake)
include(CPack)
