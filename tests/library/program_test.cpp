#include <gtest/gtest.h>

#include "library/library.hpp"

namespace {

library::Program named(const std::string& first_bytes) {
    library::Program program;
    program.data.assign(sysex::kProgramSize, 0);
    std::copy(first_bytes.begin(), first_bytes.end(), program.data.begin());
    return program;
}

TEST(ProgramName, PrintableBytesWithoutTrailingBlanks) {
    const std::pair<std::string, std::string> cases[] = {
        {std::string("Piano") + std::string(19, '\0'), "Piano"},
        {"  Pad" + std::string(21, ' '), "  Pad"},
        {std::string("A\x01\x7F\xC3" "B"), "A   B"},
        {std::string(24, '\0'), ""},
        {std::string(24, 'x') + "beyond", std::string(24, 'x')},
    };
    for (const auto& [bytes, name] : cases) EXPECT_EQ(named(bytes).name(), name);
}

TEST(ProgramSetName, PrintableAsciiPaddedAndCut) {
    const std::pair<std::string, std::string> cases[] = {
        {"TwelveChars!\xC3\xA9", "TwelveChars!" + std::string(12, ' ')},
        {std::string("abcdefghijklmnopqrstuvwxyz0123"), "abcdefghijklmnopqrstuvwx"},
        {"", std::string(24, ' ')},
        {"Tab\there", "Tabhere" + std::string(17, ' ')},
    };
    for (const auto& [text, written] : cases) {
        auto program = named(std::string(24, 'Z') + "KEEP");
        program.set_name(text);
        EXPECT_EQ(std::string(program.data.begin(), program.data.begin() + 24), written) << text;
        EXPECT_EQ(std::string(program.data.begin() + 24, program.data.begin() + 28), "KEEP");
    }
}

TEST(DisplayName, LastPlainComponent) {
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {"/a/b/X.syx", "X.syx"},
        {"X.syx", "X.syx"},
        {"/a/b/", ""},
        {"/a/..", ""},
        {".", ""},
        {"/", ""},
        {"/a/bad\xFFname.syx", "bad\xEF\xBF\xBDname.syx"},
        {"/a/caf\xC3\xA9.syx", "caf\xC3\xA9.syx"},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(library::display_name(path), name) << path;
}

}  // namespace
