#pragma once
// The editor without a window: the Programs, the selection, their revert points, the
// connection and the status. Everything changes through the named operations below,
// which keep the undo history; panels only read the model and hand back requests.
// What a change needs done outside (a message sent, a Program collected) comes back
// from handle() and apply() as effects, for the window to carry out.
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "library/library.hpp"
#include "library/timbres.hpp"
#include "library/users.hpp"
#include "midi/job.hpp"
#include "model/copy_values.hpp"
#include "model/history.hpp"
#include "model/range_write.hpp"
#include "model/regular_file.hpp"
#include "params/map.hpp"
#include "sysex/kinds.hpp"
#include "sysex/m50.hpp"

namespace model {

using Clock = std::chrono::steady_clock;

// What the editor shows: a stored object by bank and number, or an edit buffer, of a
// Program or a Combination (`object`: the kind number, sysex::kProgramObject.kind or
// sysex::kCombinationObject.kind).
struct Selection {
    enum class Kind { EditBuffer, Stored };
    Kind kind = Kind::EditBuffer;
    uint8_t bank = 0;
    uint8_t number = 0;
    uint8_t object = sysex::kProgramObject.kind;

    static Selection edit_buffer(uint8_t object = sysex::kProgramObject.kind) {
        return {Kind::EditBuffer, 0, 0, object};
    }
    static Selection stored(uint8_t bank, uint8_t number, uint8_t object = sysex::kProgramObject.kind) {
        return {Kind::Stored, bank, number, object};
    }
    bool is_stored() const { return kind == Kind::Stored; }
    bool is_combination() const { return object == sysex::kCombinationObject.kind; }
    bool operator==(const Selection&) const = default;
};

enum class StatusKind { Neutral = 0, Success = 1, Error = 2 };

// The model's slots, one numbering for every kind it edits: Programs A000-E127 (0-639),
// the Program edit buffer, Combinations A000-D127, then the Combination edit buffer. Each
// kind's edit buffer comes right after its last stored slot. History steps, revert
// points, saved marks and the chosen rows all speak of these slots.
inline constexpr size_t kEditBufferSlot = sysex::kSlots;
inline constexpr size_t kFirstCombinationSlot = kEditBufferSlot + 1;
inline constexpr size_t kCombinationEditBufferSlot = kFirstCombinationSlot + sysex::kCombinationSlots;
inline constexpr size_t kSlotCount = kCombinationEditBufferSlot + 1;

// The kind the slot holds: Program or Combination (Combination past the last slot too).
const sysex::ObjectKind& kind_of(size_t slot);
// The kind of a kind number the model edits; Program for any other.
const sysex::ObjectKind& edited_kind(uint8_t kind);
bool is_edit_buffer(size_t slot);
// Stored slots of the kind are first_slot(kind) … edit_buffer_slot(kind) - 1.
size_t first_slot(const sysex::ObjectKind& kind);
size_t edit_buffer_slot(const sysex::ObjectKind& kind);
// A stored slot's bank and number within its kind: Combination B010 is {1, 10}.
sysex::Slot place_of(size_t slot);
// The slot of a stored object of the kind; bank and number must be among the kind's.
size_t slot_at(const sysex::ObjectKind& kind, size_t bank, size_t number);
// The selection is of a kind's edit buffer or of one of its stored slots.
bool valid(Selection selection);
size_t slot_of(Selection selection);
Selection selection_of(size_t slot);
// "A000", "edit buffer", "Combination A000" or "Combination edit buffer".
std::string place_name(size_t slot);
// The same, as a step's name says where values came from: "the edit buffer".
std::string source_name(size_t slot);

// A file name made from a Program's name: characters a file name cannot hold
// ("/", "\", ":", "*", "?", quotes, "<", ">", "|", control characters) become "_".
std::string preset_file_name(std::string_view name, std::string_view extension);

// How a click on a row of the program list chooses: the row alone, the row toggled
// (Ctrl+click), or the rows from the last one clicked (Shift+click).
enum class PickHow { Only, Toggle, Range };

struct Plan;

// What a panel asks the model to do: panels hand these back, Model::handle applies them.
namespace request {
struct Select {
    Selection selection;
};
struct SetValue {
    const params::Field* field = nullptr;
    int64_t value = 0;
    std::string label;  // "OSC1 Level", for the step's name
};
struct Rename {
    std::string name;
};
// The gesture of a value or name edit is over (the field was left or released).
struct EndStep {};
struct Revert {};
struct Undo {};
struct Redo {};
struct ShowPage {
    unsigned page = 0;
};
struct Write {
    uint8_t bank = 0;
    uint8_t number = 0;
};
// Programs from these library slots into the M50 from bank/number on: one after the
// other, or, with `keep_gaps`, each as far from the first as its source (a bank with holes).
struct WriteRange {
    std::vector<size_t> sources;
    uint8_t bank = 0;
    uint8_t number = 0;
    bool keep_gaps = false;
    // Each to its own slot; bank, number and keep_gaps then mean nothing.
    bool own_slots = false;
};
// What the user chose for the range write under way or ended.
struct WriteChoice {
    enum class Choice { Cancel, Resume, WithoutBackup, Close };
    Choice choice = Choice::Close;
};
// The M50's global MIDI channel, 0-15.
struct SetChannel {
    uint8_t channel = 0;
};
// Whether every change goes to the M50's edit buffer as it is made.
struct SetLive {
    bool live = true;
};
// Whether the Combinations, and the Programs by their drum track, that play moved Programs
// follow them (on by default).
struct SetFollow {
    bool follow = true;
};
// Several values of one Program set at once (copied from another, or pasted): one step.
struct SetValues {
    size_t slot = 0;
    std::vector<FieldValue> values;
    std::string label;  // the step's name
};
// A click on a stored slot's row; `shown` lists the rows in their order, for a range.
struct Choose {
    size_t slot = 0;
    PickHow how = PickHow::Only;
    std::vector<size_t> shown;
};
// Rows dragged onto a slot: moved there, or copied with `copy`.
struct Drop {
    std::vector<size_t> from;
    size_t to = 0;
    bool copy = false;
};
// A Program shown read-only in place of the selection (a sound of the collection), or
// none: while one is shown it is what the editor shows, and no edit reaches it.
struct View {
    std::optional<library::Program> program;
};
// A status line text of the window's own: a file saved, a folder shown, an error.
struct SetStatus {
    std::string text;
    StatusKind kind = StatusKind::Neutral;
};
// Start-up is over: an error its files left in the status line stays over the first
// connection text.
struct StartupEnded {};
// Reading from the M50: its edit buffer, one slot, or a whole bank, of Programs or of
// Combinations (`object`, a kind number).
struct GetEditBuffer {
    uint8_t object = sysex::kProgramObject.kind;
};
struct GetSlot {
    uint8_t bank = 0;
    uint8_t number = 0;
    uint8_t object = sysex::kProgramObject.kind;
};
struct GetBank {
    uint8_t bank = 0;
    uint8_t object = sysex::kProgramObject.kind;
};
// The selected Program to the M50's edit buffer.
struct Send {};
// These data to the M50's edit buffer, to hear them; nothing in the library changes.
struct Hear {
    std::vector<uint8_t> data;
    uint8_t extra = 0;
    uint8_t object = sysex::kProgramObject.kind;
};
// The notes to sound now on the M50's channel (the test note, the computer keys): those
// sounding and not listed stop, those listed and not sounding start. Nothing is sent of the
// Program; an empty list stops every note.
struct HoldNotes {
    std::vector<uint8_t> notes;
    uint8_t velocity = 100;
};
// A .syx or .M50all file into the library (Model::open_file); effect::Opened when it opened.
struct OpenFile {
    std::filesystem::path path;
};
// The Programs of these slots are now as saved: no changes left to lose.
struct MarkSaved {
    std::vector<size_t> slots;
};
// Sends the live change that has fallen due.
struct Tick {};
// Rearranging in the program list: every row listed chosen (Ctrl+A), the chosen
// Programs copied, cut, or moved by one slot, the clipboard pasted.
struct ChooseAll {
    std::vector<size_t> shown;
};
struct Copy {};
struct Cut {};
struct Paste {};
struct Move {
    int by = 0;
};
// A Program from outside the library (a sound of the collection) copied, to paste into a slot.
struct CopyProgram {
    library::Program program;
};
// A Program from outside the library (a sound of the collection) put into a slot: one step.
struct Place {
    library::Program program;
    size_t to = 0;
};
// Programs and Combinations from outside the library into their slots, as one step:
// `programs[i]` into `slots[i]`.
struct PlaceAll {
    std::vector<size_t> slots;
    std::vector<library::Program> programs;
    std::string label;  // the step's name
};
}  // namespace request

using Request = std::variant<request::Select, request::SetValue, request::Rename, request::EndStep, request::Revert,
                             request::Undo, request::Redo, request::ShowPage, request::Write, request::SetChannel,
                             request::SetLive, request::SetFollow, request::SetValues,
                             request::WriteRange, request::WriteChoice, request::Choose, request::Drop,
                             request::View, request::SetStatus, request::StartupEnded, request::GetEditBuffer,
                             request::GetSlot, request::GetBank, request::Send, request::Hear, request::HoldNotes, request::OpenFile,
                             request::MarkSaved, request::Tick, request::ChooseAll, request::Copy, request::Cut,
                             request::Paste, request::Move, request::CopyProgram, request::Place,
                             request::PlaceAll>;

// What the model asks of the world outside it, returned by its changes for the window to carry out.
namespace effect {
// A message for the M50: every device message leaves through here.
struct SendJob {
    midi::Job job;
};
// A Program read from the instrument was filed at `slot` ("A000", or "EDIT").
struct Collect {
    std::string slot;
    library::Program program;
};
// A bank read has ended.
struct BankReadEnded {};
// A backup of the slots about to be written was saved at `path`.
struct BackupKept {
    std::string path;
};
// A file was opened into the library.
struct Opened {
    std::filesystem::path path;
};
// A read, an undo or a file replaced the selected Program, so an edit of its name ends.
struct NameEditEnded {};
}  // namespace effect

using Effect = std::variant<effect::SendJob, effect::Collect, effect::BankReadEnded, effect::BackupKept,
                            effect::Opened, effect::NameEditEnded>;
using Effects = std::vector<Effect>;

// The jobs among these effects, in their order.
std::vector<midi::Job> jobs_of(Effects effects);

// What joins a write, each to its own slot (Model::joining_write).
struct Joining {
    // The Combinations, and the Programs by their drum track, that play a Program slot
    // written (or one that joins) and were changed since they were read or opened:
    // re-pointed by a move, say. In slot order.
    std::vector<size_t> players;
    // The moved Programs that an object written (or joining) now names where it named
    // another slot: without them, that reference would play on the M50 what its slot held
    // before. In slot order.
    std::vector<size_t> moved;

