// Start-up from settings and environment, saving settings, the settings store and
// the live-send deadline.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "app/settings_store.hpp"
#include "app/startup_store.hpp"
#include "harness.hpp"
#include "support/dumps.hpp"
#include "support/programs.hpp"
#include "support/read_into.hpp"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

TEST(Startup, FirstStartDefaults) {
    // Without options there are no settings and no environment values, so what follows are the
    // app's own defaults.
    harness::Ui ui;
    const app::App& app = ui.app();
    EXPECT_EQ(app.model.channel(), 0);
    EXPECT_TRUE(app.model.live());
    EXPECT_EQ(app.input_choice, "");
    EXPECT_EQ(app.output_choice, "");
    EXPECT_EQ(app.model.status(), "Looking for the M50…");
    EXPECT_EQ(app.model.status_kind(), app::StatusKind::Neutral);
    EXPECT_EQ(app.model.selection(), app::Selection::edit_buffer());
    EXPECT_EQ(app.model.page(), 0u);
    const std::vector<midi::Job> jobs = ui.take_jobs();
    // Start-up queues exactly one job. The check stops the test on failure because jobs[0] is read
    // next.
    ASSERT_EQ(jobs.size(), 1u);
    const auto* connect = std::get_if<midi::job::Connect>(&jobs[0]);
    ASSERT_TRUE(connect);
    // An empty choice goes into the job as no name at all, not as an empty name.
    EXPECT_FALSE(connect->input);
    EXPECT_FALSE(connect->output);
}

// The store keeps the M50's channel 1-16 less one; any other text is refused and said so.
TEST(Startup, ChannelSetting) {
    const char* const refused = "The saved MIDI channel was not one of 1\u201316: Ch 1 is used.";
    struct Case {
        const char* text;
        uint8_t channel;
        bool taken;
    };
    // 15 is the highest stored value, for channel 16. "255" fits a byte and is still refused, and
    // "300" must not be cut down to a byte, which would make it 44. A leading plus is taken, a
    // leading space is not. What is refused leaves channel 0.
    const Case cases[] = {{"15", 15, true},  {"0", 0, true},    {"+7", 7, true},   {"16", 0, false},
                          {"255", 0, false}, {"abc", 0, false}, {"-1", 0, false},  {"300", 0, false},
                          {"", 0, false},    {" 5", 0, false}};
    for (const Case& c : cases) {
        // The quotes make the empty text and the leading space visible when a case fails.
        SCOPED_TRACE('"' + std::string(c.text) + '"');
        harness::Ui ui(harness::Options::with_settings(app::Settings{{"ch", c.text}}));
        EXPECT_EQ(ui.app().model.channel(), c.channel);
        ui.frame();
        // The channel is shown one higher than it is stored, so "15" appears as "Ch 16".
        EXPECT_EQ(ui.find("ch")->text, "Ch " + std::to_string(c.channel + 1));
        if (c.taken)
            EXPECT_EQ(ui.app().model.status(), "Looking for the M50\u2026");
        else
            EXPECT_EQ(ui.app().model.status(), refused);
    }
    // Nor does the model take a channel the M50 does not have.
    harness::Ui ui(harness::Options::with_settings(app::Settings{{"ch", "3"}}));
    // 16 is the first value out of range. The request leaves the channel at 3 and does not fall
    // back to 0 as a bad setting does.
    ui.app().model.handle(model::request::SetChannel{16});
    EXPECT_EQ(ui.app().model.channel(), 3);
}

TEST(Startup, LiveSetting) {
    // Only the exact text "0" turns Live off. Anything else, even "00" or an empty value, leaves
    // it on.
    const std::pair<const char*, bool> cases[] = {{"0", false}, {"1", true}, {"true", true}, {"", true}, {"00", true}};
    for (const auto& [text, live] : cases) {
        harness::Ui ui(harness::Options::with_settings(app::Settings{{"live", text}}));
        EXPECT_EQ(ui.app().model.live(), live) << '"' << text << '"';
    }
}

TEST(Startup, PortSettingsGoIntoTheFirstConnect) {
    // The output is saved as an empty text, which has to behave like no choice, while the input is
    // a real name.
    harness::Ui ui(harness::Options::with_settings(app::Settings{{"in", "M50 In"}, {"out", ""}}));
    EXPECT_EQ(ui.app().input_choice, "M50 In");
    const std::vector<midi::Job> jobs = ui.take_jobs();
    ASSERT_EQ(jobs.size(), 1u);
    const auto& connect = std::get<midi::job::Connect>(jobs[0]);
    // The input is optional, and this comparison holds only if it has a value and that value is
    // the name.
    EXPECT_EQ(connect.input, "M50 In");
    EXPECT_FALSE(connect.output);
}

