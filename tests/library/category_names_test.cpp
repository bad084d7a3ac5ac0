// The category names read from the M50's own Global settings.
#include "library/category_names.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "sysex/kinds.hpp"
#include "sysex/sysex.hpp"

namespace {

constexpr size_t kGlobalBytes = 8720;  // through the last category name of the map
constexpr size_t kCategoryNames = 944, kSubCategoryNames = 1376;

void put_name(sysex::Bytes& global, size_t at, const char* name) {
    std::memset(global.data() + at, ' ', 24);
    std::memcpy(global.data() + at, name, std::strlen(name));
}

sysex::Bytes global_with_names() {
    sysex::Bytes global(kGlobalBytes, 0);
    put_name(global, kCategoryNames + 3 * 24, "My Pads");
    put_name(global, kSubCategoryNames + (3 * 8 + 1) * 24, "Warm");
    global[kSubCategoryNames + (3 * 8 + 2) * 24] = 0x07;  // unprintable
    return global;
}

const params::Field& program_field(std::string_view name) {
    for (const params::Field& field : params::object("program").fields)
        if (field.name == name && field.section == "PROGRAM COMMON") return field;
    throw std::runtime_error("no field " + std::string(name));
}

TEST(CategoryNames, ReadFromAGlobalDumpTheLibraryKeeps) {
    library::Library library;
    EXPECT_FALSE(library::program_category_names(library));

    sysex::Dump dump;
    dump.kind = sysex::kGlobalObject.kind;
    dump.data = global_with_names();
    library.absorb_sysex(dump.to_message(0), "M50");
    const std::optional<library::CategoryNames> names = library::program_category_names(library);
    ASSERT_TRUE(names);
    ASSERT_EQ(names->categories.size(), 18u);
    EXPECT_EQ(names->categories[3], "My Pads");
    EXPECT_EQ(names->categories[0], "");
    EXPECT_EQ(names->subs[3][1], "Warm");
    EXPECT_EQ(names->subs[3][2], "?");

    // Sub Category names follow the Program's category.
    std::vector<uint8_t> program(1788, 0);
    program_field("Category").set(program, 3);
    EXPECT_EQ(library::category_value_names(*names, program_field("Category"), program)[3], "My Pads");
    EXPECT_EQ(library::category_value_names(*names, program_field("Sub Category"), program)[1], "Warm");
    EXPECT_TRUE(library::category_value_names(*names, program_field("Scale Type"), program).empty());
}

// The list and the columns of the collection: the factory names until a Global is read,
// then the M50's own, with the factory name for any it leaves blank.
TEST(CategoryNames, TheM50sOwnNamesOverTheFactoryNames) {
    library::Library library;
    const std::vector<std::string> factory = library::program_categories(library);
    ASSERT_EQ(factory.size(), 18u);
    EXPECT_EQ(factory, library::factory_program_categories());
    EXPECT_EQ(factory[0], "Keyboard");
    EXPECT_EQ(factory[3], "Strings");

    sysex::Dump dump;
    dump.kind = sysex::kGlobalObject.kind;
    dump.data = global_with_names();
    library.absorb_sysex(dump.to_message(0), "M50");
    const std::vector<std::string> own = library::program_categories(library);
    ASSERT_EQ(own.size(), 18u);
    EXPECT_EQ(own[3], "My Pads");
    EXPECT_EQ(own[0], "Keyboard");  // blank in that Global
}

// The sub categories: neutral names until a Global is read, then the M50's own, with the
// neutral name for any it leaves blank.
TEST(CategoryNames, SubCategoriesByTheM50sOwnNamesOverNeutralOnes) {
    library::Library library;
    const std::vector<std::vector<std::string>> neutral = library::program_sub_categories(library);
    ASSERT_EQ(neutral.size(), 18u);
    for (const auto& subs : neutral)
        EXPECT_EQ(subs, (std::vector<std::string>{"Sub 1", "Sub 2", "Sub 3", "Sub 4", "Sub 5", "Sub 6", "Sub 7", "Sub 8"}));

    sysex::Dump dump;
    dump.kind = sysex::kGlobalObject.kind;
    dump.data = global_with_names();
    library.absorb_sysex(dump.to_message(0), "M50");
    const std::vector<std::vector<std::string>> own = library::program_sub_categories(library);
    ASSERT_EQ(own.size(), 18u);
    EXPECT_EQ(own[3][1], "Warm");
    EXPECT_EQ(own[3][2], "?");
    EXPECT_EQ(own[3][0], "Sub 1");  // blank in that Global
    EXPECT_EQ(own[4][1], "Sub 2");
}

TEST(CategoryNames, AGlobalTooShortNamesNothing) {
    EXPECT_FALSE(library::program_category_names(sysex::Bytes(kCategoryNames + 100, 0)));
}

}  // namespace
