# pellomar_add_windows_resources(TARGET [DESCRIPTION TEXT] [MANIFEST] [STRINGS]):
# gives the Windows program or DLL TARGET its resources, each kind asked
# for by its own word:
#   DESCRIPTION TEXT  the icon and the version resource, TEXT being the
#                     file's description; its type (program or DLL) and file
#                     name are the target's
#   MANIFEST          the programs' manifest (common controls 6, asInvoker,
#                     per-monitor DPI awareness), which MSVC merges from the
#                     manifest itself and other toolchains take from a
#                     resource script
#   STRINGS           the translations as string tables, made from the same
#                     .ts files as the Qt translations (tools/ts2rc)
# The manifest and the version resource carry the project's version.
set(PELLOMAR_WINDOWS_RESOURCES ${PROJECT_SOURCE_DIR}/resources/windows)
set(PELLOMAR_WINDOWS_BINARY ${PROJECT_BINARY_DIR}/resources/windows)

function(pellomar_add_windows_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "MANIFEST;STRINGS" "DESCRIPTION" "")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "pellomar_add_windows_resources: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(arg_DESCRIPTION)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      set(PELLOMAR_RC_FILETYPE VFT_APP)
    else()
      set(PELLOMAR_RC_FILETYPE VFT_DLL)
    endif()
    set(PELLOMAR_RC_NAME ${target})
    set(PELLOMAR_RC_DESCRIPTION ${arg_DESCRIPTION})
    set(PELLOMAR_ICON ${PELLOMAR_WINDOWS_RESOURCES}/pellomar.ico)
    string(REPLACE "." ", " PELLOMAR_VERSION_NUMBERS "${PROJECT_VERSION}")
    # The file name is the target's own, which only generation knows.
    set(rc ${PELLOMAR_WINDOWS_BINARY}/${target}.rc)
    configure_file(${PELLOMAR_WINDOWS_RESOURCES}/pellomar.rc.in ${rc}.in @ONLY)
    file(GENERATE OUTPUT ${rc} INPUT ${rc}.in)
    target_sources(${target} PRIVATE ${rc})
    set_source_files_properties(${rc} TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS ${PELLOMAR_ICON})
  endif()

  if(arg_MANIFEST)
    set(PELLOMAR_MANIFEST ${PELLOMAR_WINDOWS_BINARY}/pellomar.manifest)
    configure_file(${PELLOMAR_WINDOWS_RESOURCES}/pellomar.manifest.in ${PELLOMAR_MANIFEST} @ONLY)
    if(MSVC)
      target_sources(${target} PRIVATE ${PELLOMAR_MANIFEST})
    else()
      set(rc ${PELLOMAR_WINDOWS_BINARY}/manifest.rc)
      configure_file(${PELLOMAR_WINDOWS_RESOURCES}/manifest.rc.in ${rc} @ONLY)
      target_sources(${target} PRIVATE ${rc})
      set_source_files_properties(${rc} TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS ${PELLOMAR_MANIFEST})
    endif()
  endif()

  if(arg_STRINGS)
    # Made once, by the target pellomar_windows_strings, for every program
    # that carries them.
    set(strings ${PELLOMAR_WINDOWS_BINARY}/strings.rc)
    if(NOT TARGET pellomar_windows_strings)
      find_package(Python3 REQUIRED COMPONENTS Interpreter)
      add_custom_command(OUTPUT ${strings}
        COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/ts2rc/ts2rc.py ${strings} ${PELLOMAR_TS_FILES}
        DEPENDS ${PROJECT_SOURCE_DIR}/tools/ts2rc/ts2rc.py ${PELLOMAR_TS_FILES}
        COMMENT "Windows string tables from the translations")
      add_custom_target(pellomar_windows_strings DEPENDS ${strings})
    endif()
    target_sources(${target} PRIVATE ${strings})
    add_dependencies(${target} pellomar_windows_strings)
  endif()
endfunction()
