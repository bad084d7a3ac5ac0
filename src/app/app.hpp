#pragma once
// The application record: everything the window shows and the user can change.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "layout/editor_layout.hpp"
#include "library/compare.hpp"
#include "library/library.hpp"
#include "model/model.hpp"
#include "app/actions.hpp"
#include "app/compare_with.hpp"
#include "app/fonts.hpp"
#include "app/panel_views.hpp"
#include "app/whole_backup_view.hpp"
#include "midi/job.hpp"
#include "midi/log.hpp"
#include "midi/ports.hpp"
#include "midi/queue.hpp"

namespace ui {
struct ItemLog;
}

namespace app {

struct FieldEdit;
struct ValuesMenu;

struct CollectionView;

using Clock = model::Clock;

using Selection = model::Selection;
using StatusKind = model::StatusKind;

// The four persisted settings, as text under text keys.
using Settings = std::map<std::string, std::string>;

// Native file dialogs; tests put their own in place.
struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;
};
struct Dialogs {
    // Each returns the chosen path, nothing when cancelled, or an error text
    // (for example when no dialog program is installed).
    std::function<common::Expected<std::optional<std::filesystem::path>>(const FileFilter&)> open;
    std::function<common::Expected<std::optional<std::filesystem::path>>(
        const FileFilter&, const std::string& preset_name)>
        save;
};
// zenity or kdialog on Linux, osascript on macOS, the common item dialog on Windows
// (platform/dialogs_*.cpp); the parent window, when given (an X11 window id, a Windows
// window handle), keeps the dialog above the editor.
Dialogs native_dialogs(std::optional<unsigned long> parent_window = std::nullopt);

// Opens the folder in the desktop's file manager (xdg-open on Linux, open on macOS, as a
// child program with an argument vector; Explorer on Windows); why not, when it could not.
std::optional<std::string> open_in_file_manager(const std::filesystem::path& folder);

// What start-up reads from outside: the environment and the settings store.
struct Environment {
    std::optional<std::string> preload;  // M50_PRELOAD
    std::optional<std::string> open;     // M50_OPEN
    std::optional<std::string> find;     // M50_FIND
    std::optional<std::string> page;     // M50_PAGE
    std::filesystem::path default_preload;
    std::vector<std::filesystem::path> files;  // given on the command line, opened after M50_OPEN
    std::optional<std::filesystem::path> collection;  // the collection's file; none: switched off
    std::function<void()> wake;                // wakes the frame loop from another thread when news arrives
    bool demo = false;                         // --demo: connect to the demo instrument
    std::vector<std::string> notices;          // what became of the settings, for the status line
    model::Model::Options model_options;       // the model's clock and backups folder
    static Environment from_process();
};

// The window's side of the editor: the model, and what only the window has (ports
// to choose from, searches, the shown bank, the Write dialog, files dropped …).
struct App {
    // The Programs, the selection, the history, the connection and the status; the
    // panels read it and hand back requests.
    model::Model model;
    midi::Sender<midi::Job> jobs;
    midi::Receiver<midi::Event> events;
    std::string program_search;
    std::string parameter_search;
    std::vector<std::string> input_ports;
    std::vector<std::string> output_ports;
    std::string input_choice;
    std::string output_choice;
    WriteView write_view;
    WholeBackupView whole_backup;
    uint8_t shown_bank = 0;
    // What the left panel lists: Programs or Combinations (a kind number); kept in the settings.
    uint8_t shown_kind = sysex::kProgramObject.kind;
    // What the panels asked for in this frame; applied once they are all drawn.
    std::vector<model::Request> asked;
    // The window's close button was pressed with changes that would be lost.
    bool close_asked = false;
    // The user chose to close: after saving, or without.
    bool close_confirmed = false;
    // What a close waits for while a write runs: nothing chosen yet, the write's end
    // ("Finish"), or its stop at the next message boundary ("Stop").
    enum class CloseAfterWrite { Undecided, Finish, Stop };
    CloseAfterWrite close_after_write = CloseAfterWrite::Undecided;
    // The close was asked from outside (a signal, logging off): nobody may be there to answer.
    bool closing_from_outside = false;
    // "Add to this set…" of a file whose Combinations play slots it holds no Program in:
    // the file and the question, until the user answers.
    struct AddAsk {
        std::filesystem::path path;
        std::string question;
    };
    std::optional<AddAsk> add_asked;

