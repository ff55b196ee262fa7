# SPDX-License-Identifier: MIT
# What a static Qt asks of the Windows programs built from the same sources: its plugins.
# Included by the top-level CMakeLists.txt after the rooms; Soravel.exe's version block is
# app/'s, Qt's Japanese texts ui/'s, and the .zip and the installer cmake/package.cmake's.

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
