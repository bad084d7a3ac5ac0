// Checks a map document before it is compiled into the program: every member of the
// right type and kind, no member twice, every fault named with its place in the document.
#include <algorithm>
#include <charconv>
#include <limits>
#include <set>

#include "params/members.hpp"
#include "params_gen.hpp"
#include "text.hpp"

namespace params_gen {

namespace {

using nlohmann::json;

// A JSON pointer below `place`, the document's top when both are empty.
std::string below(const std::string& place, std::string_view key) {
    std::string out = place + "/";
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}
std::string below(const std::string& place, size_t index) {
    return place + "/" + std::to_string(index);
}

std::string spelled(const std::string& place) {
    return place.empty() ? "the top level" : place;
}

// The first member given twice, found while parsing: the document keeps only its last.
class Repeats {
public:
    bool operator()(int, json::parse_event_t event, json& parsed) {
        switch (event) {
        case json::parse_event_t::object_start:
        case json::parse_event_t::array_start:
            frames_.push_back({enter(), event == json::parse_event_t::object_start, 0, {}, {}});
            break;
        case json::parse_event_t::object_end:
        case json::parse_event_t::array_end:
            if (!frames_.empty()) frames_.pop_back();
            break;
        case json::parse_event_t::key: {
            Frame& frame = frames_.back();
            const std::string key = parsed.get<std::string>();
            if (!frame.keys.insert(key).second && first_.empty())
                first_ = "member \"" + key + "\" appears more than once at " + spelled(frame.place);
            frame.key = key;
            break;
        }
        case json::parse_event_t::value: enter(); break;
        }
        return true;
    }
    const std::string& first() const { return first_; }

private:
    struct Frame {
        std::string place;
        bool object = false;
        size_t count = 0;
        std::string key;
        std::set<std::string> keys;
    };
    std::vector<Frame> frames_;
    std::string first_;