    NameEdit name_edit;
    // The window's fonts, loaded into the toolkit's atlas by App::create.
    Fonts fonts;
    // Files dropped on the window, waiting for the next frame to open them.
    std::vector<std::filesystem::path> dropped;
    // The files opened lately, most recent first, and which of them were missing when
    // the list was last opened.
    std::vector<std::filesystem::path> recent;
    std::vector<bool> recent_missing;
    // The Collection tab and the thread that keeps the collection (collection_panel.cpp).
    std::shared_ptr<CollectionView> collection_view;
    // Started with --demo: the demo instrument is this run's choice, not one to keep.
    bool demo_run = false;
    // Where the widgets record what they drew; tests attach one, the window none.
    ui::ItemLog* item_log = nullptr;
    MidiLogView midi_log_view;
    CompareView compare_view;
    ListView list_view;
    TestNoteView test_note;
    // The editor page whose groups were drawn last: another one starts at its top.
    unsigned groups_page = 0;
    // A group's values copied from its title's menu, to paste into a group laid out the same.
    std::optional<model::GroupValues> values_clipboard;

    // Seams, set to the real thing by App::create.
    Dialogs dialogs;
    std::function<midi::PortNames()> list_ports;
    std::function<std::optional<std::string>(const std::filesystem::path&)> open_folder = open_in_file_manager;

    // Start-up: theme, worker, ports, settings, connect, start-up files.
    // jobs/events come from the caller so tests can stand in for the worker.
    static App create(midi::Sender<midi::Job> jobs, midi::Receiver<midi::Event> events,
                      const std::optional<Settings>& settings, const Environment& env,
                      std::function<midi::PortNames()> list_ports, Dialogs dialogs);
    void update();
    void save(Settings& settings) const;

    // Shared operations.
    void connect();
    void send_job(midi::Job job);
    // A request applied now, and what it left for the window done.
    void run(model::Request request);
    // A status line text of the window's own.
    void set_status(std::string text, StatusKind kind);
    // A panel's request, applied once the frame's panels are drawn.
    void ask(model::Request request);
    // Applies what the panels asked for in this frame.
    void apply_asked();
    // Does what the model's changes left for the window: jobs to the worker, Programs
    // and backups to the collection.
    void carry_out(model::Effects effects);
    // Tells the model which sound of the collection the editor shows, when that changed.
    void show_viewed();

    // Files.
    void open_file(const std::filesystem::path& path);
    void save_file(bool whole_bank);
    // Every Program and every other object of the library into one file; true when saved.
    bool save_everything();
    // The Combinations chosen in the list while it shows them (A000 is 0), those holding one.
    std::vector<size_t> chosen_combinations() const;
    // The chosen Combinations with every Program they play into one file.
    void export_with_programs();
    // The file's Combinations and the Programs they play placed into the set, as one step.
    // A file whose Combinations play slots it lacks asks first (add_asked), unless `anyway`.
    void add_to_set(const std::filesystem::path& path, bool anyway = false);
    // The question of add_asked: "Add anyway" or "Cancel".
    void add_to_set_dialog();
    // The messages into a file the user names, `slots` then counted as saved; true when saved.
    bool save_messages(const std::vector<sysex::Bytes>& messages, const std::string& preset,
                       const std::vector<size_t>& slots);
    // Opens the file and, when it opened, puts it first in the recent files.
    void open_and_remember(const std::filesystem::path& path);
    void open_recent(size_t index);
    void open_dropped();
    void recent_list();