    bool empty() const { return players.empty() && moved.empty(); }
    // Every one, in the order written: those of the kind `first`, then the others, each
    // kind in slot order.
    std::vector<size_t> slots(const sysex::ObjectKind& first) const;
};

class Model {
public:
    // What the model is given rather than keeps: its clock, and where backups of the M50's
    // slots go (library/backups.hpp by default); tests give their own.
    struct Options {
        std::function<Clock::time_point()> now = [] { return Clock::now(); };
        std::function<common::Expected<std::filesystem::path>()> backup_folder;
    };

    Model() = default;
    explicit Model(Options options) : options_(std::move(options)) {}
    Model(Model&&) = default;
    Model& operator=(Model&&) = default;

    // Reading the state; it changes only through the operations below, handle() and apply().
    const library::Library& library() const { return library_; }
    const std::optional<library::Program>& edit_buffer() const { return edit_buffer_; }
    const std::optional<library::Program>& combination_edit_buffer() const { return combination_edit_buffer_; }
    const Selection& selection() const { return selection_; }
    unsigned page() const { return page_; }
    const std::string& status() const { return status_; }
    StatusKind status_kind() const { return status_kind_; }
    // The M50's input and output ports while it is connected.
    const std::optional<std::pair<std::string, std::string>>& connection() const { return connection_; }
    // A start-up file's error stays in the status line over the first connection text.
    bool keep_startup_error() const { return keep_startup_error_; }
    bool live() const { return live_; }
    // Moving, swapping, cutting and pasting or dropping Programs re-points the Combinations
    // that play them, and the Programs whose drum track plays them, in the same step.
    bool follow() const { return follow_; }
    // Who plays each Program: built again only after the library's objects changed.
    const library::UsersIndex& users() const;
    // What joins a write of the objects of these slots to those slots (of one kind), each
    // to its own slot; nothing while Combinations do not follow.
    Joining joining_write(const std::vector<size_t>& sources, const std::vector<size_t>& targets) const;
    // When the live change made last is sent, if one waits.
    const std::optional<Clock::time_point>& live_due() const { return live_due_; }
    uint8_t channel() const { return channel_; }
    // Progress of a running bank read, for the status bar.
    const std::optional<std::pair<size_t, size_t>>& bank_progress() const { return bank_progress_; }
    const History& history() const { return history_; }
    // The range write the Write dialog shows, from its start until the dialog closes.
    const std::optional<RangeWrite>& range_write() const { return range_write_; }
    // The Programs or Combinations copied or cut, in slot order, for a paste; all of one kind.
    const std::vector<library::Program>& clipboard() const { return clipboard_; }
    const sysex::ObjectKind& clipboard_kind() const { return edited_kind(clipboard_kind_); }
    // Where backups of the M50's slots go.
    common::Expected<std::filesystem::path> backup_folder() const;
    // The model's clock.
    Clock::time_point now() const { return options_.now(); }

