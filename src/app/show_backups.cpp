// "Show backups": the folder of the backups kept before each write, in the desktop's
// file manager (platform/file_manager_*.cpp).
#include <filesystem>

#include "app/app.hpp"
#include "library/backups.hpp"

namespace app {

void App::show_backups() {
    auto folder = model.backup_folder();
    if (!folder) {
        set_status(folder.error(), StatusKind::Error);
        return;
    }
    std::error_code error;
    if (!std::filesystem::is_directory(*folder, error)) {
        set_status("No backup has been kept yet; they go to " + folder->string() + ".", StatusKind::Neutral);
        return;
    }
    if (!open_folder) return;
    if (auto failed = open_folder(*folder))
        set_status(*failed, StatusKind::Error);
    else
        set_status("Backups: " + folder->string(), StatusKind::Neutral);
}

}  // namespace app
