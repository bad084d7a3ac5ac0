// patchwell --restore FILE: writes the objects of a file into the M50 through the MIDI
// worker, kind by kind with the Global last, after keeping a backup of what each replaces.
#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "common/expected.hpp"
#include "common/files.hpp"
#include "library/backups.hpp"
#include "library/global_link.hpp"
#include "library/library.hpp"
#include "library/stored_objects.hpp"
#include "main/arguments.hpp"
#include "main/commands.hpp"
#include "main/connection.hpp"
#include "midi/write_range.hpp"
#include "sysex/device.hpp"
#include "sysex/m50.hpp"

namespace cli {

namespace {

constexpr char kUsage[] =
    "usage: patchwell --restore FILE [--bank A|B|C|D|E] [--to A|B|C|D|E] [--in NAME] [--out NAME] [--demo]"
    " [--channel 1-16] [--no-backup] [--global]\n";

struct RestoreOptions {
    DeviceOptions device;
    std::optional<uint8_t> bank;  // every bank the file holds when absent
    std::optional<uint8_t> to;    // the same bank when absent
    bool backup = true;
    bool global = false;  // writes a Global that could cut the link
    // --bank and --to choose among Programs: with either, only Programs are restored.
    bool programs_only() const { return bank || to; }
};

common::Expected<RestoreOptions> parse_restore(const Args& args) {
    RestoreOptions options;
    auto device = parse_device_options(
        args, {"--restore", {"--no-backup", "--global"}, {"--bank", "--to"}},
        [&](const Option& option) -> std::optional<std::string> {
            if (option.name == "--no-backup") {
                options.backup = false;
                return std::nullopt;
            }
            if (option.name == "--global") {
                options.global = true;
                return std::nullopt;
            }
            auto bank = sysex::parse_bank(option.value);
            if (!bank) return option.name + " takes one of the letters A to E";
            (option.name == "--bank" ? options.bank : options.to) = bank;
            return std::nullopt;
        });
    if (!device) return common::Error{device.error()};
    options.device = std::move(*device);
    return options;
}

// One kind's share of the restore: one write job.
struct Part {
    const sysex::ObjectKind* kind = nullptr;
    std::vector<midi::job::Placement> objects;
    // The file's edit buffers the job puts back at its end in place of the M50's.
    std::vector<midi::job::EditBuffer> put_back = {};
};

// "The Program edit buffer"
std::string edit_buffer_name(uint8_t kind) {
    return "The " + std::string(sysex::object_kind(kind)->name) + " edit buffer";
}

// The file's Programs of the chosen banks, each placed in its slot of the target bank;
// nothing when the file holds none and no bank was chosen.
common::Expected<std::vector<midi::job::Placement>> programs_of(const library::Library& library,
                                                                const RestoreOptions& options) {
    std::vector<midi::job::Placement> programs;
    std::optional<uint8_t> only_bank;
    bool several_banks = false;
    for (uint8_t bank = 0; bank < sysex::kBanks; ++bank) {
        if (options.bank && *options.bank != bank) continue;
        for (uint8_t number = 0; number < sysex::kPerBank; ++number) {
            const library::Program* program = library.at(bank, number);
            if (!program) continue;
            several_banks = several_banks || (only_bank && *only_bank != bank);
            only_bank = bank;
            programs.push_back({options.to.value_or(bank), number, program->data, program->extra});
        }
    }
    const std::string& file = options.device.file;
    if (programs.empty() && options.bank)
        return common::Error{file + " holds no Programs in bank " + sysex::bank_letter(*options.bank) + "."};
    if (options.to && several_banks)
        return common::Error{file + " holds Programs of several banks; choose the one for --to with --bank."};
    return programs;
}

// Each of the file's edit buffers goes back with the part of its kind, or else with the
// first part, which runs whatever happens after it. The Global part, which may be held
// back, takes only the Global's. Those that find no part are returned.
std::vector<midi::job::EditBuffer> attach_edit_buffers(std::vector<Part>& parts,
                                                       std::vector<library::StoredObject> buffers, uint8_t channel) {
    std::vector<midi::job::EditBuffer> without_part;
    for (library::StoredObject& buffer : buffers) {
        const sysex::ObjectKind& kind = *sysex::object_kind(buffer.address.kind);
        const midi::job::EditBuffer edit_buffer{
            kind.kind, *kind.write_mode,
            sysex::Dump{std::move(buffer.data), false, 0, 0, kind.kind, buffer.extra}.to_message(channel)};
        Part* part = nullptr;
        for (Part& each : parts)
            if (each.kind->kind == kind.kind) part = &each;
        if (!part && !parts.empty() && parts.front().kind != &sysex::kGlobalObject &&
            kind.kind != sysex::kGlobalObject.kind)
            part = &parts.front();
        if (part) part->put_back.push_back(edit_buffer);
        else without_part.push_back(edit_buffer);
    }
    // A part's own kind first, so that its run ends in its own mode.
    for (Part& part : parts)
        std::stable_partition(part.put_back.begin(), part.put_back.end(),
                              [&](const midi::job::EditBuffer& buffer) { return buffer.kind == part.kind->kind; });
    return without_part;
}

// What the restore writes, in order: Programs, then the other kinds with the Global last,
// so that a Global which changes how the M50 listens comes after everything else. What it
// leaves out is named by left_out().
common::Expected<std::vector<Part>> parts_of(const library::Library& library, const RestoreOptions& options) {
    std::vector<Part> parts;
    auto programs = programs_of(library, options);
    if (!programs) return common::Error{programs.error()};
    if (!programs->empty()) parts.push_back({&sysex::kProgramObject, std::move(*programs)});
    if (options.programs_only()) return parts;
    std::vector<const sysex::ObjectKind*> kinds;
    for (const sysex::ObjectKind& kind : sysex::kObjectKinds)
        if (kind.kind != sysex::kProgramKind && kind.kind != sysex::kGlobalObject.kind) kinds.push_back(&kind);
    kinds.push_back(&sysex::kGlobalObject);
    for (const sysex::ObjectKind* kind : kinds) {
        library::StoredObjects found = library::stored_objects(library, *kind);
        if (found.objects.empty() || !kind->write_mode) continue;
        Part part{kind, {}};
        for (library::StoredObject& object : found.objects)
            part.objects.push_back({object.address.bank, static_cast<uint16_t>(object.address.index), std::move(object.data),
                                    object.extra});
        parts.push_back(std::move(part));
    }
    return parts;
}

// Every object of the file that is not written, one sentence each; none with --bank or
// --to, which say which Programs are wanted. `without_part` are edit buffers that no
// part puts back.
std::vector<std::string> left_out(const library::Library& library, const std::vector<midi::job::EditBuffer>& without_part,
                                  const RestoreOptions& options) {
    if (options.programs_only()) return {};
    std::vector<std::string> left;
    for (const midi::job::EditBuffer& buffer : without_part)
        left.push_back(edit_buffer_name(buffer.kind) +
                       (buffer.kind == sysex::kGlobalObject.kind
                            ? " is not restored: the file holds no Global to be written with it."
                            : " is not restored: --restore writes objects into their places."));
    for (std::string& sentence : library::left_out(library)) left.push_back(std::move(sentence));
    for (const sysex::ObjectKind& kind : sysex::kObjectKinds)
        if (!kind.write_mode)
            if (const size_t count = library::stored_objects(library, kind).objects.size())
                left.push_back("The file's " + sysex::count_of(count, kind) +
                               " are not restored: in which mode the M50 takes them is not known.");
    return left;
}

// "A000-E127, Combinations, Global": what a run writes, for its backup's name.
std::string what_is_written(const std::vector<Part>& parts) {
    std::string what;
    for (const Part& part : parts) {
        if (!what.empty()) what += ", ";
        if (part.kind->kind == sysex::kProgramKind)
            what += library::slot_range(part.objects.front().slot(), part.objects.back().slot());
        else
            what += part.objects.size() == 1 ? part.kind->name : part.kind->plural;
    }
    return what;
}

// "the file's 512 Combinations, 1 Global and 48 Drum Kits"
std::string the_files(const std::vector<std::string>& counts) {
    std::string text = "the file's ";
    for (size_t i = 0; i < counts.size(); ++i)
        text += (i == 0 ? "" : i + 1 == counts.size() ? " and " : ", ") + counts[i];
    return text;
}

// One backup file for the whole run: each kind's dumps are added to it before that kind is written.
struct RunBackup {
    std::filesystem::path folder;
    std::string name;
    midi::Bytes dumps;
    std::optional<std::filesystem::path> saved;

