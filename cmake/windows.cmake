# SPDX-License-Identifier: MIT
# What Soravel.exe adds to the program built from the same sources: its version block and
# icon, Qt's Japanese texts inside the executable, the static Qt's plugins, a flat layout
# for the .zip and the installer beside it. Included by the top-level CMakeLists.txt after
# the targets.
enable_language(RC)
target_sources(soravel PRIVATE app/soravel.rc)
set_target_properties(soravel PROPERTIES OUTPUT_NAME Soravel)
# The alarm sound comes from winmm.
target_link_libraries(soravel_gui PRIVATE winmm)

# Cross-building, the pictures are converted by a build of the picture program for the
# building machine, with its own Qt (Debian's here), unless one is named.
if(CMAKE_CROSSCOMPILING AND NOT SORAVEL_HOST_DRAW_ASSETS)
    include(ExternalProject)
    set(_soravel_host_dir ${CMAKE_BINARY_DIR}/host-draw-assets)
    ExternalProject_Add(soravel_host_draw_assets
        SOURCE_DIR ${PROJECT_SOURCE_DIR}/cmake/host-draw-assets
        BINARY_DIR ${_soravel_host_dir}
        CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DSORAVEL_SOURCE_DIR=${PROJECT_SOURCE_DIR}
        INSTALL_COMMAND ""
        BUILD_ALWAYS ON
        BUILD_BYPRODUCTS ${_soravel_host_dir}/soravel_draw_assets)
    set(SORAVEL_HOST_DRAW_ASSETS ${_soravel_host_dir}/soravel_draw_assets)
endif()

# Windows has no shared folder of Qt translations. The catalog comes from the Qt that is
# used, or from the build machine's Qt when cross-building (a static Qt built without the
# translations module has none).
find_file(SORAVEL_QTBASE_JA qtbase_ja.qm
    PATHS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}" /usr/share/qt6/translations
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT SORAVEL_QTBASE_JA)
    message(FATAL_ERROR "Qt's Japanese texts (qtbase_ja.qm) were not found: on Debian run "
                        "tools/install-deps.sh windows, elsewhere install Qt's translations")
endif()
set_source_files_properties("${SORAVEL_QTBASE_JA}" PROPERTIES QT_RESOURCE_ALIAS qtbase_ja.qm)
qt_add_resources(soravel_gui "qt_translations" PREFIX "/translations"
    FILES "${SORAVEL_QTBASE_JA}")

# A static Qt links its plugins into each program: the program needs the Windows platform
# and its style, but no image format, since it carries its pictures as raw pixels; the tests
# take the offscreen platform and decode the asset files themselves.
get_target_property(_soravel_qt_type Qt6::Core TYPE)
if(_soravel_qt_type STREQUAL STATIC_LIBRARY)
    qt_import_plugins(soravel
        INCLUDE Qt6::QWindowsIntegrationPlugin
        EXCLUDE_BY_TYPE imageformats)
    set(SORAVEL_TEST_PLUGINS Qt6::QOffscreenIntegrationPlugin Qt6::QGifPlugin Qt6::QICOPlugin)
endif()

# The .zip holds the program beside its licence and read-me, with no folders.
set(CMAKE_INSTALL_BINDIR .)
install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES app/windows/README.txt DESTINATION .)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME "Soravel-${PROJECT_VERSION}-win64")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# Beside it, the per-user installer made from the same staged program; both signed when a
# certificate is given (windows-package.cmake says how).
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/windows-package.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/windows-package.cmake)
set(CPACK_SORAVEL_WXS ${PROJECT_SOURCE_DIR}/app/windows/soravel.wxs)
set(CPACK_SORAVEL_ICON ${PROJECT_SOURCE_DIR}/assets/soravel.ico)
# Never to change: Windows Installer knows every version of SORAVEL by it.
set(CPACK_SORAVEL_UPGRADE_CODE 15E791BE-A9AB-48BC-B2B5-25E554850A5A)