    // The requests of the toolbar's buttons and the keyboard shortcuts.
    bool can(Action action) const;
    void perform(Action action);
    void apply_shortcuts();
    // The program list's rearranging actions (arrange_actions.cpp).
    bool can_arrange(Action action) const;
    void arrange(Action action);
    // Up, Down, Home, End, Page Up and Page Down in the program list (list_keys.cpp).
    bool can_browse() const;
    void browse(Action action);
    // The stored slots of the program list's rows, in their order.
    std::vector<size_t> shown_slots() const;
    // `width` 0: as wide as its label.
    void action_button(const std::string& label, Action action, std::string_view hover_text,
                       bool accent = false, float width = 0);

    // Panels.
    void handle_event(midi::Event event);
    void toolbar();
    void connection_bar();
    void write_dialog();
    // The Write dialog's parts (write_dialog.cpp).
    // The Programs the Write dialog's choice would write.
    WriteSources write_sources() const;
    void write_choices();
    void write_progress();
    // "Show backups" in the status bar: the backups folder in the file manager.
    void show_backups();
    // "Back up the M50…" (whole_backup.cpp): every kind read into one file in the backups
    // folder. The worker's events of the backup go to it, not to the model.
    void start_whole_backup();
    bool whole_backup_takes(midi::Event& event);
    void end_whole_backup();
    void whole_backup_dialog();
    void title_row();
    void status_bar();
    void program_list();
    void side_panel();
    void collection_panel();
    void collection_replies();
    // The Collection tab's list (collection_list.cpp): sortable headings, star and columns.
    void collection_rows(float height);
    void choose_sound(int64_t sound);
    // Up and Down through the list, and the star of the sound chosen, from the keys.
    bool can_browse_collection() const;
    void browse_collection(Action action);
    void toggle_favourite();
    // "Warm Pad — seen in Pads.syx A012": the editor's header for a sound of the collection.
    void collection_header();
    // The tag field (collection_tags.cpp): Enter adds, the tags in use are suggested.
    void collection_tag_field(float width);
    // "Similar sounds" for the sound shown from the collection (similar_sounds.cpp).
    void similar_sounds();
    // The sound chosen in the Collection tab while it is open, shown read-only in the editor.
    const library::Program* collection_program() const;
    // Every file opened or saved, every backup kept and every Program read from the M50 goes to the collection.
    void collect_file(const std::filesystem::path& path);
    void collect_from_m50(std::string slot, const std::vector<uint8_t>& data);
    void collect_bank_done();
    // Hearing and keeping sounds of the collection (collection_keep.cpp).
    // The sound to the M50's edit buffer, when "Audition" is on and the M50 connected.
    void audition(const library::Program& sound);
    // "Audition" and "Copy to slot…" below the search.
    void keep_controls();
    // After a sound's row: dragging it, and its context menu.
    void sound_row_actions(int64_t id, const std::string& name);
    void open_copy_to_slot();
    void copy_to_slot_dialog();
    // Within a program row's drop target: a sound dropped there is copied into the slot.
    void accept_sound_drop(size_t slot);
    // After the Banks tab's heading: a sound dragged over it opens the program list. While a
    // sound is dragged, its names follow the pointer.
    void banks_tab_takes_sounds();
    // How wide the program list beside the Collection tab is; 0 when the window has no room for it.
    float banks_beside_width(float side) const;
    void program_row(size_t slot);
    // The two-way switch between the Programs and the Combinations of the list.
    void kind_switch();
    // Whether the editor shows a Combination (the selection's kind; a sound of the collection
    // is a Program), and the parameter map's object for what it shows: "combi" or "program".
    bool shown_is_combination() const;
    const char* map_object() const { return shown_is_combination() ? "combi" : "program"; }
    // The kind the list shows, and its banks.
    const sysex::ObjectKind& shown_object() const { return model::edited_kind(shown_kind); }
    // Shows the kind's list, its bank kept when the kind has it.
    void show_kind(uint8_t kind);
    // The list shows the selected slot's kind and bank (after an undo, a move, a read).
    void list_selection();
    // The Combination's Timbres page (timbres_page.cpp), drawn in place of the generated
    // groups of its page: it reads and writes the page's working copy `data` of the
    // Combination and adds each value it sets to `edits`, as group panels do.
    void timbres_page(std::vector<uint8_t>& data, std::vector<FieldEdit>& edits);
    // The groups in columns as wide as the page, each a panel (editor_page.cpp).
    void group_columns(const std::vector<layout::ParamGroup>& groups, std::vector<uint8_t>& data,
                       std::vector<FieldEdit>& edits, ValuesMenu* menu);
    void drag_rows(size_t slot, const library::Program* program);
    void central_panel();
    void placeholder();
    void midi_log_button();
    void midi_log_panel();
    void save_midi_log(const std::vector<midi::LogEntry>& entries);

