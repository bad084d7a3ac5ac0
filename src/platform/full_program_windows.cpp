#include <windows.h>

#include <iostream>
#include <string>

#include "common/path_text.hpp"
#include "platform/full_program.hpp"

namespace platform {

namespace {

namespace fs = std::filesystem;

// The window program, beside this one.
fs::path window_program() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return fs::path(path).parent_path() / L"patchwell-window.exe";
}

// One argument as CommandLineToArgvW reads it back: quoted when it holds a space, a tab or
// a quote, with the backslashes before a quote (or before the closing quote) doubled.
std::wstring quoted(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
    std::wstring text = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') text.append(backslashes * 2 + 1, L'\\');
        else text.append(backslashes, L'\\');
        backslashes = 0;
        text += c;
    }
    text.append(backslashes * 2, L'\\');
    return text + L"\"";
}

PROCESS_INFORMATION child{};

// Asks each of the child's windows to close, as its close button does.
BOOL CALLBACK close_window(HWND window, LPARAM) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == child.dwProcessId) PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

// Ctrl+C, Ctrl+Break, the console closing, logging off: the window closes (and saves its
// settings); a command, or a window that is still open a moment later, ends at once.
BOOL WINAPI end_child(DWORD) {
    if (!child.hProcess) return FALSE;
    EnumWindows(close_window, 0);
    if (WaitForSingleObject(child.hProcess, 1500) != WAIT_OBJECT_0) TerminateProcess(child.hProcess, STATUS_CONTROL_C_EXIT);
    return TRUE;
}

}  // namespace

int run_full_program(char**, const std::vector<std::string>& arguments) {
    const fs::path program = window_program();
    std::wstring command_line = quoted(program.wstring());
    for (size_t i = 1; i < arguments.size(); ++i) command_line += L" " + quoted(common::path_of_utf8(arguments[i]).wstring());

    // The window program prints through this console's streams and ends with its status, as
    // patchwell-full does on Linux in this process's place.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started{};
    SetConsoleCtrlHandler(end_child, TRUE);
    if (!CreateProcessW(program.wstring().c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &started)) {
        std::cerr << "Error: cannot start " << common::utf8_of(program) << ": Windows error " << GetLastError() << "\n";
        return 1;
    }
    CloseHandle(started.hThread);
    child = started;
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(started.hProcess, &status);
    return static_cast<int>(status);
}

}  // namespace platform