TEST(Startup, PageVariable) {
    // Counts from 0, unlike the page shortcuts. "9" is brought down to 5, the last page, and text
    // that is not a number leaves the first page.
    const std::pair<const char*, unsigned> cases[] = {{"3", 3}, {"9", 5}, {"x", 0}, {"+2", 2}, {"", 0}};
    for (const auto& [text, page] : cases) {
        harness::Options options;
        options.env.page = text;
        harness::Ui ui(options);
        EXPECT_EQ(ui.app().model.page(), page) << '"' << text << '"';
    }
}

TEST(Startup, FindVariableFillsTheParameterSearch) {
    harness::Options options;
    options.env.find = "attack";
    harness::Ui ui(options);
    EXPECT_EQ(ui.app().parameter_search, "attack");
}

TEST(Startup, MissingPreloadIsAnErrorAndTheDefaultIsNotTried) {
    fixtures::Folder folder;
    // The default file is a good one, so if it were tried as a fallback the library would hold a
    // Program and the last check would fail.
    folder.write("default.syx", programs::joined({programs::dump("Default", true, 0, 0)}));
    harness::Options options;
    // The path names a file that is not there, which differs from leaving the preload unset: a
    // file that was asked for and is missing has to be reported.
    options.env.preload = (folder.path / "missing.syx").string();
    options.env.default_preload = folder.path / "default.syx";
    harness::Ui ui(options);
    EXPECT_EQ(ui.app().model.status_kind(), app::StatusKind::Error);
    EXPECT_EQ(ui.app().model.library().occupied(), 0u);
}

TEST(Startup, AStartUpFileThatIsNoFileIsNamedInTheStatusWithoutBlocking) {
    fixtures::Folder folder;
    const fs::path fifo = folder.path / "pipe.syx";
    // Opening a FIFO for reading waits until something opens it for writing, and nothing does
    // here. If start-up opened it, this test would hang and not fail.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(folder.path / "folder.syx");
    const std::pair<fs::path, std::string> cases[] = {
        {fifo, "Not opened: pipe.syx is a FIFO, not a file."},
        {folder.path / "folder.syx", "Not opened: folder.syx is a folder, not a file."},
        {"/dev/zero", "Not opened: zero is a device, not a file."},
    };
    // The file is opened while the window is being built, so the status is already there without
    // drawing a frame. It names only the last part of the path: "/dev/zero" is called "zero".
    for (const auto& [path, status] : cases) {
        harness::Options options;
        options.env.open = path.string();
        harness::Ui ui(options);
        EXPECT_EQ(ui.app().model.status(), status);
        EXPECT_EQ(ui.app().model.status_kind(), app::StatusKind::Error);
    }
}

TEST(Startup, AStartUpFileErrorOutlastsTheFirstConnectionText) {
    fixtures::Folder folder;
    // A SysEx message that starts with F0 and breaks off after three bytes without the closing F7,
    // so the file exists but holds no whole dump.
    const fs::path broken = folder.write("broken.syx", std::vector<uint8_t>{0xF0, 0x42, 0x30});
    // Either event can be the first word on the connection, so each has to leave the error on
    // show.
    for (const midi::Event& first : {midi::Event{midi::event::Connected{"M50 In", "M50 Out"}},
                                     midi::Event{midi::event::NotFound{}}}) {
        harness::Options options;
        options.env.open = broken.string();
        harness::Ui ui(options);
        // The error is taken as it stands, since the test is about how long it lasts and not about
        // its wording.
        const std::string error = ui.app().model.status();
        ASSERT_EQ(ui.app().model.status_kind(), app::StatusKind::Error);
        ui.post(first);
        ui.frame();
        EXPECT_EQ(ui.app().model.status(), error);
        // Later connection texts show as always.
        ui.post(midi::event::Connected{"M50 In", "M50 Out"});
        ui.frame();
        // Only the first connection text is held back. This second one replaces the error.
        EXPECT_EQ(ui.app().model.status(), "Connected: M50 Out");
    }
}

