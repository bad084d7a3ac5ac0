// Printing commands whose standard output cannot take what they print.
#include <gtest/gtest.h>

#include <csignal>

#include "support/dumps.hpp"
#include "support/run_patchwell.hpp"

namespace {

TEST(CommandOutput, AFailedWriteIsAnError) {
    fixtures::Folder folder;
    const std::string bank = folder.write("bank.syx", fixtures::bank_file(1)).string();
    const std::string missing = (folder.path / "missing.syx").string();
    struct Case {
        std::vector<std::string> args;
        fixtures::Output output;
        std::string error;
    };
    const std::string full = "Error: the output could not be written: No space left on device\n";
    const Case cases[] = {
        {{"--print", bank}, fixtures::Output::Full, full},
        {{"--print", bank, "B000"}, fixtures::Output::Full, full},
        {{"--check", bank}, fixtures::Output::Full, full},
        {{"--check", missing}, fixtures::Output::Full, full},
    };
    for (const auto& c : cases) {
        const auto run = fixtures::run_patchwell(c.args, folder.path, c.output);
        EXPECT_EQ(run.status, 1) << c.args[0] << " " << c.args.size();
        EXPECT_EQ(run.err, c.error);
    }
}

// Output into a pipe nobody reads any more (`| head`) ends the command as it ends `cat`: by
// SIGPIPE, without a word on standard error, whatever the command was in the middle of.
TEST(CommandOutput, AClosedPipeEndsTheCommandQuietly) {
    fixtures::Folder folder;
    const std::string bank = folder.write("bank.syx", fixtures::bank_file(1)).string();
    const std::string other = folder.write("other.syx", fixtures::bank_file(2)).string();
    const std::vector<std::string> cases[] = {
        {"--print", bank},
        {"--print", bank, other, "B000"},
        {"--check", bank},
        {"--check", bank, other},
        {"--diff", bank, other},
    };
    for (const auto& args : cases) {
        const auto run = fixtures::run_patchwell(args, folder.path, fixtures::Output::ClosedPipe);
        EXPECT_EQ(run.status, 128 + SIGPIPE) << args[0] << " " << args.size();
        EXPECT_EQ(run.err, "") << args[0] << " " << args.size();
    }
}

}  // namespace
