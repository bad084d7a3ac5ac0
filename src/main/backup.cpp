// patchwell --backup FILE: reads banks of Programs from the M50 through the MIDI worker,
// or with --all every object it can be asked for, and saves them as one .syx file.
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "common/expected.hpp"
#include "common/files.hpp"
#include "main/arguments.hpp"
#include "main/commands.hpp"
#include "main/connection.hpp"
#include "model/backup_run.hpp"
#include "sysex/device.hpp"

namespace cli {

namespace {

constexpr char kUsage[] =
    "usage: patchwell --backup FILE [--bank A|B|C|D|E | --all] [--in NAME] [--out NAME] [--demo] [--channel 1-16]\n";

struct BackupOptions {
    DeviceOptions device;
    std::optional<uint8_t> bank;  // all five when absent
    bool all = false;             // every kind of object, not only Programs
};

common::Expected<BackupOptions> parse_backup(const Args& args) {
    BackupOptions options;
    auto device = parse_device_options(args, {"--backup", {"--all"}, {"--bank"}},
                                       [&](const Option& option) -> std::optional<std::string> {
                                           if (option.name == "--all") {
                                               options.all = true;
                                           } else {
                                               options.bank = sysex::parse_bank(option.value);
                                               if (!options.bank) return "--bank takes one of the letters A to E";
                                           }
                                           if (options.all && options.bank)
                                               return "--all and --bank cannot be given together";
                                           return std::nullopt;
                                       });
    if (!device) return common::Error{device.error()};
    options.device = std::move(*device);
    return options;
}

struct Backup {
    Connection worker;
    model::BackupRun run;
    std::ostream& err;

    // Reads the current series; false when the worker is gone.
    bool read() {
        worker.jobs.push(run.job());
        while (auto event = worker.next()) {
            if (auto* progress = std::get_if<midi::event::Progress>(&*event)) err << progress->text << "\n";
            else if (auto* counts = std::get_if<midi::event::BankProgress>(&*event)) err << midi::event::progress_text(*counts) << "\n";
            else if (auto* reply = std::get_if<midi::event::Reply>(&*event)) err << reply->text << "\n";
            else if (auto* failed = std::get_if<midi::event::Failed>(&*event)) err << failed->text << "\n";
            else if (auto* dump = std::get_if<midi::event::DumpReceived>(&*event)) run.file(std::move(dump->dump));
            else if (auto* done = std::get_if<midi::event::BankRead>(&*event)) {
                for (const std::string& line : run.series_ended(*done)) err << line << "\n";
                return true;
            }
        }
        return false;
    }
};

}  // namespace

int backup(const Args& args, std::ostream& out, std::ostream& err) { return backup(args, out, err, midi::WorkerTimings{}); }

int backup(const Args& args, std::ostream&, std::ostream& err, const midi::WorkerTimings& timings) {
    auto options = parse_backup(args);
    if (!options) {
        err << options.error() << "\n" << kUsage;
        return 2;
    }
    // Known before the M50 is asked for anything, so a bad name costs no reading.
    if (auto destination = common::writable_destination(options->device.file); !destination) {
        err << "Cannot save to " << options->device.file << ": " << destination.error() << "\n";
        return 1;
    }
    auto worker = start_worker(err, timings);
    if (!worker) return 1;
    Backup backup{std::move(*worker), model::BackupRun({options->device.channel, options->bank, options->all}), err};
    if (!backup.worker.connect(options->device, err)) {
        backup.worker.finish();
        return 1;
    }

    while (backup.run.current())
        if (!backup.read()) backup.run.stop();
    backup.worker.finish();

    const model::BackupRun& run = backup.run;
    if (run.saved() == 0) {
        err << (options->all ? "Nothing was read; " : "No Program was read; ") << options->device.file
            << " was not written.\n";
        return 1;
    }
    if (auto written = common::replace_file(options->device.file, run.bytes()); !written) {
        err << "Could not write " << options->device.file << ": " << written.error() << "\n";
        return 1;
    }
    err << "Saved " << run.saved_text() << " to " << options->device.file << ".\n";
    // The demo instrument's generated objects are no sounds to keep, as in the window.
    if (!options->device.demo) collect_backup(options->device.file, err);
    return run.saved() == run.wanted() ? 0 : 3;
}

}  // namespace cli