    // Reading.
    const library::Program* program_at(size_t slot) const;
    const library::Program* selected_program() const;
    // The stored slots chosen in the program list, in slot order; the selection's own
    // slot is always among them when a stored slot is selected.
    std::vector<size_t> selected_slots() const;
    // The Program differs from its revert point (as it was read or opened).
    bool edited(size_t slot) const;
    // The Program's data as it was read or opened (its revert point): before its edits.
    const Bytes* as_read(size_t slot) const;
    // The slot differs from what the M50 and the last saved file hold: its Program has
    // changes neither saved to a file nor written to this slot of the M50, or the slot was
    // emptied since. A write to another slot leaves the mark alone.
    bool unsaved(size_t slot) const;
    size_t unsaved_count() const;
    // The slots with that mark, in slot order (the edit buffer last).
    std::vector<size_t> unsaved_slots() const;
    // "Undo: OSC1 Level 73 → 80 (A000)"; empty when there is nothing to undo.
    std::string undo_text() const;
    std::string redo_text() const;

    // Operations.
    void set_status(std::string text, StatusKind kind);
    void select(Selection chosen);
    // Sets a field of the selected Program. Calls until end_step() with the same field
    // make one step: a drag from press to release, typing until the field is left.
    void set_value(const params::Field& field, int64_t value, std::string_view label);
    // Renames the selected Program; one step until end_step().
    void rename(std::string_view name);
    // The step being made is over, whatever made it.
    void end_step();
    // The drag or typing that made the open value or name step is over; a bank read's
    // step stays open until the read ends.
    void end_gesture();
    // Puts the selected stored Program back as it was read or opened: one step.
    void revert();
    void undo();
    void redo();
    // Reads from the M50, of the kind (Program unless told).
    void request_edit_buffer(const sysex::ObjectKind& kind = sysex::kProgramObject);
    void request_slot(uint8_t bank, uint8_t number, const sysex::ObjectKind& kind = sysex::kProgramObject);
    void request_bank(uint8_t bank, const sysex::ObjectKind& kind = sysex::kProgramObject);
    // The selected Program or Combination to the M50's edit buffer of its kind, in its mode.
    void send();
    // These data to the M50's edit buffer of the kind, to hear them; nothing in the library changes.
    void send_data(std::span<const uint8_t> data, uint8_t extra,
                   const sysex::ObjectKind& kind = sysex::kProgramObject);
    // Note on and note off on the M50's channel until these notes sound (request::HoldNotes).
    void hold_notes(const std::vector<uint8_t>& notes, uint8_t velocity);
    // The notes sounding on the M50, started by hold_notes and not yet stopped.
    const std::set<uint8_t>& sounding() const { return sounding_; }
    // Sets these fields of the Program in the slot as one step named `label`; false when
    // that changed nothing.
    bool set_values(size_t slot, std::span<const FieldValue> values, std::string label);
    // The selected Program into the M50's memory at bank/number, as a range of one.
    void write(uint8_t bank, uint8_t number);
    // Keeps a backup of the target slots, then writes the Programs (request::WriteRange).
    // Refused, with the reason in the status, while a write runs or past the last slot.
    // No start: each to its own slot (an edit buffer, having none, is left out).
    void write_range(const std::vector<size_t>& sources, std::optional<size_t> start, bool keep_gaps = false);
    void cancel_write();
    // Writes the rest from the slot the run stopped at; the backup was kept already.
    void resume_write();
    // After the backup failed: the same Programs, written without one.
    void write_without_backup();
    // The dialog is closed: nothing is shown of the write any longer (a run goes on).
    void end_write();
    void schedule_live_send();
    // Sends the live change that has fallen due.
    void tick();
    // Opens a .syx or .M50all file into the library; true when it opened. Slots it
    // fills that held a Program are one step, and its Programs become their revert points.
    // While the edit buffer is selected, the file's first Program is selected instead.
    bool open_file(const std::filesystem::path& path);
    // The Programs of these slots are now as saved: no changes left to lose.
    void mark_saved(const std::vector<size_t>& slots);
    // What an event of the MIDI worker does; Programs read are filed as coming from `source`.
    // Returns what is left for the window to do, with anything the operations above left.
    Effects apply(midi::Event event, std::string_view source = "M50");
    // What a panel asked for; returns what is left for the window to do, as apply does.
    Effects handle(const Request& request);
    // What the changes made so far left for the window to do, taken from the model.
    Effects take_effects();
    // The Program shown read-only in place of the selection (request::View), or none.
    const library::Program* viewed() const { return viewed_ ? &*viewed_ : nullptr; }

private:
    Options options_;
    library::Library library_;
    std::optional<library::Program> edit_buffer_;
    std::optional<library::Program> combination_edit_buffer_;
    Selection selection_;
    unsigned page_ = 0;
    std::string status_ = "Looking for the M50…";
    StatusKind status_kind_ = StatusKind::Neutral;
    std::optional<std::pair<std::string, std::string>> connection_;
    bool keep_startup_error_ = false;
    bool live_ = true;
    bool follow_ = true;
    // Counts changes to the objects of the library, so that the users index knows when it is stale.
    uint64_t changes_ = 0;
    mutable std::optional<std::pair<uint64_t, library::UsersIndex>> users_;
    std::optional<Clock::time_point> live_due_;
    uint8_t channel_ = 0;
    std::optional<std::pair<size_t, size_t>> bank_progress_;
    // The first slot a bank read under way filled: selected when the read ends.
    std::optional<size_t> first_read_;
    History history_;
    std::optional<RangeWrite> range_write_;
    std::vector<library::Program> clipboard_;
    // The slot each clipboard entry was cut from, for the Combinations to follow it to the paste.
    std::vector<std::optional<size_t>> cut_from_;
    // The index in the history of the step that cut them.
    std::optional<size_t> cut_step_;
    uint8_t clipboard_kind_ = sysex::kProgramObject.kind;
    // The kind of the bank read under way, for its closing words.
    uint8_t reading_kind_ = sysex::kProgramObject.kind;
    std::set<uint8_t> sounding_;

