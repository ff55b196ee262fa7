# SPDX-License-Identifier: MIT
# Where tools/build-qt-windows puts the static Qt for Windows, by the same rule: the user's
# cache, keyed by the Qt version and the SHA-256 of the configure flags. SORAVEL_QT_WINDOWS
# in the environment names another prefix instead (a Qt built some other way).
#
# Sets SORAVEL_QT_WINDOWS_PREFIX, and SORAVEL_WINDOWS_SETUP_ERROR to one line naming the
# command to run when the compiler or that Qt is missing; empty when all is there.
set(SORAVEL_QT_WINDOWS_VERSION 6.4.2)
file(SHA256 "${CMAKE_CURRENT_LIST_DIR}/../tools/qt-windows.flags" _soravel_flags_key)
string(SUBSTRING "${_soravel_flags_key}" 0 12 _soravel_flags_key)
if(NOT "$ENV{SORAVEL_QT_WINDOWS}" STREQUAL "")
    set(SORAVEL_QT_WINDOWS_PREFIX "$ENV{SORAVEL_QT_WINDOWS}")
    set(_soravel_own_build FALSE)
else()
    if(NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
        set(_soravel_cache "$ENV{XDG_CACHE_HOME}")
    else()
        set(_soravel_cache "$ENV{HOME}/.cache")
    endif()
    set(SORAVEL_QT_WINDOWS_PREFIX
        "${_soravel_cache}/soravel/qt-${SORAVEL_QT_WINDOWS_VERSION}-win64-${_soravel_flags_key}")
    set(_soravel_own_build TRUE)
endif()

set(SORAVEL_WINDOWS_SETUP_ERROR "")
set(_soravel_qt_version_file "${SORAVEL_QT_WINDOWS_PREFIX}/lib/cmake/Qt6/Qt6ConfigVersionImpl.cmake")
find_program(_soravel_mingw_cxx x86_64-w64-mingw32-g++-posix NO_CACHE)
if(NOT _soravel_mingw_cxx)
    set(SORAVEL_WINDOWS_SETUP_ERROR
        "MinGW-w64 (x86_64-w64-mingw32-g++-posix) is not installed: run tools/install-deps.sh windows")
elseif(NOT EXISTS "${_soravel_qt_version_file}"
       OR (_soravel_own_build AND NOT EXISTS "${SORAVEL_QT_WINDOWS_PREFIX}/.soravel-complete"))
    set(SORAVEL_WINDOWS_SETUP_ERROR
        "No Qt ${SORAVEL_QT_WINDOWS_VERSION} for Windows in ${SORAVEL_QT_WINDOWS_PREFIX}: run tools/build-qt-windows")
else()
    file(STRINGS "${_soravel_qt_version_file}" _soravel_qt_version
         REGEX "^set\\(PACKAGE_VERSION \"[0-9.]+\"\\)$")
    string(REGEX REPLACE ".*\"([0-9.]+)\".*" "\\1" _soravel_qt_version "${_soravel_qt_version}")
    if(NOT _soravel_qt_version STREQUAL SORAVEL_QT_WINDOWS_VERSION)
        set(SORAVEL_WINDOWS_SETUP_ERROR
            "${SORAVEL_QT_WINDOWS_PREFIX} holds Qt ${_soravel_qt_version}, not ${SORAVEL_QT_WINDOWS_VERSION}: run tools/build-qt-windows")
    elseif(NOT EXISTS /usr/lib/x86_64-linux-gnu/cmake/Qt6/Qt6Config.cmake)
        set(SORAVEL_WINDOWS_SETUP_ERROR
            "Debian's Qt, whose moc, uic and rcc the cross build uses, is not installed: run tools/install-deps.sh windows")
    endif()
endif()