TEST(Startup, DefaultPreloadOpensWhenItExistsAndIsSkippedSilentlyOtherwise) {
    fixtures::Folder folder;
    folder.write("default.syx", programs::joined({programs::dump("Default", true, 1, 2)}));
    harness::Options options;
    // Only the default path is set, so this start has no file that was asked for by name.
    options.env.default_preload = folder.path / "default.syx";
    harness::Ui opened(options);
    EXPECT_EQ(opened.app().model.library().occupied(), 1u);
    // Opening the file selects the Program it brought, B002, and turns the list to its bank.
    EXPECT_EQ(opened.app().model.selection(), app::Selection::stored(1, 2));
    EXPECT_EQ(opened.app().shown_bank, 1);

    // The other options stay as they were. With the default file missing there is no error, and
    // the status remains the usual first text.
    options.env.default_preload = folder.path / "absent.M50all";
    harness::Ui skipped(options);
    EXPECT_EQ(skipped.app().model.status(), "Looking for the M50…");
}

TEST(Startup, PreloadThenOpenTheSecondFileWins) {
    fixtures::Folder folder;
    // Both files hold A001 but only this one holds A000. That tells the second file being laid
    // over the first from the second replacing the whole library.
    folder.write("first.syx", programs::joined({programs::dump("First A000", true, 0, 0), programs::dump("First A001", true, 0, 1)}));
    folder.write("second.syx", programs::joined({programs::dump("Second A001", true, 0, 1)}));
    harness::Options options;
    options.env.preload = (folder.path / "first.syx").string();
    options.env.open = (folder.path / "second.syx").string();
    harness::Ui ui(options);
    const app::App& app = ui.app();
    // Both slots are dereferenced below, so an empty one has to end the test here.
    ASSERT_TRUE(app.model.library().at(0, 0));
    ASSERT_TRUE(app.model.library().at(0, 1));
    EXPECT_EQ(app.model.library().at(0, 0)->name(), "First A000");
    EXPECT_EQ(app.model.library().at(0, 1)->name(), "Second A001");
    EXPECT_EQ(app.model.status(), "second.syx: 1 Program");
    // The Connect job went out before the files were opened.
    const std::vector<midi::Job> jobs = ui.take_jobs();
    // jobs[0] is read next, so an empty queue has to stop the test.
    ASSERT_FALSE(jobs.empty());
    EXPECT_TRUE(std::holds_alternative<midi::job::Connect>(jobs[0]));
}

TEST(Startup, SaveWritesItsKeys) {
    harness::Ui ui;
    app::App& app = ui.app();
    app.input_choice = "M50 In";
    app.output_choice = "";
    app.model.handle(model::request::SetChannel{9});
    app.model.handle(model::request::SetLive{false});
    app.model.handle(model::request::SetFollow{false});
    // A key that save() does not know has to survive, so save() must update the map it is given
    // and not build a new one.
    app::Settings settings{{"other", "kept"}};
    app.save(settings);
    // The whole map is compared, so a setting added to save() fails here until it is listed. The
    // channel is stored counting from 0, and an empty output is written as an empty text, not left
    // out.
    EXPECT_EQ(settings, (app::Settings{
                            {"in", "M50 In"}, {"out", ""}, {"ch", "9"}, {"live", "0"}, {"combinations_follow", "0"}, {"recent", ""}, {"list", "programs"}, {"audition", "0"}, {"other", "kept"},
                            {"collection_order", "added"}, {"collection_descending", "0"},
                            {"collection_favourites_first", "0"}}));
    // Saving again into the same map shows that values already there are overwritten.
    app.model.handle(model::request::SetLive{true});
    app.save(settings);
    EXPECT_EQ(settings["live"], "1");
}

// The list shown (Programs or Combinations) comes back on the next start; anything else
// in its place shows the Programs.
TEST(Startup, TheListShownIsKept) {
    // The unknown "drum kits" has to give the Programs and not an empty or missing list.
    const struct {
        std::string stored;
        uint8_t shown;
    } cases[] = {{"combinations", sysex::kCombinationObject.kind},
                 {"programs", sysex::kProgramObject.kind},
                 {"drum kits", sysex::kProgramObject.kind}};
    for (const auto& c : cases) {
        harness::Ui ui(harness::Options::with_settings({{"list", c.stored}}));
        EXPECT_EQ(ui.app().shown_kind, c.shown) << c.stored;
    }
}

