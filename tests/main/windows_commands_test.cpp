// The Windows programs, run under Wine, print the same bytes as the Linux ones and end with
// the same status, on the same files. tools/windows --test names the Windows build in
// PATCHWELL_WINDOWS_BUILD and runs this from its Linux build; skipped without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "collection/sounds.hpp"
#include "support/child_process.hpp"
#include "support/dumps.hpp"
#include "support/folder.hpp"
#include "support/run_patchwell.hpp"

namespace {

using fixtures::Bytes;

struct WindowsCommands : ::testing::Test {
    fixtures::Folder folder;
    std::vector<std::string> windows;  // Wine and patchwell.exe

    void SetUp() override {
        const char* build = std::getenv("PATCHWELL_WINDOWS_BUILD");
        if (!build || !*build) GTEST_SKIP() << "PATCHWELL_WINDOWS_BUILD names no Windows build";
        const auto wine = e2e::find_program("wine");
        ASSERT_TRUE(wine) << "no wine on PATH";
        windows = {*wine, (std::filesystem::path(build) / "src" / "patchwell.exe").string()};
        // Each system's collection new: Linux's in this test's folder; Wine sets LOCALAPPDATA
        // itself, so the one in the Wine prefix (tools/windows makes one per run) is removed.
        setenv("XDG_DATA_HOME", (folder.path / "linux").c_str(), 1);
        const auto local = fixtures::run_program({*wine, "cmd", "/c", "echo %LOCALAPPDATA%\\Patchwell"}, {}, folder.path);
        const auto unix_name = fixtures::run_program({*e2e::find_program("winepath"), "-u", trimmed(local.out)}, {}, folder.path);
        ASSERT_FALSE(trimmed(unix_name.out).empty()) << local.out;
        std::filesystem::remove_all(trimmed(unix_name.out));
    }
    void TearDown() override { unsetenv("XDG_DATA_HOME"); }

    static std::string trimmed(std::string text) {
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        return text;
    }

    // Both programs on the same arguments in the same folder: the same status and bytes,
    // but for the folder's own name, which each system spells its way ("Z:\tmp\…\" under Wine).
    void expect_same(const std::vector<std::string>& args) {
        std::string shown;
        for (const auto& arg : args) shown += " " + arg;
        const auto linux_run = fixtures::run_patchwell(args, folder.path);
        auto windows_run = fixtures::run_program(windows, args, folder.path);
        std::string windows_folder = "Z:" + folder.path.string() + "/";
        std::replace(windows_folder.begin(), windows_folder.end(), '/', '\\');
        std::string escaped;  // as --find prints it, each backslash doubled
        for (const char c : windows_folder) escaped += c == '\\' ? std::string(2, c) : std::string(1, c);
        for (std::string* text : {&windows_run.out, &windows_run.err})
            for (const std::string& spelling : {windows_folder, escaped})
                for (size_t at = 0; (at = text->find(spelling, at)) != std::string::npos;)
                    text->replace(at, spelling.size(), folder.path.string() + "/");
        EXPECT_EQ(windows_run.status, linux_run.status) << shown;
        EXPECT_EQ(windows_run.out, linux_run.out) << shown;
        EXPECT_EQ(windows_run.err, linux_run.err) << shown;
    }
};

Bytes bank_of(const std::vector<std::string>& names) {
    Bytes bytes;
    for (size_t i = 0; i < names.size(); i++) {
        const Bytes dump = fixtures::stored_dump(1, static_cast<unsigned>(i), fixtures::sound_data(static_cast<uint32_t>(i + 1), names[i]));
        bytes.insert(bytes.end(), dump.begin(), dump.end());
    }
    return bytes;
}

TEST_F(WindowsCommands, FileCommandsPrintTheSameBytes) {
    folder.write("bank.syx", fixtures::bank_file(0));
    folder.write("other.syx", fixtures::bank_file(1));
    folder.write("empty.syx", {});
    folder.write("cut.syx", fixtures::without_end(fixtures::stored_dump(0, 0, fixtures::program_data(1))));
    folder.write("factory.M50all", fixtures::m50all_file());
    folder.write("Pads – été.syx", bank_of({"Pads", "Été"}));
    const std::vector<std::vector<std::string>> cases = {
        {"--check", "bank.syx"},
        {"--check", "factory.M50all"},
        {"--check", "Pads – été.syx"},
        {"--check", "empty.syx"},
        {"--check", "cut.syx"},
        {"--check", "missing.syx"},
        {"--check"},
        {"--print", "bank.syx"},
        {"--print", "Pads – été.syx", "B001"},
        {"--print", "factory.M50all", "C010"},
        {"--print", "bank.syx", "Z999"},
        {"--diff", "bank.syx", "other.syx"},
        {"--diff", "bank.syx", "bank.syx"},
        {"--diff", "bank.syx", "other.syx", "A003"},
        {"--diff", "bank.syx"},
    };
    for (const auto& args : cases) expect_same(args);
}

// These go through the window program, which prints through the console command's streams.
TEST_F(WindowsCommands, FullProgramCommandsPrintTheSameBytes) {
    folder.write("one.syx", bank_of({"Warm Pad 2", "Bass One"}));
    folder.write("two.syx", bank_of({"Pad X", "Keys"}));
    folder.write("Pads – été.syx", bank_of({"Été Strings"}));
    const std::vector<std::vector<std::string>> cases = {
        {"--version"},
        {"--help"},
        {"--find", "pad"},  // no collection yet
        {"--import", "one.syx", "two.syx", "Pads – été.syx"},
        {"--import", "two.syx"},
        {"--import", "missing.syx"},
        {"--import"},
        {"--find", "pad"},
        {"--find", "été"},
        {"--find", "nothing like it"},
        {"--find"},
        {"--backup"},
        {"--no-such-option"},
    };
    for (const auto& args : cases) expect_same(args);
}

}  // namespace
