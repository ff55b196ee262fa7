# SPDX-License-Identifier: MIT
# Run by `cpack` before it packs anything (CPACK_PRE_BUILD_SCRIPTS; see package.cmake).
#
# A package carries the version its program was built with: the program shows it, and on
# Windows its version block names it, so `cpack -R <another version>` would make a package
# whose program says otherwise. Another version is set in project(VERSION) in CMakeLists.txt
# and built. The installer's tests alone make a package of the next version around the same
# program, to try an update (SORAVEL_PACKAGE_TEST_UPDATE=1).
#
# The .deb's dependencies come from dpkg-shlibdeps (dpkg-dev), which reads the program's
# libraries, and CPack needs `file` to find the program among the files; without the first
# it would make a package that depends on no library at all.
cmake_minimum_required(VERSION 3.25)

if(NOT CPACK_PACKAGE_VERSION STREQUAL CPACK_SORAVEL_PROGRAM_VERSION
   AND NOT "$ENV{SORAVEL_PACKAGE_TEST_UPDATE}" STREQUAL "1")
    message(FATAL_ERROR
        "This build's program is version ${CPACK_SORAVEL_PROGRAM_VERSION}, not "
        "${CPACK_PACKAGE_VERSION}: set the version in project() in CMakeLists.txt and build again")
endif()

if(CPACK_GENERATOR STREQUAL "DEB")
    set(missing)
    foreach(tool file dpkg-shlibdeps)
        find_program(_soravel_${tool} ${tool} NO_CACHE)
        if(NOT _soravel_${tool})
            list(APPEND missing ${tool})
        endif()
    endforeach()
    if(missing)
        list(JOIN missing " and " missing)
        message(FATAL_ERROR
            "The .deb needs ${missing}: run tools/install-deps.sh package (file, dpkg-dev)")
    endif()
endif()
