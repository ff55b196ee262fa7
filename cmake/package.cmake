# SPDX-License-Identifier: MIT
# What `cmake --install` puts where and what `cpack` makes of it: on the Linux desktops the
# program, its desktop entry, icons, manual pages and changelog in a .deb; on Windows a .zip
# and, beside it, the per-user installer. Included by the top-level CMakeLists.txt after the
# rooms.
if(WIN32)
    # The .zip holds the program beside its licence and read-me, with no folders.
    set(CMAKE_INSTALL_BINDIR .)
    install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
    # Windows' line ends, which Notepad needs before Windows 10 1809.
    configure_file(app/windows/README.txt.in README.txt @ONLY NEWLINE_STYLE CRLF)
    install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION .)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME "Soravel-${PROJECT_VERSION}-win64")
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
    # Beside it, the per-user installer made from the same staged program; both signed when a
    # certificate is given (windows-package.cmake says how).
    set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package-checks.cmake
        ${CMAKE_CURRENT_LIST_DIR}/windows-package.cmake)
    set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/windows-package.cmake)
    set(CPACK_SORAVEL_WXS ${PROJECT_SOURCE_DIR}/app/windows/soravel.wxs)
    set(CPACK_SORAVEL_ICON ${PROJECT_SOURCE_DIR}/assets/soravel.ico)
    # Never to change: Windows Installer knows every version of SORAVEL by it.
    set(CPACK_SORAVEL_UPGRADE_CODE 15E791BE-A9AB-48BC-B2B5-25E554850A5A)
endif()

include(GNUInstallDirs)
install(TARGETS soravel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(UNIX AND NOT APPLE)
    set(SORAVEL_APP_ID org.soravel.Soravel)
    install(FILES app/desktop/${SORAVEL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES app/desktop/${SORAVEL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    foreach(size 32 48 64 128 256)
        install(FILES assets/icons/soravel-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME soravel.png)
    endforeach()
    install(FILES assets/icons/soravel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

    # Debian keeps manual pages and changelogs gzip-compressed, without name or time stamp.
    find_program(SORAVEL_GZIP gzip REQUIRED)
    set(sources docs/man/soravel.1 docs/man/soravel.ja.1 docs/changelog)
    set(targets man/man1/soravel.1 man/ja/man1/soravel.1 changelog)
    set(compressed)
    foreach(source target IN ZIP_LISTS sources targets)
        set(copy ${PROJECT_BINARY_DIR}/package/${target})
        get_filename_component(folder ${copy} DIRECTORY)
        add_custom_command(OUTPUT ${copy}.gz
            COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
            COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${source} ${copy}
            COMMAND ${SORAVEL_GZIP} -9nf ${copy}
            DEPENDS ${source}
            VERBATIM)
        list(APPEND compressed ${copy}.gz)
    endforeach()
    add_custom_target(soravel_compressed_docs ALL DEPENDS ${compressed})
    install(DIRECTORY ${PROJECT_BINARY_DIR}/package/man/ DESTINATION ${CMAKE_INSTALL_MANDIR})
    install(FILES ${PROJECT_BINARY_DIR}/package/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

    # A stripped install (CPack's CPACK_STRIP_FILES, `cmake --install --strip`) runs plain
    # `strip`, which keeps the .comment and .note sections; drop them as Debian's dh_strip does.
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:soravel>\"
                COMMAND_ERROR_IS_FATAL ANY)
        endif()")
endif()

set(CPACK_PACKAGE_NAME soravel)
set(CPACK_PACKAGE_VENDOR "The SORAVEL developers")
set(CPACK_PACKAGE_CONTACT "The SORAVEL developers <soravel@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "abstinence timer and cigarette cost simulator (Japanese)")
# Package managers show these lines as they stand; Debian's limit is 80 characters a line.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "SORAVEL counts down a chosen number of minutes of abstinence from smoking,\n"
    "next to the time of day, and works out what cigarettes cost over a period.\n"
    "Its interface is Japanese.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# What the program was built as; package-checks.cmake refuses a package of another version.
set(CPACK_SORAVEL_PROGRAM_VERSION ${PROJECT_VERSION})
if(UNIX AND NOT APPLE)
    set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package-checks.cmake)
    # `cpack` in the build folder makes soravel_<version>_<arch>.deb.
    set(CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # Beyond the libraries: the X11 platform plugin, the Japanese font and Qt's Japanese texts.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-ipafont-gothic, qt6-translations-l10n, libcanberra0, libcanberra-pulse, sound-theme-freedesktop")
    # Qt's Wayland plugin, for a Wayland desktop that offers no X11 (Xwayland) or a user who
    # chooses Wayland: recommended, so that apt installs it unless told to leave recommended
    # packages out. Where X11 is offered the program runs there and needs none of it, and
    # where it is missing the program says which package to install.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
endif()
include(CPack)