    // The demo instrument (demo.cpp).
    bool demo_connected() const;
    // "Demo " before a file name while the demo instrument is connected, so nothing made
    // from it passes for the M50's.
    std::string demo_named(std::string_view name) const;
    // "Close Patchwell and lose the changes to N Programs?", or, while a write runs, whether
    // to let it finish or stop it first (closing.cpp).
    void close_dialog();
    // The window's close button: true when the window may close now; otherwise the close
    // prompt shows.
    bool close_from_window();
    // A request from outside to end (SIGTERM, logging off): true when the window may close
    // now. A write under way is stopped at its next message boundary first, and the window
    // closes once it has (close_confirmed), without asking anyone.
    bool close_from_outside();
    // A close that waited for the write goes ahead, or asks about unsaved changes, once it ended.
    void close_after_written();
    // A range write is under way.
    bool writing() const;
    // A dialog that acts on the set is open (Write, Copy to slot, the close prompt): the window behind
    // it takes no clicks, keys or dropped files.
    bool dialog_open() const;

    // What Programs read from the instrument are filed as coming from.
    std::string dump_source() const;

    // Comparing the selected Program (A) with another (B): "Compare…" and Ctrl+D.
    void open_compare();
    void compare_panel();
    // The differences on the page chosen, with a link to each group and their count.
    void difference_index(const std::vector<library::GroupDifferences>& groups, size_t count);
    void differences(size_t a_slot, const library::Comparison& comparison,
                     const std::vector<library::GroupDifferences>& groups, const std::string& b_name);
    // "Hear A" or "Hear B": that side sent first with Live on, then the test note while held.
    void hear_button(const char* label, const std::vector<uint8_t>* data, uint8_t extra, bool can_hear,
                     const std::string& hover_text);
    // The context menu of a group's title (group_values.cpp): whether the values copied can
    // be pasted into the group, with the hover text saying so or why not.
    std::pair<bool, std::string> paste_offer(const layout::ParamGroup& group) const;
    void copy_group_values(const layout::ParamGroup& group);
    void paste_group_values(const layout::ParamGroup& group);

    // The editor page of the selected Program.
    void editor_page();
    void editor_header();
    // The slot, the name to edit, where it came from and Revert: the header of a Program of the banks.
    void slot_header(const library::Program& program);
    // The Combinations and Programs that play the selected Program (used_by.cpp).
    void used_by_line();
    void name_field(const library::Program& program);
    void page_tabs();
    // "Play" and "Play with keys" (test_note.cpp).
    void test_note_controls();
    float test_note_controls_width() const;
    // A button held sounds the test note: call after it is drawn.
    void hold_test_note_while_active();
    // Sends the note on and off that the buttons and keys held in this frame ask for.
    void play_test_notes();
};

}  // namespace app
