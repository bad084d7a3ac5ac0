/*
 * Checks how bytes from a file become Programs in a library::Library, first through absorb_sysex
 * and absorb_m50all on bytes in memory, then through load_file on real files in a temporary
 * folder. A dump that fits the grid of 5 banks of 128 goes to its slot, other dumps are kept
 * aside, and current dumps come back in the summary's edit_buffer instead of a slot. Failing calls
 * return an error text and must leave the library as it was, so those tests put one Program in
 * first and look for it afterwards.
 */
#include <gtest/gtest.h>

#include "library/library.hpp"
#include "support/dumps.hpp"

namespace {

using fixtures::Bytes;
using fixtures::program_data;

TEST(AbsorbSysex, FilesStoredDumpsBySlot) {
    library::Library library;
    const auto summary = library.absorb_sysex(fixtures::stored_dump(2, 5, program_data(1)), "one.syx");
    EXPECT_EQ(summary.stored, 1u);
    EXPECT_FALSE(summary.edit_buffer);
    EXPECT_EQ(library.occupied(), 1u);
    // The slot index is bank times 128 plus number, here 2 * 128 + 5 = 261. at(2, 5) must return a
    // pointer to that very element, not to a copy.
    ASSERT_TRUE(library.slots[261]);
    const library::Program& program = *library.slots[261];
    EXPECT_EQ(library.at(2, 5), &program);
    EXPECT_EQ(program.data, program_data(1));
    EXPECT_EQ(program.origin, "one.syx");
    EXPECT_EQ(program.extra, 0x11);
}

// A dump no Program slot takes is kept as it came; what is no dump at all is dropped.
TEST(AbsorbSysex, FilesNoSlotWithWhatIsNoProgramOfTheGrid) {
    struct Case {
        const char* what;
        Bytes bytes;
        // Dumps expected to stay in the library outside the Program slots; 0 where the bytes are
        // no complete dump.
        size_t kept;
    };
    // Each dump here misses the grid by one property: banks end at 4, numbers at 127, Programs are
    // kind 0 and hold exactly 1788 bytes. The lengths one below and one above pin that size from
    // both sides. The current dump of 1787 bytes shows that the edit buffer asks for the same
    // length.
    const Case cases[] = {
        {"bank 5", fixtures::stored_dump(5, 0, program_data(1)), 1},
        {"number 128", fixtures::stored_dump(0, 128, program_data(1)), 1},
        {"number 255", fixtures::stored_dump(0, 255, program_data(1)), 1},
        {"kind 1", fixtures::stored_dump(0, 0, program_data(1), 1), 1},
        {"1787 bytes", fixtures::stored_dump(0, 0, program_data(1, 1787)), 1},
        {"1789 bytes", fixtures::stored_dump(0, 0, program_data(1, 1789)), 1},
        {"current of 1787 bytes", fixtures::current_dump(program_data(1, 1787)), 1},
        {"a reply", {0xF0, 0x42, 0x30, 0x00, 0x01, 0x05, 0x24, 0x00, 0xF7}, 0},
        {"without its F7", fixtures::without_end(fixtures::stored_dump(0, 0, program_data(1))), 0},
    };
    for (const auto& c : cases) {
        library::Library library;
        const auto summary = library.absorb_sysex(c.bytes, "x.syx");
        EXPECT_EQ(summary.stored, 0u) << c.what;
        EXPECT_FALSE(summary.edit_buffer) << c.what;
        EXPECT_EQ(library.occupied(), 0u) << c.what;
        EXPECT_EQ(summary.kept, c.kept) << c.what;
        if (c.kept) {
            // A kept dump must come out byte for byte. The save uses channel 0 because the channel
            // is written into byte 2 of each message, so another one would make the comparison
            // fail.
            EXPECT_EQ(library.messages(0, std::nullopt), std::vector<Bytes>{c.bytes}) << c.what;
        }
    }
}

TEST(AbsorbSysex, LaterDumpsWin) {
    library::Library library;
    // Both dumps for bank 0 number 7 count as stored, giving 2, yet they fill one slot, which ends
    // up with the data of the second. The edit buffer likewise ends as the later current dump, 4
    // and not 1. The dump for bank 9 has no slot and adds nothing to stored.
    const auto summary = library.absorb_sysex(
        fixtures::concat({fixtures::current_dump(program_data(1), 0x01), fixtures::stored_dump(0, 7, program_data(2)),
                          fixtures::stored_dump(0, 7, program_data(3)), fixtures::current_dump(program_data(4), 0x04),
                          fixtures::stored_dump(9, 7, program_data(5))}),
        "x.syx");
    EXPECT_EQ(summary.stored, 2u);
    ASSERT_TRUE(summary.edit_buffer);
    EXPECT_EQ(summary.edit_buffer->data, program_data(4));
    EXPECT_EQ(summary.edit_buffer->extra, 0x04);
    EXPECT_EQ(summary.edit_buffer->origin, "x.syx");
    EXPECT_EQ(library.occupied(), 1u);
    EXPECT_EQ(library.at(0, 7)->data, program_data(3));
}

TEST(LibraryAt, OutsideTheGridIsEmpty) {
    library::Library library;
    // Bank 4 number 127 is the last slot, 4 * 128 + 127 = 639. Bank 5 would index past the end at
    // 640, and number 128 of bank 0 would alias slot 128, which is bank 1 number 0, so at() has to
    // check bank and number separately. The last lookup is inside the grid but empty, which also
    // gives a null pointer.
    library.absorb_sysex(fixtures::stored_dump(4, 127, program_data(1)), "x");
    EXPECT_NE(library.at(4, 127), nullptr);
    EXPECT_EQ(library.at(5, 0), nullptr);
    EXPECT_EQ(library.at(0, 128), nullptr);
    EXPECT_EQ(library.at(0, 0), nullptr);
}

TEST(AbsorbM50all, FillsEverySlotFromTheFactoryLayout) {
    library::Library library;
    // Slot 0 is filled beforehand so that the loop below, which expects program_data(0) there,
    // shows that the import replaces what a slot held.
    library.absorb_sysex(fixtures::stored_dump(0, 0, program_data(999)), "old.syx");
    const Bytes file = fixtures::m50all_file();
    auto summary = library.absorb_m50all(file, "PRELOAD.M50all");
    ASSERT_TRUE(summary) << summary.error();
    EXPECT_EQ(summary->stored, 640u);
    EXPECT_FALSE(summary->edit_buffer);
    EXPECT_EQ(library.occupied(), 640u);
    // The first two slots, the first slot of bank 1 and the last slot of the grid: a wrong order
    // inside a bank or across a bank boundary would show here.
    for (size_t i : {size_t(0), size_t(1), size_t(128), size_t(639)}) {
        const library::Program& program = *library.slots[i];
        EXPECT_EQ(program.data, program_data(static_cast<unsigned>(i))) << i;
        EXPECT_EQ(program.extra, 0x20);
            EXPECT_EQ(program.origin, "PRELOAD.M50all");
    }
}

TEST(AbsorbM50all, OtherLayoutsChangeNothing) {
    const std::string layout =
        "This .M50all file has a layout the editor does not know yet (only files the size of Korg's factory set "
        "are read).";
    const std::string signature =
        "This .M50all file has the size of Korg's factory set but not its signature (\"tra \" at the start, "
        "\"KM50\" at byte 16); it may be damaged.";
    // Each copy breaks one of the two marks and leaves the size right, so either mark alone must
    // be enough to refuse the file.
    Bytes no_mark = fixtures::m50all_file();
    no_mark[16] = 'X';
    Bytes no_tra = fixtures::m50all_file();
    no_tra[0] = 'T';
    // The size decides before the signature does: the empty file and the one holding just "tra "
    // get the layout message. That order also means byte 16 is looked at only in a file long
    // enough to have it.
    const std::pair<Bytes, std::string> cases[] = {
        {fixtures::m50all_file(library::kM50allSize + 1), layout},
        {fixtures::m50all_file(library::kM50allSize - 1), layout},
        {no_mark, signature},
        {no_tra, signature},
        {Bytes{}, layout},
        {Bytes{'t', 'r', 'a', ' '}, layout},
    };
    for (const auto& [bytes, error] : cases) {
        library::Library library;
        library.absorb_sysex(fixtures::stored_dump(1, 1, program_data(1)), "keep.syx");
        auto summary = library.absorb_m50all(bytes, "x.M50all");
        ASSERT_FALSE(summary) << bytes.size();
        EXPECT_EQ(summary.error(), error);
        EXPECT_EQ(library.occupied(), 1u);
        EXPECT_EQ(library.at(1, 1)->origin, "keep.syx");
    }
}

TEST(LoadFile, DispatchesOnContentNotName) {
    fixtures::Folder folder;
    library::Library library;
    // Both names lie about the content: a factory set called .syx and, below, SysEx dumps called
    // .M50all. The origin recorded is the bare file name, without the folder.
    auto m50all = library.load_file(folder.write("factory.syx", fixtures::m50all_file()));
    ASSERT_TRUE(m50all) << m50all.error();
    EXPECT_EQ(m50all->stored, 640u);
    EXPECT_EQ(library.slots[0]->origin, "factory.syx");

    library::Library fresh;
    auto bank = fresh.load_file(folder.write("bank.M50all", fixtures::bank_file(3)));
    ASSERT_TRUE(bank) << bank.error();
    EXPECT_EQ(bank->stored, 128u);
    EXPECT_EQ(fresh.at(3, 127)->data, program_data(sysex::Slot{3, 127}.index()));
    EXPECT_EQ(fresh.at(3, 127)->origin, "bank.M50all");

    library::Library edit;
    // A file with nothing but an edit buffer loads successfully although it stores no Program, so
    // stored == 0 must not be taken for failure.
    auto current = edit.load_file(folder.write("edit.syx", fixtures::current_dump(program_data(8))));
    ASSERT_TRUE(current) << current.error();
    EXPECT_EQ(current->stored, 0u);
    ASSERT_TRUE(current->edit_buffer);
    EXPECT_EQ(current->edit_buffer->origin, "edit.syx");
    EXPECT_EQ(edit.occupied(), 0u);
}

// Dumps of a kind no one knows, each at an address of its own.
Bytes tiny_dumps(size_t count) {
    Bytes file;
    for (size_t i = 0; i < count; i++) {
        // The index is split into kind, bank and number so that no address repeats: 16 kinds times
        // 128 banks make 2048 addresses per number. For i = 2067 that gives kind 103, bank 1,
        // number 1.
        const Bytes dump = fixtures::object_dump(static_cast<uint8_t>(100 + i % 16), static_cast<uint8_t>(i / 16 % 128),
                                                 static_cast<unsigned>(i / 2048), 1);
        file.insert(file.end(), dump.begin(), dump.end());
    }
    return file;
}

TEST(LoadFile, FailuresKeepTheLibrary) {
    fixtures::Folder folder;
    // An ordinary file, used further down as if it were a folder to get "Not a directory".
    const auto file = folder.write("plain.syx", {});
    // A link that points to itself, so opening it can never reach a file and the system reports
    // too many levels.
    std::filesystem::create_symlink(folder.path / "loop", folder.path / "loop");
    Bytes damaged = fixtures::m50all_file();
    damaged[0] = 0;
    struct Case {
        std::filesystem::path path;
        std::string error;
    };
    // The cases cover readable files without a usable dump, one dump more than the limit of 65536,
    // factory files of a wrong size or signature, and errors of the file system, whose text is
    // passed on as it is.
    const Case cases[] = {
        {folder.write("text.syx", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}), "No M50 Programs found in text.syx."},
        {folder.write("empty.syx", {}), "No M50 Programs found in empty.syx."},
        {folder.write("three.syx", Bytes{0xF0, 0x42, 0xF7}), "No M50 Programs found in three.syx."},
        {folder.write("reply.syx", Bytes{0xF0, 0x42, 0x30, 0x00, 0x01, 0x05, 0x24, 0x00, 0xF7}),
         "No M50 Programs found in reply.syx."},
        {folder.write("tiny.syx", tiny_dumps(65537)),
         "tiny.syx holds more than 65536 dumps, far more than an M50 has objects; it is not read."},
        {folder.write("long.syx", fixtures::m50all_file(library::kM50allSize + 1)),
         "This .M50all file has a layout the editor does not know yet (only files the size of Korg's factory set "
         "are read)."},
        {folder.write("damaged.M50all", damaged), "This .M50all file has the size of Korg's factory set but not its "
                                                   "signature (\"tra \" at the start, \"KM50\" at byte 16); it may be "
                                                   "damaged."},
        {folder.path / "missing.syx", "No such file or directory"},
        {folder.path, "Is a directory"},
        {file / "inner.syx", "Not a directory"},
        {folder.path / "loop", "Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        library::Library library;
        library.absorb_sysex(fixtures::stored_dump(0, 0, program_data(1)), "keep.syx");
        auto summary = library.load_file(c.path);
        ASSERT_FALSE(summary) << c.path;
        EXPECT_EQ(summary.error(), c.error) << c.path;
        EXPECT_EQ(library.occupied(), 1u);
        // The file with too many dumps must be refused whole: not one of its dumps may have been
        // kept before the limit was noticed.
        EXPECT_TRUE(library.objects.empty());
        EXPECT_EQ(library.at(0, 0)->origin, "keep.syx");
    }
}

TEST(LoadFile, AsManyDumpsAsItTakes) {
    fixtures::Folder folder;
    library::Library library;
    // Exactly the limit is still accepted. Since every dump has its own address, the count of kept
    // dumps and the number of entries in objects agree.
    auto summary = library.load_file(folder.write("tiny.syx", tiny_dumps(65536)));
    ASSERT_TRUE(summary) << summary.error();
    EXPECT_EQ(summary->kept, 65536u);
    EXPECT_EQ(library.objects.size(), 65536u);
}

TEST(LoadFile, KeepsTheGoodDumpsOfAMixedFile) {
    fixtures::Folder folder;
    library::Library library;
    // Leading junk, a dump for a bank outside the grid and a message without its end surround one
    // good dump, which must still be found and stored.
    const Bytes mixed = fixtures::concat({Bytes{'j', 'u', 'n', 'k'}, fixtures::stored_dump(7, 0, program_data(1)),
                                          fixtures::stored_dump(1, 2, program_data(2)), Bytes{0xF0, 0x01}});
    auto summary = library.load_file(folder.write("mixed.syx", mixed));
    ASSERT_TRUE(summary) << summary.error();
    EXPECT_EQ(summary->stored, 1u);
    EXPECT_EQ(library.at(1, 2)->data, program_data(2));
}

}  // namespace
