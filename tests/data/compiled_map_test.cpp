// The tables compiled into the program hold exactly what data/params.json says.
#include <gtest/gtest.h>

#include <algorithm>

#include "params/map.hpp"
#include "shipped_map.hpp"

namespace {

using nlohmann::json;

// The document's keys are strings, and their stored order need not be numeric: as text, "10" comes
// before "2". Turning each key into a number and then sorting gives ascending values, the order
// the compiled table is compared in. A key that does not start with a number makes stoll throw,
// which fails the test.
std::vector<std::pair<int64_t, std::string>> names_of(const json& object) {
    std::vector<std::pair<int64_t, std::string>> names;
    for (const auto& [key, text] : object.items()) names.emplace_back(std::stoll(key), text.get<std::string>());
    std::sort(names.begin(), names.end());
    return names;
}

// Keeps the compiled order and does not sort, so comparing this list with the sorted one from the
// document also requires each compiled table to be ascending by value.
std::vector<std::pair<int64_t, std::string>> names_of(params::ValueNames compiled) {
    std::vector<std::pair<int64_t, std::string>> names;
    for (const params::ValueName& name : compiled) names.emplace_back(name.value, std::string(name.text));
    return names;
}

// A member that is missing and one that is null both give the fallback; a present member of the
// wrong type throws from get instead of passing as absent.
template <class T>
T member(const json& field, const char* name, T absent) {
    const auto found = field.find(name);
    return found == field.end() || found->is_null() ? absent : found->get<T>();
}

// Members read with at() are required and throw when missing. The others may be left out of the
// document, and the fallback given here is then the value the compiled field must hold.
void expect_field(const json& want, const params::Field& got, const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(got.off, want.at("off").get<uint32_t>());
    EXPECT_EQ(got.bytes, want.at("bytes").get<uint32_t>());
    EXPECT_EQ(got.lo, want.at("lo").get<uint32_t>());
    EXPECT_EQ(got.hi, want.at("hi").get<uint32_t>());
    EXPECT_EQ(got.name, want.at("name").get<std::string>());
    EXPECT_EQ(got.section, member<std::string>(want, "section", ""));
    EXPECT_EQ(got.sub, member<std::string>(want, "sub", ""));
    EXPECT_EQ(params::kind_word(got.kind), member<std::string>(want, "kind", ""));
    EXPECT_EQ(got.min, member<int64_t>(want, "min", 0));
    EXPECT_EQ(got.max, member<int64_t>(want, "max", 0));
    EXPECT_EQ(got.is_signed, member<bool>(want, "signed", false));
    EXPECT_EQ(names_of(got.choices), names_of(want.value("choices", json::object())));
    EXPECT_EQ(names_of(got.extra), names_of(want.value("extra", json::object())));
    EXPECT_EQ(params::show_word(got.show), member<std::string>(want, "show", ""));
    // Both sides must agree on presence before either is read, because indexing a missing member
    // of a const json is not allowed. A mismatch leaves only this function, so the caller goes on
    // to the next field.
    ASSERT_EQ(got.end_texts.has_value(), want.contains("ends"));
    if (got.end_texts) {
        EXPECT_EQ(got.end_texts->lowest, want["ends"][0].get<std::string>());
        EXPECT_EQ(got.end_texts->highest, want["ends"][1].get<std::string>());
    }
    ASSERT_EQ(got.scale.has_value(), want.contains("shown"));
    if (got.scale) {
        EXPECT_EQ(got.scale->at_min, want["shown"][0].get<double>());
        EXPECT_EQ(got.scale->at_max, want["shown"][1].get<double>());
        EXPECT_EQ(got.scale->decimals, member<uint32_t>(want, "decimals", 0));
        EXPECT_EQ(got.scale->unit, member<std::string>(want, "unit", ""));
        // The start value is stored inside the scale, so it is compared only for fields that have
        // "shown". Without "start" the compiled optional must be empty, which is different from
        // holding 0.
        EXPECT_EQ(got.scale->from, want.contains("start") ? std::optional(want["start"].get<int64_t>()) : std::nullopt);
    }
    // get_ref borrows the string owned by the document, so the view needs no copy. An empty string
    // still counts as a text here; only a missing or null "zero" means no text.
    EXPECT_EQ(got.min_text, want.contains("zero") && !want["zero"].is_null()
                                ? std::optional<std::string_view>(want["zero"].get_ref<const std::string&>())
                                : std::nullopt);
    EXPECT_EQ(got.text, member<std::string>(want, "text", ""));
    EXPECT_EQ(got.unchecked, member<bool>(want, "unchecked", false));
    EXPECT_EQ(got.copy, want.contains("copy") && !want["copy"].is_null() ? std::optional(want["copy"].get<uint32_t>())
                                                                          : std::nullopt);
}

TEST(CompiledMap, HoldsEveryObjectFieldAndEffectOfTheDocument) {
    const json& objects = shipped_map().at("objects");
    // The loop below walks the document and looks each name up in the compiled map, so it cannot
    // notice an extra compiled object. The equal counts cover that direction.
    ASSERT_EQ(params::map().objects.size(), objects.size());
    for (const auto& [name, want] : objects.items()) {
        const params::Object* got = params::map().find(name);
        ASSERT_NE(got, nullptr) << name;
        // The fallback is a null json, so an object without "size" and one with a null size both
        // expect an empty optional.
        const json size = want.value("size", json());
        EXPECT_EQ(got->size, size.is_null() ? std::nullopt : std::optional(size.get<uint32_t>())) << name;
        const json& fields = want.at("fields");
        // Fields are matched by position, not by name, so the order counts too. The equal sizes
        // also keep the index within the compiled list.
        ASSERT_EQ(got->fields.size(), fields.size()) << name;
        for (size_t i = 0; i < fields.size(); i++) expect_field(fields[i], got->fields[i], name + " field " + std::to_string(i));
        const json& effects = want.at("effects");
        ASSERT_EQ(got->effects.size(), effects.size()) << name;
        for (size_t i = 0; i < effects.size(); i++) {
            EXPECT_EQ(got->effects[i].off, effects[i].at("off").get<uint32_t>());
            EXPECT_EQ(got->effects[i].len, effects[i].at("len").get<uint32_t>());
            EXPECT_EQ(got->effects[i].name, effects[i].at("name").get<std::string>());
            EXPECT_EQ(got->effects[i].section, member<std::string>(effects[i], "section", ""));
        }
    }
    EXPECT_EQ(names_of(params::map().effect_names), names_of(shipped_map().at("effect_names")));
}

}  // namespace
