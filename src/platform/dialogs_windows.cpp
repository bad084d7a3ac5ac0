// Open and save dialogs on Windows: the system's common item dialog, with UTF-16 names.
#include <windows.h>
#include <shobjidl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "common/path_text.hpp"

namespace app {

namespace {

using Chosen = common::Expected<std::optional<std::filesystem::path>>;

// Releases a COM interface when it goes out of scope.
template <class Interface>
struct Held {
    // Filled through &pointer by the COM call that creates the object; it stays null when that
    // call fails, and the destructor then releases nothing.
    Interface* pointer = nullptr;
    ~Held() {
        if (pointer) pointer->Release();
    }
    Interface* operator->() const { return pointer; }
};

// COM for this thread, for as long as the dialog is up.
struct ComScope {
    HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    ~ComScope() {
        // S_FALSE, for a thread that already had COM, is a success too and needs its own
        // CoUninitialize; a failed start such as RPC_E_CHANGED_MODE must not be balanced.
        if (SUCCEEDED(result)) CoUninitialize();
    }
};

std::wstring wide(const std::string& utf8) { return common::path_of_utf8(utf8).wstring(); }

// A null preset means an open dialog; otherwise it holds the suggested name for a save. An empty
// optional in the result means the user cancelled.
Chosen run(const CLSID& kind, const FileFilter& filter, const std::string* preset,
           std::optional<unsigned long> parent) {
    // Declared before the held interfaces, so it is destroyed after them and COM is still running
    // when they are released.
    const ComScope com;
    // RPC_E_CHANGED_MODE means COM already runs on this thread in another mode, so the dialog is
    // still tried.
    if (FAILED(com.result) && com.result != RPC_E_CHANGED_MODE) return common::Error{"Could not open the file dialog."};
    Held<IFileDialog> dialog;
    if (FAILED(CoCreateInstance(kind, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog.pointer))))
        return common::Error{"Could not open the file dialog."};

    // "M50 data (*.syx;*.M50all)" with the same patterns, then every file.
    std::wstring patterns;
    for (const std::string& extension : filter.extensions)
        patterns += (patterns.empty() ? L"*." : L";*.") + wide(extension);
    // A named local, since filters keeps only raw pointers into this string and patterns.
    const std::wstring name = wide(filter.name);
    const COMDLG_FILTERSPEC filters[] = {{name.c_str(), patterns.c_str()}, {L"All files", L"*.*"}};
    dialog->SetFileTypes(2, filters);
    // File types count from 1, so this selects the caller's filter, not "All files".
    dialog->SetFileTypeIndex(1);
    DWORD options = 0;
    dialog->GetOptions(&options);
    // Added to the dialog's default options; FOS_FORCEFILESYSTEM limits choices to items with the
    // file system path asked for below.
    dialog->SetOptions(options | FOS_FORCEFILESYSTEM | (preset ? FOS_OVERWRITEPROMPT : FOS_FILEMUSTEXIST));
    if (preset) {
        dialog->SetFileName(wide(*preset).c_str());
        if (!filter.extensions.empty()) dialog->SetDefaultExtension(wide(filter.extensions.front()).c_str());
    }

    HWND owner = parent ? reinterpret_cast<HWND>(static_cast<uintptr_t>(*parent)) : nullptr;
    const HRESULT shown = dialog->Show(owner);
    // Tested before FAILED, because cancelling also arrives as a failure code.
    if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return std::optional<std::filesystem::path>();
    if (FAILED(shown)) return common::Error{"The file dialog failed."};
    Held<IShellItem> item;
    if (FAILED(dialog->GetResult(&item.pointer))) return common::Error{"The file dialog failed."};
    PWSTR path = nullptr;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) return common::Error{"The file dialog failed."};
    // Copied first, as the shell's buffer is freed on the next line.
    std::filesystem::path chosen(path);
    CoTaskMemFree(path);
    return std::optional<std::filesystem::path>(std::move(chosen));
}

}  // namespace

Dialogs native_dialogs(std::optional<unsigned long> parent_window) {
    Dialogs dialogs;
    // The parent is captured by value, because the callbacks outlive this call.
    dialogs.open = [parent_window](const FileFilter& filter) {
        return run(CLSID_FileOpenDialog, filter, nullptr, parent_window);
    };
    dialogs.save = [parent_window](const FileFilter& filter, const std::string& preset) {
        return run(CLSID_FileSaveDialog, filter, &preset, parent_window);
    };
    return dialogs;
}

}  // namespace app