    common::Expected<std::string> keep(const midi::Bytes& more) {
        dumps.insert(dumps.end(), more.begin(), more.end());
        if (!saved) {
            auto made = library::save_backup(folder, name, dumps);
            if (!made) return common::Error{made.error()};
            saved = *made;
        } else if (auto written = common::replace_file(*saved, dumps); !written) {
            return common::Error{"Could not add to the backup " + saved->string() + ": " + written.error()};
        }
        return saved->string();
    }
};

// The M50's own Global, asked for once; nothing when it did not send it.
std::optional<sysex::Bytes> read_global(Connection& run, uint8_t channel, std::ostream& err) {
    const uint8_t kind = sysex::kGlobalObject.kind;
    run.jobs.push(midi::job::RequestMany{{sysex::request_stored(channel, kind, 0, 0)}, kind, "the M50's Global", {}});
    std::optional<sysex::Bytes> global;
    while (auto event = run.next()) {
        if (auto* dump = std::get_if<midi::event::DumpReceived>(&*event)) {
            if (dump->dump.stored && dump->dump.kind == kind) global = std::move(dump->dump.data);
        } else if (auto* failed = std::get_if<midi::event::Failed>(&*event)) {
            err << failed->text << "\n";
        } else if (std::holds_alternative<midi::event::BankRead>(*event)) {
            break;
        }
    }
    return global;
}

// Why the file's Global is left out, or nothing when it may be written: it and the file's
// Global edit buffer, which goes back with it, are compared with the M50's.
std::optional<std::string> global_held_back(Connection& run, const RestoreOptions& options, const Part& global,
                                            std::ostream& err) {
    if (options.global) return std::nullopt;
    const auto current = read_global(run, options.device.channel, err);
    if (!current) return "Global was not written: the M50 did not send its own Global to compare it with.";
    std::vector<sysex::Bytes> incoming{global.objects.front().data};
    for (const midi::job::EditBuffer& buffer : global.put_back)
        if (auto dump = sysex::parse(buffer.dump)) incoming.push_back(std::move(dump->data));
    for (const sysex::Bytes& data : incoming)
        if (const auto changes = library::link_changes(*current, data); !changes.empty())
            return "Global was not written: it would " + library::describe(changes) + ".";
    return std::nullopt;
}

// Writes one part; the result, or nothing when the worker ended first. The backup joins
// the collection unless it holds the demo instrument's objects.
std::optional<midi::event::RangeWritten> write_part(Connection& run, midi::job::WriteRange job, bool collect,
                                                    std::optional<std::string>& backup_path, bool& backup_grew,
                                                    std::ostream& err) {
    run.jobs.push(std::move(job));
    std::optional<midi::event::RangeWritten> done;
    while (!done) {
        auto event = run.next();
        if (!event) break;
        if (auto* progress = std::get_if<midi::event::Progress>(&*event)) err << progress->text << "\n";
        else if (auto* writing = std::get_if<midi::event::Writing>(&*event)) err << midi::event::writing_text(*writing) << "\n";
        else if (auto* kept = std::get_if<midi::event::BackupKept>(&*event)) {
            // In the collection at once, before anything is written over; what later
            // kinds add to the file joins it at the end of the run.
            if (!backup_path) {
                err << "Backup: " << kept->path << "\n";
                if (collect) collect_backup(kept->path, err);
            } else {
                backup_grew = true;
            }
            backup_path = kept->path;
        }
        else if (auto* failed = std::get_if<midi::event::Failed>(&*event)) err << failed->text << "\n";
        else if (auto* written = std::get_if<midi::event::RangeWritten>(&*event)) done = *written;
    }
    return done;
}

}  // namespace

int restore(const Args& args, std::ostream& out, std::ostream& err) { return restore(args, out, err, midi::WorkerTimings{}); }

int restore(const Args& args, std::ostream&, std::ostream& err, const midi::WorkerTimings& timings) {
    auto options = parse_restore(args);
    if (!options) {
        err << options.error() << "\n" << kUsage;
        return 2;
    }
    library::Library library;
    const auto summary = library.load_file(options->device.file);
    if (!summary) {
        err << options->device.file << ": " << summary.error() << "\n";
        return 1;
    }
    auto parts = parts_of(library, *options);
    if (!parts) {
        err << parts.error() << "\n" << kUsage;
        return 2;
    }
    std::vector<midi::job::EditBuffer> without_part;
    if (!options->programs_only())
        without_part = attach_edit_buffers(*parts, library::edit_buffers(library, summary->edit_buffer),
                                           options->device.channel);
    // Named before anything is written, so that nobody waits for what never comes.
    const std::vector<std::string> left = left_out(library, without_part, *options);
    for (const std::string& sentence : left) err << sentence << "\n";
    if (parts->empty()) {
        err << "Nothing in " << options->device.file << " can be restored: it holds "
            << (summary->edit_buffer ? "only an edit buffer" : "no object for a place in the M50's memory")
            << ", and --restore writes objects into their places.\n";
        return 1;
    }
    // Said before anything is written, so that a restore of a whole-instrument backup is
    // never taken for a restore of all of it.
    if (options->programs_only())
        if (const std::vector<std::string> others = library.other_counts(); !others.empty())
            err << "Only Programs are restored with --bank or --to: " << the_files(others)
                << " stay as they are on the M50.\n";

    std::shared_ptr<RunBackup> backup;
    if (options->backup) {
        auto folder = library::backups_folder();
        if (!folder) {
            err << folder.error() << " Nothing was written; --no-backup writes without a backup.\n";
            return 1;
        }
        backup = std::make_shared<RunBackup>(RunBackup{*folder, library::backup_name_now(what_is_written(*parts)), {}, {}});
    }

    auto run = start_worker(err, timings);
    if (!run) return 1;
    if (!run->connect(options->device, err)) {
        err << "Nothing was written.\n";
        run->finish();
        return 1;
    }

    std::optional<std::string> held_back;
    size_t total_held_back = 1;
    if (parts->back().kind == &sysex::kGlobalObject) {
        held_back = global_held_back(*run, *options, parts->back(), err);
        if (held_back) {
            if (const size_t buffers = parts->back().put_back.size()) {
                *held_back += " Nor was the Global edit buffer put back as the file holds it.";
                total_held_back += buffers;
            }
            parts->pop_back();
        }
    }

    size_t written = 0, total = 0;
    std::optional<std::string> backup_path;
    bool backup_grew = false;
    std::vector<std::string> not_written;
    bool stopped = false;
    for (const Part& part : *parts) {
        total += part.objects.size() + part.put_back.size();
        const auto not_put_back = [&] {
            for (const midi::job::EditBuffer& buffer : part.put_back)
                not_written.push_back(std::string(sysex::object_kind(buffer.kind)->name) + " edit buffer");
        };
        if (stopped) {
            not_written.push_back(sysex::count_of(part.objects.size(), *part.kind));
            not_put_back();
            continue;
        }
        midi::job::WriteRange job{part.objects, options->device.channel, {}, {}, part.kind->kind, *part.kind->write_mode};
        if (backup) job.keep_backup = [backup](const midi::Bytes& dumps) { return backup->keep(dumps); };
        if (!part.put_back.empty()) job.put_back = part.put_back;
        const auto done = write_part(*run, std::move(job), !options->device.demo, backup_path, backup_grew, err);
        if (!done) {
            err << "The MIDI worker ended before the write did.\n";
            stopped = true;
            not_written.push_back(sysex::count_of(part.objects.size(), *part.kind));
            not_put_back();
            continue;
        }
        written += done->written;
        err << "Wrote " << done->written << " of " << sysex::count_of(done->total, *part.kind) << ".\n";
        if (!done->stopped.empty()) err << done->stopped << "\n";
        if (!done->edit_buffer.empty()) err << done->edit_buffer << "\n";
        for (const midi::job::EditBuffer& buffer : part.put_back) {
            const auto& returned = done->returned;
            if (std::find(returned.begin(), returned.end(), buffer.kind) == returned.end()) {
                not_written.push_back(std::string(sysex::object_kind(buffer.kind)->name) + " edit buffer");
                continue;
            }
            ++written;
            err << edit_buffer_name(buffer.kind) << " is put back as the file holds it.\n";
        }
        if (done->written == done->total) continue;
        stopped = true;
        if (done->stopped_at && *done->stopped_at < part.objects.size() && done->written > 0) {
            const auto place = [&](const midi::job::Placement& object) {
                return sysex::place_of({part.kind->kind, object.bank, object.number});
            };
            const auto& from = part.objects[*done->stopped_at];
            const auto& last = part.objects.back();
            err << "Not written: " << place(from) << (&from == &last ? std::string() : "-" + place(last)) << ".\n";
        }
    }
    run->finish();
    if (backup_grew && !options->device.demo) collect_backup(*backup_path, err);
    if (!not_written.empty()) err << "Not restored: " << the_files(not_written) << ".\n";
    if (held_back) {
        err << *held_back << " Give --global to write it anyway.\n";
        total += total_held_back;
    }
    if (!left.empty())
        err << "Left out: " << left.size() << (left.size() == 1 ? " object" : " objects")
            << " of the file, named above.\n";
    if (written == total && left.empty()) return 0;
    return written > 0 ? 3 : 1;
}

}  // namespace cli