    void send_job(midi::Job job);
    // Asks the window to end an edit of the name; once is enough until it is taken.
    void end_name_edit();
    std::optional<library::Program> viewed_;
    Effects effects_;

    library::Program* program_mut(size_t slot);
    std::optional<library::Program>& slot_ref(size_t slot);
    void note_original(size_t slot);
    // Starts a step, or continues the open one of the same kind, slot and field.
    Step& begin(StepKind kind, size_t slot, const void* what, std::string before_text);
    void refresh_open(std::string label);
    // Puts `program` (or nothing) into the slot as a step's replacement.
    void replace(Step& step, size_t slot, std::optional<library::Program> program);
    void apply_step(const Step& step, bool forward);
    void absorb_dump(sysex::Dump dump, std::string_view source);
    // Sends targets[from…] as one run of the range write.
    void start_run(size_t from, bool keep_backup);
    void range_written(const midi::event::RangeWritten& result);
    // Adds what joins a write to these slots (joining_write) to the run, each to its own slot.
    void join_players(RangeWrite& run, const std::vector<size_t>& written) const;

    std::map<size_t, Bytes> revert_points_;  // only slots changed since they were read
    std::map<size_t, Bytes> saved_;          // only slots changed since they were saved

public:
    // Rearranging in the program list (arrange.cpp); every change is one step.
    // Chooses by a click on a stored slot's row; `shown`: the rows as listed, for a range.
    // An empty slot can be chosen: it is where a paste goes.
    void pick(size_t slot, PickHow how, const std::vector<size_t>& shown = {});
    // Every row listed (Ctrl+A).
    void pick_all(const std::vector<size_t>& shown);
    // The chosen Programs one slot up (-1) or down (+1).
    void move_chosen(int by);
    void copy_chosen();
    // Copies the chosen Programs and empties their slots.
    void cut_chosen();
    // The clipboard into consecutive slots from the selected one on.
    void paste();
    // Rows dragged onto `to`: moved or copied there; a single Program dropped on
    // another one swaps the two.
    void drop(const std::vector<size_t>& from, size_t to, bool copy);
    // A Program from outside the library into `to`, chosen there: "Copy "Warm Pad" to B010".
    void place(const library::Program& program, size_t to);
    // Programs and Combinations from outside the library into their slots, in one step.
    void place_all(const request::PlaceAll& request);

private:
    // `given`: the Programs that Placement::From::Given entries name.
    void carry_out(const Plan& plan, std::string label, std::span<const library::Program> given = {});
    // Re-points the Combinations, and the Programs whose drum track plays one, that name a
    // relocated Program, as changes of the step; how many Combinations and how many Programs.
    std::pair<size_t, size_t> follow(Step& step, const library::Relocation& relocation);
    // The cut's sources are forgotten, so that a paste re-points nothing from there: the
    // slot's (filled with another Program since), or all (the cut undone, another file opened).
    void forget_cut(std::optional<size_t> slot = std::nullopt);
    void choose(const Chosen& chosen);
    // Makes `slot` the selection, heard as a click on it would be.
    void show(size_t slot);
    std::set<size_t> chosen_;  // valid while it holds the selection's slot
    size_t anchor_ = 0;        // the row a Shift+click range starts from
};

}  // namespace model
