// SPDX-License-Identifier: MIT
// What a shortcut (.lnk) holds as Windows' shell reads it, for the installer's test:
//
//   shortcut_probe PATH   three lines: the target, the working folder, and the icon's file
//                         and index (separated by a tab), in UTF-8
#include <windows.h>

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <string>

namespace {

// Loads a shortcut through the shell's own COM object and prints its fields, converted from UTF-16
// by utf8. main takes the path from the wide command line, so that names outside the ANSI code
// page survive, and keeps COM initialised around printShortcut. The exit status is 0 when
// everything was printed, 1 when the shortcut could not be loaded or read, and 2 for wrong usage
// or when the shell object could not be created.
std::string utf8(const wchar_t* text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // The size counts the terminating null, because the length passed is -1; the string supplies
    // its own.
    std::string out(size > 0 ? size - 1 : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

int printShortcut(const wchar_t* path)
{
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return 2;
    int status = 1;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        wchar_t target[MAX_PATH] = {};
        wchar_t folder[MAX_PATH] = {};
        wchar_t icon[MAX_PATH] = {};
        int index = 0;
        // Load must come first, as the getters read what it filled in. Nothing is printed unless
        // all four succeed.
        if (SUCCEEDED(file->Load(path, STGM_READ)) &&
            SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, 0)) &&
            SUCCEEDED(link->GetWorkingDirectory(folder, MAX_PATH)) &&
            SUCCEEDED(link->GetIconLocation(icon, MAX_PATH, &index))) {
            std::printf("%s\n%s\n%s\t%d\n", utf8(target).c_str(), utf8(folder).c_str(),
                        utf8(icon).c_str(), index);
            status = 0;
        }
        // Each interface pointer holds its own reference, and both are given up before main calls
        // CoUninitialize.
        file->Release();
    }
    link->Release();
    return status;
}

} // namespace

int main()
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr || count != 2) {
        std::fputs("usage: shortcut_probe PATH\n", stderr);
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const int status = printShortcut(arguments[1]);
    CoUninitialize();
    LocalFree(arguments);
    return status;
}