// A port name that is not valid UTF-8 (from an ALSA driver, say) comes back from the
// settings file byte for byte, so it matches the port again on the next start.
TEST(SettingsStore, APortNameThatIsNotUtf8MatchesAgainAfterARestart) {
    fixtures::Folder folder;
    const fs::path file = folder.path / "settings.json";
    // The byte FF never occurs in UTF-8, so this name cannot stand as it is in JSON text, which
    // has to be valid Unicode.
    const std::string name = "M50 \xE9\xFF In";
    std::string stored_text;
    {
        // The first window lives only in this block, so the second one can know the name only from
        // the file.
        harness::Ui ui;
        ui.app().input_choice = name;
        ui.app().output_choice = "M50 Out";
        app::Store store;
        ui.app().save(store.settings);
        ASSERT_TRUE(app::write_store(file, store));
    }
    auto read = app::read_store(file);
    // Two checks in one: the read gave no error, and there was a file to read.
    ASSERT_TRUE(read && *read);
    harness::Ui restarted(harness::Options::with_settings((*read)->settings));
    EXPECT_EQ(restarted.app().input_choice, name);
    EXPECT_EQ(restarted.app().output_choice, "M50 Out");
    const std::vector<midi::Job> jobs = restarted.take_jobs();
    ASSERT_EQ(jobs.size(), 1u);
    // The name has to reach the Connect job unchanged too, since that job is what looks for the
    // port.
    EXPECT_EQ(std::get<midi::job::Connect>(jobs[0]).input, name);
    // A valid name leaves no bytes behind.
    app::Settings settings = (*read)->settings;
    // The settings start as those read back for the invalid name. A valid name therefore has to
    // remove the extra key, not just refrain from writing it.
    restarted.app().input_choice = "M50 In";
    restarted.app().save(settings);
    EXPECT_FALSE(settings.contains("in_bytes"));
}

TEST(SettingsStore, RoundTripAndCorruptFiles) {
    fixtures::Folder folder;
    // Nothing here makes the Patchwell folder, so write_store has to create it.
    const fs::path file = folder.path / "Patchwell" / "settings.json";
    app::Store store;
    store.settings = {{"in", "M50 In"}, {"ch", "3"}};
    store.window = app::WindowPlace{10, 20, 1440, 920};
    store.toolkit_state = "[Window][programs]\nSize=300,800\n";
    ASSERT_TRUE(app::write_store(file, store));
    auto read = app::read_store(file);
    ASSERT_TRUE(read && *read);
    EXPECT_EQ((*read)->settings, store.settings);
    // The window place is optional in a store, so it is checked before its width is read.
    ASSERT_TRUE((*read)->window);
    EXPECT_EQ((*read)->window->width, 1440);
    EXPECT_EQ((*read)->toolkit_state, store.toolkit_state);
    // No temporary files are left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);

    // The first 40 characters break off inside the JSON, as a write that was cut short would.
    const std::string truncated = app::store_text(store).substr(0, 40);
    // "[1,2]" is valid JSON but not an object, so it is refused as well. The length 4 is given
    // because the text contains a zero byte, at which a plain C string would end after two.
    for (const std::string& text : {std::string(), std::string("{"), std::string("[1,2]"),
                                    std::string("\xff\xfe\x00\x01", 4), truncated}) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        auto corrupt = app::read_store(file);
        ASSERT_FALSE(corrupt) << text;
        EXPECT_EQ(corrupt.error(), file.string() + " is not a Patchwell settings file");
    }
    // An object with a setting of the wrong type is treated more gently than damaged text: the
    // file is read and the settings come back empty.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "{\"settings\": 5}";
    auto odd = app::read_store(file);
    ASSERT_TRUE(odd && *odd);
    EXPECT_TRUE((*odd)->settings.empty());

    auto missing = app::read_store(folder.path / "missing.json");
    // A missing file is no error. The read succeeds with nothing in it, which lets a first start
    // be told from a damaged file.
    ASSERT_TRUE(missing);
    EXPECT_FALSE(*missing);
}

