# SPDX-License-Identifier: MIT
# Toolchain of the "windows" preset: MinGW-w64 and the static Qt that tools/build-qt-windows
# builds. Qt's own toolchain file adds its prefix to the search roots, names Debian's Qt as
# the host Qt and loads the compiler settings that Qt was built with.
include("${CMAKE_CURRENT_LIST_DIR}/windows-qt.cmake")
if(SORAVEL_WINDOWS_SETUP_ERROR)
    # The project's first lines report what is missing.
    include("${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake")
else()
    include("${SORAVEL_QT_WINDOWS_PREFIX}/lib/cmake/Qt6/qt.toolchain.cmake")
endif()
