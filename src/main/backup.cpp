// patchwell --backup FILE: reads banks of Programs from the M50 through the
// MIDI worker and saves them as one .syx file.
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>

#include "common/expected.hpp"
#include "main/commands.hpp"
#include "midi/worker.hpp"
#include "sysex/device.hpp"
#include "sysex/sysex.hpp"

namespace cli {

namespace {

constexpr size_t kBanks = 5;
constexpr size_t kPerBank = 128;
constexpr char kUsage[] =
    "usage: patchwell --backup FILE [--bank A|B|C|D|E] [--in NAME] [--out NAME] [--channel 1-16]\n";

struct BackupOptions {
    std::string file;
    std::optional<uint8_t> bank;  // all five when absent
    std::optional<std::string> input;
    std::optional<std::string> output;
    uint8_t channel = 0;
};

common::Expected<BackupOptions> parse_backup(const Args& args) {
    BackupOptions options;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg != "--backup" && arg != "--bank" && arg != "--in" && arg != "--out" && arg != "--channel")
            return common::Error{"unknown argument " + arg};
        if (i + 1 >= args.size()) return common::Error{arg + " needs a value"};
        const std::string& value = args[++i];
        if (arg == "--backup") {
            options.file = value;
        } else if (arg == "--bank") {
            if (value.size() != 1 || value[0] < 'A' || value[0] > 'E')
                return common::Error{"--bank takes one of the letters A to E"};
            options.bank = static_cast<uint8_t>(value[0] - 'A');
        } else if (arg == "--in") {
            options.input = value;
        } else if (arg == "--out") {
            options.output = value;
        } else {
            int channel = 0;
            try {
                size_t used = 0;
                channel = std::stoi(value, &used);
                if (used != value.size()) channel = 0;
            } catch (const std::exception&) {
            }
            if (channel < 1 || channel > 16) return common::Error{"--channel takes a number from 1 to 16"};
            options.channel = static_cast<uint8_t>(channel - 1);
        }
    }
    if (options.file.empty()) return common::Error{"--backup needs a file name"};
    return options;
}

// Writes beside the target and renames, so the target is either the old file
// or the complete new one.
std::optional<std::string> write_whole_file(const std::filesystem::path& path,
                                            const std::vector<sysex::Bytes>& messages) {
    auto temporary = path;
    temporary += ".partial-" + std::to_string(getpid());
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return "Could not create " + temporary.string() + ".";
    bool ok = true;
    for (const auto& message : messages)
        ok = ok && std::fwrite(message.data(), 1, message.size(), file) == message.size();
    ok = ok && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    ok = (std::fclose(file) == 0) && ok;
    std::error_code error;
    if (ok) std::filesystem::rename(temporary, path, error);
    if (!ok || error) {
        std::filesystem::remove(temporary, error);
        return "Could not write " + path.string() + ".";
    }
    return std::nullopt;
}

struct Backup {
    midi::Sender<midi::Job> jobs;
    midi::Receiver<midi::Event> events;
    std::array<std::optional<sysex::Bytes>, kBanks * kPerBank> slots;
    uint8_t channel = 0;
    std::optional<uint8_t> only_bank;
    std::ostream& err;

    bool wanted(size_t bank) const { return !only_bank || *only_bank == bank; }

    // The next event; nothing once the worker is gone.
    std::optional<midi::Event> next() {
        midi::Event event;
        for (;;) {
            switch (events.take_for(event, std::chrono::seconds(1))) {
                case midi::Take::Item: return event;
                case midi::Take::Empty: break;
                case midi::Take::Closed: return std::nullopt;
            }
        }
    }

    void file(const sysex::Bytes& message) {
        auto dump = sysex::parse(message);
        if (!dump || !dump->stored || dump->kind != sysex::kProgramKind || dump->bank >= kBanks ||
            dump->number >= kPerBank || dump->data.size() != sysex::kProgramSize || !wanted(dump->bank))
            return;
        slots[dump->bank * kPerBank + dump->number] = dump->to_message(channel);
    }

    // Reads one bank; false when the M50 stopped answering or the worker is gone.
    bool read_bank(uint8_t bank) {
        midi::job::RequestMany job{{}, sysex::kProgramKind, std::string("bank ") + char('A' + bank)};
        for (uint8_t number = 0; number < kPerBank; ++number)
            job.messages.push_back(sysex::request_stored(channel, sysex::kProgramKind, bank, number));
        jobs.push(std::move(job));
        while (auto event = next()) {
            if (auto* progress = std::get_if<midi::event::Progress>(&*event)) err << progress->text << "\n";
            else if (auto* reply = std::get_if<midi::event::Reply>(&*event)) err << reply->text << "\n";
            else if (auto* failed = std::get_if<midi::event::Failed>(&*event)) err << failed->text << "\n";
            else if (auto* dump = std::get_if<midi::event::DumpReceived>(&*event)) file(dump->message);
            else if (auto* done = std::get_if<midi::event::BankRead>(&*event)) {
                err << "Read " << done->read << " of " << done->total << " Programs.\n";
                if (!done->stopped.empty()) err << done->stopped << "\n";
                return done->stopped.empty();
            }
        }
        return false;
    }

    void finish() {
        jobs = midi::Sender<midi::Job>();
        while (next()) {
        }
    }
};

}  // namespace

int backup(const Args& args, std::ostream&, std::ostream& err) {
    auto options = parse_backup(args);
    if (!options) {
        err << options.error() << "\n" << kUsage;
        return 2;
    }
    std::pair<midi::Sender<midi::Job>, midi::Receiver<midi::Event>> worker;
    try {
        worker = midi::spawn_worker({});
    } catch (const std::runtime_error& e) {
        err << "Error: " << e.what() << "\n";
        return 1;
    }
    Backup run{std::move(worker.first), std::move(worker.second), {}, options->channel, options->bank, err};

    run.jobs.push(midi::job::Connect{options->input, options->output});
    auto connected = run.next();
    if (!connected || !std::holds_alternative<midi::event::Connected>(*connected)) {
        if (connected && std::holds_alternative<midi::event::NotFound>(*connected))
            err << "No M50 found. Choose its MIDI ports with --in and --out (patchwell --ports lists them).\n";
        else if (auto* failed = connected ? std::get_if<midi::event::Failed>(&*connected) : nullptr)
            err << failed->text << "\n";
        run.finish();
        return 1;
    }
    const auto& ports = std::get<midi::event::Connected>(*connected);
    err << "Connected: " << ports.input << " -> " << ports.output << "\n";

    const size_t wanted = (options->bank ? 1 : kBanks) * kPerBank;
    for (uint8_t bank = 0; bank < kBanks; ++bank) {
        if (!run.wanted(bank)) continue;
        if (!run.read_bank(bank)) break;
    }
    run.finish();

    std::vector<sysex::Bytes> messages;
    for (auto& slot : run.slots)
        if (slot) messages.push_back(std::move(*slot));
    if (messages.empty()) {
        err << "No Program was read; " << options->file << " was not written.\n";
        return 1;
    }
    if (auto error = write_whole_file(options->file, messages)) {
        err << *error << "\n";
        return 1;
    }
    err << "Saved " << messages.size() << " Programs to " << options->file << ".\n";
    return messages.size() == wanted ? 0 : 3;
}

}  // namespace cli