// Each is refused from what it is, without reading it: a FIFO would block start-up
// and /dev/zero would fill the memory.
TEST(SettingsStore, ReadsOnlyARegularFileOfAtMostOneMegabyte) {
    fixtures::Folder folder;
    const fs::path fifo = folder.path / "fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(folder.path / "folder.json");
    // The link itself is named zero.json, but it is judged by what it leads to, so the reason
    // given is a device.
    fs::create_symlink("/dev/zero", folder.path / "zero.json");
    const fs::path big = folder.path / "big.json";
    {
        std::string text = "{\"settings\": {}, \"toolkit\": \"";
        // The filler alone is as long as the limit, so the JSON around it takes the file over.
        text += std::string(app::kStoreLimit, 'x') + "\"}";
        std::ofstream(big, std::ios::binary) << text;
    }
    // The reason follows the full path in the message, unlike the status for a start-up file,
    // which names only the last part.
    const std::pair<fs::path, std::string> cases[] = {
        {fifo, " is a FIFO, not a file"},
        {folder.path / "folder.json", " is a folder, not a file"},
        {folder.path / "zero.json", " is a device, not a file"},
        {big, " is larger than 1024 kB"},
    };
    for (const auto& [path, reason] : cases) {
        auto read = app::read_store(path);
        ASSERT_FALSE(read) << path;
        EXPECT_EQ(read.error(), path.string() + reason);
    }
    // Exactly at the limit it is read.
    const std::string start = "{\"toolkit\": \"", end = "\"}";
    // The filler is the limit less the 13 characters before it and the 2 after it, so the file is
    // exactly as long as allowed. One more byte would be refused.
    std::ofstream(big, std::ios::binary | std::ios::trunc)
        << start << std::string(app::kStoreLimit - start.size() - end.size(), 'x') << end;
    auto at_limit = app::read_store(big);
    // The error text is asked for only if the read failed, as a successful result has none to
    // give.
    ASSERT_TRUE(at_limit && *at_limit) << (at_limit ? "" : at_limit.error());
    EXPECT_EQ((*at_limit)->toolkit_state.size(), app::kStoreLimit - start.size() - end.size());
}

