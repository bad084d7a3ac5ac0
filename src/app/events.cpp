// What each event of the MIDI worker does to the App.
#include <charconv>
#include <string>
#include <type_traits>
#include <utility>

#include "app/app.hpp"
#include "midi/write_range.hpp"
#include "app/demo.hpp"

namespace app {

namespace {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

bool parse_count(std::string_view digits, size_t& out) {
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    return !digits.empty() && error == std::errc() && end == digits.data() + digits.size();
}

// "j / n" at the end of a bank read's progress text.
std::optional<std::pair<size_t, size_t>> progress_counts(std::string_view text) {
    const size_t slash = text.rfind(" / ");
    if (slash == std::string_view::npos) return std::nullopt;
    size_t start = slash;
    while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
    size_t read = 0, total = 0;
    if (!parse_count(text.substr(start, slash - start), read) ||
        !parse_count(text.substr(slash + 3), total) || read > total)
        return std::nullopt;
    return std::pair{read, total};
}

}  // namespace

void App::handle_event(midi::Event event) {
    std::visit(
        Overloaded{
            [&](midi::event::Connected& e) {
                if (!std::exchange(keep_startup_error, false))
                    set_status("Connected: " + e.output, StatusKind::Success);
                connection = std::pair{std::move(e.input), std::move(e.output)};
            },
            [&](midi::event::NotFound&) {
                connection.reset();
                if (!std::exchange(keep_startup_error, false))
                    set_status("No M50 found. Choose its MIDI ports, or work with files.",
                               StatusKind::Neutral);
            },
            [&](midi::event::Progress& e) {
                if (e.text.starts_with("Reading"))
                    if (auto counts = progress_counts(e.text)) bank_progress = counts;
                set_status(std::move(e.text), StatusKind::Neutral);
            },
            [&](midi::event::Reply& e) { set_status(std::move(e.text), StatusKind::Neutral); },
            [&](midi::event::Failed& e) {
                keep_startup_error = false;
                set_status(std::move(e.text), StatusKind::Error);
            },
            [&](midi::event::Sent& e) {
                if (e.count > 2)
                    set_status("Sent " + std::to_string(e.count) + " messages.", StatusKind::Success);
            },
            [&](midi::event::BankRead& e) {
                bank_progress.reset();
                collect_bank_done();
                std::string text = "Read " + std::to_string(e.read) + " of " + std::to_string(e.total) +
                                   " Programs.";
                if (!e.stopped.empty()) text += " " + e.stopped;
                set_status(std::move(text), e.read == e.total ? StatusKind::Success : StatusKind::Error);
            },
            [&](midi::event::DumpReceived& e) { absorb_received(e.message); },
            [&](midi::event::Writing& e) { set_status(midi::writing_text(e), StatusKind::Neutral); },
            [&](midi::event::BackupKept& e) { set_status("Backup kept: " + e.path, StatusKind::Neutral); },
            [&](midi::event::RangeWritten& e) {
                std::string text = "Wrote " + std::to_string(e.written) + " of " + std::to_string(e.total) +
                                   " Programs.";
                if (!e.stopped.empty()) text += " " + e.stopped;
                set_status(std::move(text), e.written == e.total ? StatusKind::Success : StatusKind::Error);
            },
        },
        event);
}

void App::absorb_received(const std::vector<uint8_t>& message) {
    std::optional<sysex::Dump> dump = sysex::parse(message);
    if (!dump) return;
    const bool stored = dump->stored;
    const uint8_t bank = dump->bank, number = dump->number;
    library::ImportSummary summary;
    const bool demo = demo_connected();
    library.absorb_dump(std::move(*dump), demo ? kDemoPorts : "M50", summary);
    // The demo instrument's generated Programs are not sounds to keep.
    if (!demo && stored && summary.stored)
        collect_from_m50(sysex::slot_name(bank, number), library.at(bank, number)->data);
    if (!demo && summary.edit_buffer) collect_from_m50("EDIT", summary.edit_buffer->data);
    if (stored) {
        // A dump the library did not file (another kind or length, a bank past E) must not
        // throw away the revert bytes of a slot it never touched.
        if (summary.stored == 0) return;
        if (selection == Selection::stored(bank, number)) name_edit_ended = true;
        unedited.erase({bank, number});
        set_status("Read " + sysex::slot_name(bank, number), StatusKind::Success);
    } else if (summary.edit_buffer) {
        set_status("Read the edit buffer: " + summary.edit_buffer->name(), StatusKind::Success);
        edit_buffer = std::move(summary.edit_buffer);
        selection = Selection::edit_buffer();
        name_edit_ended = true;
    }
}

}  // namespace app