    // The place of a value starting now inside the innermost container.
    std::string enter() {
        if (frames_.empty()) return {};
        Frame& frame = frames_.back();
        return frame.object ? below(frame.place, frame.key) : below(frame.place, frame.count++);
    }
};

struct Fault {
    std::string text;
};

[[noreturn]] void fail(const std::string& place, const std::string& description) {
    throw Fault{description + " at " + spelled(place)};
}

std::string type_name(const json& value) {
    switch (value.type()) {
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    case json::value_t::string: return "a text";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::null: return "null";
    case json::value_t::number_float: return "a real number";
    default: return "an integer";
    }
}

void expect(bool ok, const json& value, const std::string& place, const char* expected) {
    if (!ok) fail(place, std::string("type must be ") + expected + ", but is " + type_name(value));
}

void check_i64(const json& value, const std::string& place) {
    expect(value.is_number_integer(), value, place, "an integer");
    if (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
        fail(place, "number is out of range for a signed 64-bit integer");
}

void check_u32(const json& value, const std::string& place) {
    expect(value.is_number_integer(), value, place, "an unsigned integer");
    if (!value.is_number_unsigned() || value.get<uint64_t>() > std::numeric_limits<uint32_t>::max())
        fail(place, "number is out of range for an unsigned 32-bit integer");
}

void check_optional_u32(const json& value, const std::string& place) {
    if (!value.is_null()) check_u32(value, place);
}

void check_text(const json& value, const std::string& place) {
    expect(value.is_string(), value, place, "a text");
}

// A member of `members` not in `words` is left alone; the required ones must be there.
template <size_t N>
void check_required(const json& object, const std::string& place, const std::array<std::string_view, N>& words,
                    uint32_t required) {
    for (size_t i = 0; i < N; i++)
        if ((required & (1u << i)) && !object.contains(words[i]))
            fail(place, "required member \"" + std::string(words[i]) + "\" is missing");
}

const json& open_object(const json& value, const std::string& place) {
    expect(value.is_object(), value, place, "an object");
    return value;
}

const json& open_array(const json& value, const std::string& place, const char* expected) {
    expect(value.is_array(), value, place, expected);
    return value;
}

// An object of decimal keys and texts.
void check_names(const json& value, const std::string& place) {
    for (const auto& [key, text] : open_object(value, place).items()) {
        const std::string at = below(place, key);
        int64_t number = 0;
        const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), number);
        if (error != std::errc() || end != key.data() + key.size() || decimal_text(number) != key)
            fail(at, "a key must be the plain decimal text of an integer");
        check_text(text, at);
    }
}

template <size_t N>
void check_word(const json& value, const std::string& place, const std::array<std::string_view, N>& words) {
    if (value.is_null()) return;
    check_text(value, place);
    const std::string text = value.get<std::string>();
    if (std::find(words.begin() + 1, words.end(), text) != words.end()) return;
    std::string known;
    for (size_t i = 1; i < N; i++) known += (i > 1 ? ", " : "") + std::string(words[i]);
    fail(place, "\"" + text + "\" is not one of " + known);
}

void check_pair(const json& value, const std::string& place, const char* expected, const char* two,
                bool (json::*is)() const noexcept, const char* element) {
    const json& array = open_array(value, place, expected);
    for (size_t i = 0; i < array.size(); i++) expect((array[i].*is)(), array[i], below(place, i), element);
    if (array.size() != 2) fail(place, two);
}

void check_field(const json& value, const std::string& place) {
    using params::Member;
    const json& field = open_object(value, place);
    for (size_t i = 0; i < params::kFieldMembers.size(); i++) {
        const auto [word, required] = params::kFieldMembers[i];
        const std::string at = below(place, word);
        const auto found = field.find(word);
        if (found == field.end()) {
            if (required) fail(place, "required member \"" + std::string(word) + "\" is missing");
            continue;
        }
        const json& member = *found;
        switch (static_cast<Member>(i)) {
        case Member::Off:
        case Member::Bytes:
        case Member::Lo:
        case Member::Hi:
        case Member::Decimals: check_u32(member, at); break;
        case Member::Name:
        case Member::Section:
        case Member::Sub:
        case Member::Unit:
        case Member::Text: check_text(member, at); break;
        case Member::Kind: check_word(member, at, params::kKindWords); break;
        case Member::Show: check_word(member, at, params::kShowWords); break;
        case Member::Min:
        case Member::Max:
        case Member::Start: check_i64(member, at); break;
        case Member::Signed:
        case Member::Unchecked: expect(member.is_boolean(), member, at, "a boolean"); break;
        case Member::Choices:
        case Member::Extra: check_names(member, at); break;
        case Member::Ends:
            check_pair(member, at, "an array of texts", "the ends must be two texts", &json::is_string, "a text");
            break;
        case Member::Shown:
            check_pair(member, at, "an array of numbers", "the shown ends must be two numbers", &json::is_number,
                       "a number");
            break;
        case Member::Zero:
            if (!member.is_null()) check_text(member, at);
            break;
        case Member::Copy: check_optional_u32(member, at); break;
        case Member::Para:
        case Member::Outer: break;
        }
    }
}

void check_effect(const json& value, const std::string& place) {
    const json& effect = open_object(value, place);
    check_required(effect, place, params::kEffectWords, params::kEffectRequired);
    for (size_t i = 0; i < params::kEffectWords.size(); i++) {
        const auto found = effect.find(params::kEffectWords[i]);
        if (found == effect.end()) continue;
        const std::string at = below(place, params::kEffectWords[i]);
        if (i < 2) check_u32(*found, at);
        else check_text(*found, at);
    }
}

template <class Check>
void check_each(const json& value, const std::string& place, Check&& check) {
    const json& array = open_array(value, place, "an array");
    for (size_t i = 0; i < array.size(); i++) check(array[i], below(place, i));
}

void check_object(const json& value, const std::string& place) {
    const json& object = open_object(value, place);
    check_required(object, place, params::kObjectWords, params::kObjectRequired);
    if (object.contains("size")) check_optional_u32(object["size"], below(place, "size"));
    check_each(object["fields"], below(place, "fields"), check_field);
    check_each(object["effects"], below(place, "effects"), check_effect);
}

void check_root(const json& root) {
    if (!root.is_object()) fail("", "the document must be an object");
    check_required(root, "", params::kRootWords, params::kRootRequired);
    const std::string objects = below("", "objects");
    for (const auto& [name, object] : open_object(root["objects"], objects).items())
        check_object(object, below(objects, name));
    if (root.contains("effect_names")) check_names(root["effect_names"], below("", "effect_names"));
}

}  // namespace

common::Expected<nlohmann::json> check_map(std::string_view text) {
    Repeats repeats;
    json root;
    try {
        root = json::parse(text.begin(), text.end(), std::ref(repeats));
    } catch (const json::parse_error& error) {
        // What follows the library's own tag: "parse error at line L, column C: …".
        const std::string what = error.what();
        const size_t tag = what.find("] ");
        return common::Error{"params.json: " + (tag == std::string::npos ? what : what.substr(tag + 2))};
    }
    if (!repeats.first().empty()) return common::Error{"params.json: " + repeats.first()};
    try {
        check_root(root);
    } catch (const Fault& fault) {
        return common::Error{"params.json: " + fault.text};
    }
    return root;
}

}  // namespace params_gen
