// SPDX-License-Identifier: MIT
// What only Win32 tells about a program's windows, for the tests that run it under Wine.
//
//   window_probe windows TITLE   one line per visible top-level window with that title:
//                                handle style exstyle left top right bottom client-width
//                                client-height (numbers in hexadecimal where they are flags)
//   window_probe clipboard       the clipboard's text, in UTF-8
//   window_probe tray            one line per window, top-level or child, whose class or title
//                                speaks of a tray: visible(0/1) class title
//   window_probe minimize HANDLE minimises the window of that handle (hexadecimal), as the
//                                taskbar or Win+M would
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

struct Search
{
    std::wstring title;
};

BOOL CALLBACK printIfTitled(HWND window, LPARAM data)
{
    const auto* search = reinterpret_cast<const Search*>(data);
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    if (!IsWindowVisible(window) || search->title != text)
        return TRUE;
    RECT outer{};
    RECT client{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    std::printf("%llx %lx %lx %ld %ld %ld %ld %ld %ld\n",
                static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(window)),
                static_cast<unsigned long>(GetWindowLongPtrW(window, GWL_STYLE)),
                static_cast<unsigned long>(GetWindowLongPtrW(window, GWL_EXSTYLE)), outer.left,
                outer.top, outer.right, outer.bottom, client.right - client.left,
                client.bottom - client.top);
    return TRUE;
}

BOOL CALLBACK printIfTray(HWND window, LPARAM data)
{
    wchar_t name[256] = {};
    wchar_t text[256] = {};
    GetClassNameW(window, name, 256);
    GetWindowTextW(window, text, 256);
    if (std::wcsstr(name, L"Tray") || std::wcsstr(name, L"tray") || std::wcsstr(text, L"Tray") ||
        std::wcsstr(text, L"tray"))
        std::printf("%d\t%ls\t%ls\n", IsWindowVisible(window) ? 1 : 0, name, text);
    if (data == 0)
        EnumChildWindows(window, printIfTray, 1);
    return TRUE;
}

int printClipboard()
{
    if (!OpenClipboard(nullptr))
        return 1;
    int status = 1;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
            const int size =
                WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
            std::string utf8(size > 0 ? size - 1 : 0, '\0');
            WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
            std::fwrite(utf8.data(), 1, utf8.size(), stdout);
            GlobalUnlock(data);
            status = 0;
        }
    }
    CloseClipboard();
    return status;
}

} // namespace

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc == 3 && std::wcscmp(argv[1], L"windows") == 0) {
        Search search{argv[2]};
        EnumWindows(printIfTitled, reinterpret_cast<LPARAM>(&search));
        return 0;
    }
    if (argc == 2 && std::wcscmp(argv[1], L"clipboard") == 0)
        return printClipboard();
    if (argc == 2 && std::wcscmp(argv[1], L"tray") == 0) {
        EnumWindows(printIfTray, 0);
        return 0;
    }
    if (argc == 3 && std::wcscmp(argv[1], L"minimize") == 0) {
        const auto handle = static_cast<ULONG_PTR>(std::wcstoull(argv[2], nullptr, 16));
        ShowWindow(reinterpret_cast<HWND>(handle), SW_MINIMIZE);
        return 0;
    }
    std::fputs("usage: window_probe windows TITLE | window_probe clipboard | window_probe tray | "
               "window_probe minimize HANDLE\n",
               stderr);
    return 2;
}
