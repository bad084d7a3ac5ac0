// Printing commands whose standard output cannot take what they print.
#include <gtest/gtest.h>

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
    const std::string broken = "Error: the output could not be written: Broken pipe\n";
    const Case cases[] = {
        {{"--print", bank}, fixtures::Output::Full, full},
        {{"--print", bank, "B000"}, fixtures::Output::Full, full},
        {{"--check", bank}, fixtures::Output::Full, full},
        {{"--check", missing}, fixtures::Output::Full, full},
        {{"--print", bank}, fixtures::Output::ClosedPipe, broken},
        {{"--check", bank}, fixtures::Output::ClosedPipe, broken},
    };
    for (const auto& c : cases) {
        const auto run = fixtures::run_patchwell(c.args, folder.path, c.output);
        EXPECT_EQ(run.status, 1) << c.args[0] << " " << c.args.size();
        EXPECT_EQ(run.err, c.error);
    }
}

}  // namespace
