# SPDX-License-Identifier: MIT
# CPack's two steps for the Windows packages, run by `cpack` in the build folder (see
# windows.cmake): before the .zip is packed, Soravel.exe is signed; after it, the same staged
# Soravel.exe becomes Soravel-<version>-win64.msi, built by wixl and signed in turn. The
# version is CPack's (the project's, or `cpack -R <version>`).
#
# Signing is optional: SORAVEL_SIGN_CERT and SORAVEL_SIGN_KEY in the environment name a
# code-signing certificate and its unencrypted private key (PEM or DER files), and
# SORAVEL_SIGN_TIMESTAMP an RFC 3161 time-stamping server's URL, so that the signature
# outlives the certificate. Without the first two nothing is signed.
cmake_minimum_required(VERSION 3.25)

function(soravel_sign file)
    set(cert "$ENV{SORAVEL_SIGN_CERT}")
    set(key "$ENV{SORAVEL_SIGN_KEY}")
    if(cert STREQUAL "" AND key STREQUAL "")
        return()
    endif()
    if(cert STREQUAL "" OR key STREQUAL "")
        message(FATAL_ERROR "Signing needs both SORAVEL_SIGN_CERT and SORAVEL_SIGN_KEY")
    endif()
    find_program(osslsigncode osslsigncode NO_CACHE)
    if(NOT osslsigncode)
        message(FATAL_ERROR "osslsigncode is not installed: run tools/install-deps.sh windows")
    endif()
    set(timestamp)
    if(NOT "$ENV{SORAVEL_SIGN_TIMESTAMP}" STREQUAL "")
        set(timestamp -ts "$ENV{SORAVEL_SIGN_TIMESTAMP}")
    endif()
    execute_process(
        COMMAND "${osslsigncode}" sign -certs "${cert}" -key "${key}" -h sha256 -n SORAVEL
                ${timestamp} -in "${file}" -out "${file}.signed"
        OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "Signing ${file} failed:\n${output}")
    endif()
    file(RENAME "${file}.signed" "${file}")
    message(STATUS "Signed ${file}")
endfunction()

# CPack fills in CPACK_PACKAGE_FILES just before its post-build scripts.
if(NOT DEFINED CPACK_PACKAGE_FILES)
    soravel_sign("${CPACK_TEMPORARY_DIRECTORY}/Soravel.exe")
    return()
endif()

find_program(wixl wixl NO_CACHE)
if(NOT wixl)
    message(FATAL_ERROR "wixl (msitools) is not installed: run tools/install-deps.sh windows")
endif()
# Windows Installer compares versions of three numbers, the first two below 256.
if(NOT (CPACK_PACKAGE_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$"
        AND CMAKE_MATCH_1 LESS 256 AND CMAKE_MATCH_2 LESS 256 AND CMAKE_MATCH_3 LESS 65536))
    message(FATAL_ERROR "${CPACK_PACKAGE_VERSION} is no Windows Installer version (a.b.c)")
endif()
# The same version gives the same ProductCode, another version another one.
string(UUID product_code NAMESPACE "${CPACK_SORAVEL_UPGRADE_CODE}"
       NAME "SORAVEL ${CPACK_PACKAGE_VERSION}" TYPE SHA1 UPPER)
set(msi "${CPACK_TOPLEVEL_DIRECTORY}/Soravel-${CPACK_PACKAGE_VERSION}-win64.msi")
# wixl takes the files it packs by relative paths only.
file(RELATIVE_PATH icon "${CPACK_TOPLEVEL_DIRECTORY}" "${CPACK_SORAVEL_ICON}")
file(RELATIVE_PATH staging "${CPACK_TOPLEVEL_DIRECTORY}" "${CPACK_TEMPORARY_DIRECTORY}")
execute_process(
    COMMAND "${wixl}" -a x64 -o "${msi}"
            -D "Version=${CPACK_PACKAGE_VERSION}"
            -D "ProductCode=${product_code}"
            -D "UpgradeCode=${CPACK_SORAVEL_UPGRADE_CODE}"
            -D "Manufacturer=${CPACK_PACKAGE_VENDOR}"
            -D "Icon=${icon}"
            -D "StagingDir=${staging}"
            "${CPACK_SORAVEL_WXS}"
    WORKING_DIRECTORY "${CPACK_TOPLEVEL_DIRECTORY}"
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "wixl failed:\n${output}")
endif()
soravel_sign("${msi}")
file(COPY "${msi}" DESTINATION "${CPACK_PACKAGE_DIRECTORY}")
get_filename_component(name "${msi}" NAME)
message(STATUS "Package: ${CPACK_PACKAGE_DIRECTORY}/${name}")