std::string file_text(const fs::path& path) {
    // Read as binary, so the bytes can be compared exactly on any platform.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The window opened from what open_store gave, as the shell opens it.
harness::Options started_from(app::OpenedStore opened) {
    harness::Options options;
    // When nothing was stored, the options keep their default settings, as on a first start.
    if (opened.stored) options.settings = opened.stored->settings;
    // The notices go in with the environment values, so the window can weigh them against the
    // errors of start-up files.
    options.env.notices = std::move(opened.notices);
    return options;
}

// A settings file that cannot be read is kept aside, byte for byte, over an older one,
// and the status line names where.
TEST(SettingsStore, AnUnreadableFileIsKeptAsideAndTheStatusSaysSo) {
    fixtures::Folder folder;
    const fs::path file = folder.path / "settings.json";
    const fs::path aside = folder.path / "settings.json.bad";
    // Breaks off in the middle of a value and has a raw line break inside a text, so it is no
    // valid JSON. The break also shows whether the copy is exact.
    const std::string damaged = "{\"settings\": {\"recent\": \"/music/a.syx\n\", \"in\": \"M50";
    // An older file already has the name the damaged one will be given, and it has to be replaced.
    std::ofstream(aside) << "an older damaged file";
    std::ofstream(file, std::ios::binary) << damaged;
    app::OpenedStore opened = app::open_store(file);
    EXPECT_FALSE(opened.stored);
    // The file is moved aside, not copied, so the next start finds none and is not troubled by the
    // same damage again.
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(file_text(aside), damaged);
    const std::string notice = file.string() + " is not a Patchwell settings file; it is kept as " + aside.string() +
                               " and the defaults are used.";
    ASSERT_EQ(opened.notices, std::vector<std::string>{notice});

    // opened is moved from here on, so the checks on it have to come before this line.
    harness::Ui ui(started_from(std::move(opened)));
    EXPECT_EQ(ui.app().model.status(), notice);
    EXPECT_EQ(ui.app().model.status_kind(), app::StatusKind::Error);
    // The first connection text does not hide it.
    ui.post(midi::event::NotFound{});
    ui.frame();
    EXPECT_EQ(ui.app().model.status(), notice);

    // Something other than a file in its place is left where it is.
    fs::remove(aside);
    // A folder now has the settings file's name. It must not be moved aside, and the notice says
    // only that the defaults are used, without "kept as".
    fs::create_directory(file);
    const app::OpenedStore folder_in_place = app::open_store(file);
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_FALSE(fs::exists(aside));
    EXPECT_EQ(folder_in_place.notices, std::vector<std::string>{file.string() + " is a folder, not a file; the defaults are used."});
}

// Returns the store as it was written, so a test can compare what it reads back with it.
app::Store written_store(const fs::path& file, app::Settings settings, std::string toolkit_state) {
    app::Store store;
    store.settings = std::move(settings);
    store.toolkit_state = std::move(toolkit_state);
    // EXPECT and not ASSERT, because GoogleTest's ASSERT macros can be used only in functions that
    // return void.
    EXPECT_TRUE(app::write_store(file, store));
    return store;
}

TEST(SettingsStore, AnAbsurdTableIsDroppedFromTheToolkitState) {
    fixtures::Folder folder;
    const fs::path file = folder.path / "settings.json";
    // The number after the table's id is its column count, far beyond what a table can have. The
    // window section that follows is sound and has to be kept.
    const app::Store store = written_store(
        file, {{"ch", "3"}}, "[Table][0x00000001,357913942]\nColumn 0  Width=40\n\n[Window][Programs]\nSize=300,800\n");
    const app::OpenedStore opened = app::open_store(file);
    ASSERT_TRUE(opened.stored);
    // Only the table's section goes, with its column line and the blank line after it. The rest
    // stays as it was.
    EXPECT_EQ(opened.stored->toolkit_state, "[Window][Programs]\nSize=300,800\n");
    EXPECT_EQ(opened.stored->settings, store.settings);
    // The section is dropped without a notice, since the rest of the layout and the settings are
    // still in use.
    EXPECT_TRUE(opened.notices.empty());
}

// A start that ended before its first frame (a crash while the toolkit read its state)
// leaves its marker; the next start leaves the toolkit state out and says so, and keeps
// the other settings.
TEST(SettingsStore, AStartThatDidNotFinishResetsTheLayoutOnce) {
    fixtures::Folder folder;
    const fs::path file = folder.path / "Patchwell" / "settings.json";
    const app::Store store = written_store(file, {{"in", "M50 In"}}, "[Window][Programs]\nSize=300,800\n");

    // Opening the store leaves the marker beside it, which stands for a start that has begun and
    // not yet finished.
    const app::OpenedStore first = app::open_store(file);
    ASSERT_TRUE(first.stored);
    EXPECT_EQ(first.stored->toolkit_state, store.toolkit_state);
    // The first open finds no marker, so it reports nothing and gives the full toolkit state.
    EXPECT_TRUE(first.notices.empty());
    EXPECT_TRUE(fs::exists(app::start_marker(file)));

    // No first frame: the process ended here.
    app::OpenedStore crashed = app::open_store(file);
    ASSERT_TRUE(crashed.stored);
    // The toolkit state is left out only of what this start is given. The file still holds it, as
    // the last open below shows.
    EXPECT_EQ(crashed.stored->toolkit_state, "");
    EXPECT_EQ(crashed.stored->settings, store.settings);
    const std::string reset = "The last start did not finish; the window's layout was reset.";
    EXPECT_EQ(crashed.notices, std::vector<std::string>{reset});
    // The window opens with the reduced store: the notice is in the status line and the port
    // choice has survived.
    harness::Ui ui(started_from(std::move(crashed)));
    EXPECT_EQ(ui.app().model.status(), reset);
    EXPECT_EQ(ui.app().input_choice, "M50 In");

    // Called once the start has succeeded, this removes the marker. Without it each later start
    // would be taken for one after a crash and lose the layout.
    app::start_finished(file);
    EXPECT_FALSE(fs::exists(app::start_marker(file)));
    const app::OpenedStore next = app::open_store(file);
    ASSERT_TRUE(next.stored);
    // With the marker gone the saved layout is used again, so the reset lasted for one start.
    EXPECT_EQ(next.stored->toolkit_state, store.toolkit_state);
    EXPECT_TRUE(next.notices.empty());
}

// A file given on the command line that fails says so before the settings' trouble.
TEST(SettingsStore, AFileThatFailsToOpenOutranksTheSettingsNotice) {
    fixtures::Folder folder;
    harness::Options options;
    options.env.open = (folder.path / "missing.syx").string();
    // Opened without any notice, this window gives the plain error for the missing file, which the
    // second window has to show as well.
    harness::Ui without(options);
    // The options are otherwise the same, so the notice is the only difference between the two
    // windows.
    options.env.notices = {"The last start did not finish; the window's layout was reset."};
    harness::Ui ui(options);
    EXPECT_EQ(ui.app().model.status_kind(), app::StatusKind::Error);
    EXPECT_EQ(ui.app().model.status(), without.app().model.status());
}

TEST(SettingsStore, FolderFollowsTheEnvironment) {
#ifndef __APPLE__
    const char* old_config = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, because the pointer from getenv may no longer be valid after the variable is
    // set below.
    const std::string saved = old_config ? old_config : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/config-here", 1);
    // An absolute path is used as given, with the app's own folder name added.
    EXPECT_EQ(app::store_folder(), fs::path("/tmp/config-here/Patchwell"));
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    ::setenv("HOME", "/home/someone", 1);
    // The XDG rules allow only absolute paths, so "relative" is ignored and the folder falls back
    // to .config in the home folder.
    EXPECT_EQ(app::store_folder(), fs::path("/home/someone/.config/Patchwell"));
    // A variable that was not set before is removed again, since an empty value is not the same as
    // none.
    if (old_config)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
#endif
}

// The editor page changes a Program, which schedules the send; this stands in for it.
void change_selected(app::App& app) {
    // The count goes on across calls and tests, so each name is new and each rename is a real
    // change.
    static int count = 0;
    app.model.rename("Lead " + std::to_string(++count));
}

TEST(LiveSend, BurstOfChangesGivesOneSend140msAfterTheLast) {
    harness::Ui ui;
    app::App& app = ui.app();
    programs::read_into(app.model, 0, programs::program("Lead"));
    app.model.handle(model::request::Select{app::Selection::stored(0, 0)});
    app.model.apply(midi::event::Connected{"in", "out"});
    ui.frame();
    ui.take_jobs();
    // The changes fall at 0, 25, 50, 75 and 100 ms, each followed by a frame that could send. The
    // test moves the window's clock itself, so nothing waits in real time.
    for (int i = 0; i < 5; ++i) {
        change_selected(app);
        ui.frame();
        ui.clock += 25ms;  // five changes within 100 ms
    }
    // The loop moves the clock once more after the fifth change, to 125 ms. Taking 25 ms off gives
    // the time of that change, 100 ms.
    const auto last = ui.clock - 25ms;
    // This is 239 ms after the first change. A delay counted from there would have run out
    // already, so an empty queue shows that each change starts it anew.
    ui.clock = last + 139ms;
    ui.frame();
    EXPECT_TRUE(ui.take_jobs().empty());
    // 140 ms itself counts as due, one millisecond after the frame that sent nothing.
    ui.clock = last + 140ms;
    ui.frame();
    std::vector<midi::Job> jobs = ui.take_jobs();
    // The five changes share one send, which carries the Program as it stands after the last of
    // them.
    ASSERT_EQ(jobs.size(), 1u);
    const auto& send = std::get<midi::job::Send>(jobs[0]);
    EXPECT_EQ(send.messages.size(), 2u);
    // The deadline is cleared by the send. Otherwise the frames that follow would send the same
    // Program again.
    EXPECT_FALSE(app.model.live_due());
    // Long after the deadline another frame still queues nothing.
    ui.clock += 1s;
    ui.frame();
    EXPECT_TRUE(ui.take_jobs().empty());
}

TEST(LiveSend, NothingScheduledWhenNotConnectedOrLiveOff) {
    // Each round lacks one of the two conditions: first Live on without a connection, then a
    // connection with Live off.
    for (const bool connected : {false, true}) {
        harness::Ui ui;
        app::App& app = ui.app();
        programs::read_into(app.model, 0, programs::program("Lead"));
        app.model.handle(model::request::Select{app::Selection::stored(0, 0)});
        if (connected) app.model.apply(midi::event::Connected{"in", "out"});
        app.model.handle(model::request::SetLive{!connected});  // the other condition missing
        // Drops what start-up and the steps above queued, so the last check covers only the
        // change.
        ui.take_jobs();
        change_selected(app);
        // Checked right after the change: nothing is scheduled at all, as opposed to scheduled and
        // held back when due.
        EXPECT_FALSE(app.model.live_due());
        // Well past the 140 ms a scheduled send would wait.
        ui.clock += 1s;
        ui.frame();
        EXPECT_TRUE(ui.take_jobs().empty());
    }
}

}  // namespace
