#pragma once
// "Back up the M50…" (whole_backup.cpp): the dialog, and the backup under way or ended.
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/backup_run.hpp"
#include "model/model.hpp"

namespace app {

struct WholeBackupView {
    bool open = false;
    // Objects a backup asks for, for the estimate shown before it starts.
    size_t planned = 0;
    // While the backup reads; the objects it kept are its own, never the window's Programs.
    std::optional<model::BackupRun> run;
    std::shared_ptr<std::atomic<bool>> cancel;
    model::Clock::time_point started;
    // What the worker said last of the series under way: "Reading Drum Kits… 7 / 48".
    std::string reading;
    size_t series_read = 0;
    // What each series said as it ended ("Read 48 of 48 Drum Kits."), in order.
    std::vector<std::string> said;
    // How the backup ended, once it has.
    std::string result;
    bool succeeded = false;
    std::filesystem::path saved;

    bool running() const { return run.has_value(); }
};

}  // namespace app
