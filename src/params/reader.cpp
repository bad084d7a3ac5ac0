// Reads the map document with simdjson's On-Demand parser straight into the Map, so that
// no JSON tree is built and every fault is named with its place in the document.
#include <simdjson.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "params/map.hpp"

namespace params {

namespace {

namespace od = simdjson::ondemand;

// More fields than the largest object has (the combination's 1870).
constexpr size_t kFieldsReserved = 2048;

// Where a value lies: a chain up to the document, spelled as a JSON pointer only for an error.
struct Place {
    // Null marks the top of the document. Otherwise this points at the caller's own Place on the
    // stack, so a Place may be used during the call it is handed to but must not be stored for
    // later.
    const Place* parent = nullptr;
    // Set for an object's member and left empty for an array element. The element flag tells the
    // two apart, so a member named "0" or "" is still spelled as a name and not as an index.
    std::string_view key;
    size_t index = 0;
    bool element = false;

    Place member(std::string_view name) const { return {this, name, 0, false}; }
    Place at(size_t i) const { return {this, {}, i, true}; }
};

// Goes up to the parent first and appends on the way back, so the outermost step is written first.
// Element 12 of "fields" in object "A", member "lo", gives "/objects/A/fields/12/lo". The Place
// without a parent adds nothing.
void spell(const Place* place, std::string& out) {
    if (!place || !place->parent) return;
    spell(place->parent, out);
    out += '/';
    if (place->element) {
        out += std::to_string(place->index);
        return;
    }
    // JSON pointer keeps "/" as its separator and "~" as its escape, so both are replaced within a
    // name: "a/b" becomes "a~1b". Working character by character keeps a "~" just written from
    // being escaped again.
    for (char c : place->key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
}

// The top Place spells as an empty string, which would leave a message ending in "at " with
// nothing behind it, so it is put in words instead.
std::string pointer(const Place& place) {
    std::string out;
    spell(&place, out);
    return out.empty() ? "the top level" : out;
}

// The words alone, in the form members() takes for each level. Position i here is also the numeric
// value of the Member, because read_field casts the index back to the enum; the table and the enum
// must therefore keep the same order.
constexpr std::array<std::string_view, kFieldMembers.size()> kFieldWords = [] {
    std::array<std::string_view, kFieldMembers.size()> words{};
    for (size_t i = 0; i < words.size(); i++) words[i] = kFieldMembers[i].word;
    return words;
}();
// Bit i stands for word i, the same numbering members() uses for the words it has seen. The first
// five entries are required, so the mask comes out as 0b11111.
constexpr uint32_t kFieldRequired = [] {
    uint32_t bits = 0;
    for (size_t i = 0; i < kFieldMembers.size(); i++)
        if (kFieldMembers[i].required) bits |= 1u << i;
    return bits;
}();
// Seen and required words are kept in 32-bit masks, and shifting 1u by 32 or more is undefined, so
// a longer table has to fail to compile.
static_assert(kFieldMembers.size() <= 32);

// A single pass over one text. read() opens the document, and read_root, read_layout and
// read_field descend through it, filling map_ in place as the values go by. The bool methods share
// one convention: true means carry on, false means error_ already holds the message and the caller
// must return at once without touching the parser again. A half-filled map_ is harmless then,
// since read() hands out the error in its place.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    common::Expected<Map> read() {
        // simdjson may load bytes beyond the end of its input, so it needs a buffer with padding
        // behind the text, which a plain string_view does not promise. The copy and the parser are
        // declared before the document because the document refers to both while it is being read.
        const simdjson::padded_string padded(text_);
        od::parser parser;
        od::document doc;
        // The comma runs syntax() for its message, drops its false, and returns what done() builds
        // from it. The two-argument form is used because document_ is still null here; a null
        // position is reported as the end of the text.
        if (auto fault = parser.iterate(padded).get(doc)) return syntax(fault, nullptr), done();
        document_ = &doc;
        const Place top;
        od::json_type type;
        if (auto fault = doc.type().get(type)) return syntax(fault), done();
        if (type != od::json_type::object) return fail(top, "the document must be an object"), done();
        od::object root;
        if (auto fault = doc.get_object().get(root)) return syntax(fault), done();
        if (!read_root(root, top)) return done();
        // Anything but blanks after the document is left at a place of its own.
        const char* after = nullptr;
        if (doc.current_location().get(after) == simdjson::SUCCESS) return syntax(simdjson::TRAILING_CONTENT, after), done();
        // map_ is a member, not a local, so without the move the return would copy the whole map.
        // It leaves the Reader empty: one Reader serves one read().
        return std::move(map_);
    }

private:
    std::string_view text_;
    // Borrowed from the local in read() and meaningful only while that call runs. It lets syntax()
    // ask for the parser's position without passing the document through each method.
    od::document* document_ = nullptr;
    Map map_;
    std::string error_;

    common::Expected<Map> done() { return common::Error{std::move(error_)}; }

    // For well-formed JSON with the wrong content, placed by JSON pointer; syntax() is its
    // counterpart for JSON that cannot be parsed. Returning false lets a caller report and leave
    // in one statement.
    bool fail(const Place& place, const std::string& description) {
        error_ = "params.json: " + description + " at " + pointer(place);
        return false;
    }

    // A fault of the JSON itself, placed by line and column.
    bool syntax(simdjson::error_code fault) {
        const char* at = nullptr;
        if (document_ && document_->current_location().get(at) != simdjson::SUCCESS) at = nullptr;
        // The parser checks the end of a document before reading it: a last word that does
        // not close the top-level object is content after it, not an early end.
        if (fault == simdjson::INCOMPLETE_ARRAY_OR_OBJECT) {
            const size_t last = text_.find_last_not_of(" \t\r\n");
            if (last != std::string_view::npos && text_[last] != '}') {
                // Steps back from the last non-blank character to the separator before its word,
                // and points just behind it. For "{} abc" last is 5 and the space is at 2, so the
                // offset is 3 and the message says column 4. When no separator is found, the word
                // starts the text.
                const size_t word = text_.find_last_of(" \t\r\n{}[]:,\"", last);
                return syntax(simdjson::TRAILING_CONTENT, text_.data() + (word == std::string_view::npos ? 0 : word + 1));
            }
        }
        return syntax(fault, at);
    }
    bool syntax(simdjson::error_code fault, const char* at) {
        const size_t offset = at && at >= text_.data() && at <= text_.data() + text_.size()
                                  ? static_cast<size_t>(at - text_.data())
                                  : text_.size();
        size_t line = 1, column = 1;
        for (size_t i = 0; i < offset; i++) {
            if (text_[i] == '\n') line++, column = 1;
            else column++;
        }
        error_ = std::string("params.json: ") + simdjson::error_message(fault) + " at line " +
                 std::to_string(line) + ", column " + std::to_string(column);
        return false;
    }

    // The found type, as the wrong-type message names it.
    bool type_of(od::value& value, std::string& name) {
        od::json_type type;
        if (auto fault = value.type().get(type)) return syntax(fault);
        switch (type) {
        case od::json_type::array: name = "an array"; break;
        case od::json_type::object: name = "an object"; break;
        case od::json_type::string: name = "a text"; break;
        case od::json_type::boolean: name = "a boolean"; break;
        case od::json_type::null: name = "null"; break;
        case od::json_type::number: {
            od::number_type number;
            // JSON has one number type, so "number" alone would make a message such as "must be an
            // integer, but is a number". simdjson goes by the spelling: 5.0 and 1e3 count as real.
            if (auto fault = value.get_number_type().get(number)) return syntax(fault);
            name = number == od::number_type::floating_point_number ? "a real number" : "an integer";
            break;
        }
        }
        return true;
    }

    // Returns false either way. If even the found type cannot be read, the syntax message from
    // type_of stands and is not overwritten by this one.
    bool wrong_type(od::value& value, const Place& place, const char* expected) {
        std::string found;
        if (!type_of(value, found)) return false;
        return fail(place, std::string("type must be ") + expected + ", but is " + found);
    }

    // The result says whether the type could be read, and yes says whether it matched. A mismatch
    // is not a fault yet: the caller may accept null, or report it with the expected type in
    // words.
    bool is_type(od::value& value, od::json_type wanted, bool& yes) {
        od::json_type type;
        if (auto fault = value.type().get(type)) return syntax(fault);
        yes = type == wanted;
        return true;
    }

    // True when the value is null, which it consumes.
    bool null(od::value& value, bool& yes) { return is_type(value, od::json_type::null, yes); }

    // The type and the number's form are tested before the value is taken, because a failed
    // get_int64 would surface as a syntax fault without the member's place. A real number is
    // refused even when whole, so 5.0 is not read as 5.
    bool read_i64(od::value& value, const Place& place, int64_t& out) {
        bool number = false;
        if (!is_type(value, od::json_type::number, number)) return false;
        if (!number) return wrong_type(value, place, "an integer");
        od::number_type type;
        if (auto fault = value.get_number_type().get(type)) return syntax(fault);
        if (type == od::number_type::floating_point_number) return wrong_type(value, place, "an integer");
        // simdjson reports an integer as unsigned only when it does not fit int64_t, from
        // 9223372036854775808 up; smaller positive numbers count as signed.
        if (type == od::number_type::unsigned_integer)
            return fail(place, "number is out of range for a signed 64-bit integer");
        if (auto fault = value.get_int64().get(out)) return syntax(fault);
        return true;
    }

    bool read_u32(od::value& value, const Place& place, uint32_t& out) {
        bool number = false;
        if (!is_type(value, od::json_type::number, number)) return false;
        if (!number) return wrong_type(value, place, "an unsigned integer");
        od::number_type type;
        if (auto fault = value.get_number_type().get(type)) return syntax(fault);
        if (type == od::number_type::floating_point_number) return wrong_type(value, place, "an unsigned integer");
        // Reading through 64 signed bits keeps a bad value visible instead of wrapping: -1 arrives
        // as -1 and 4294967296 as itself, and both are refused, while 4294967295 still passes.
        int64_t read = 0;
        if (type == od::number_type::unsigned_integer || value.get_int64().get(read) != simdjson::SUCCESS ||
            read < 0 || read > std::numeric_limits<uint32_t>::max())
            return fail(place, "number is out of range for an unsigned 32-bit integer");
        out = static_cast<uint32_t>(read);
        return true;
    }

    // Null leaves out as it was, so it means the same as leaving the member away. The value goes
    // through a local, so out is set only after a successful read.
    bool read_optional_u32(od::value& value, const Place& place, std::optional<uint32_t>& out) {
        bool is_null = false;
        if (!null(value, is_null)) return false;
        if (is_null) return true;
        uint32_t read = 0;
        if (!read_u32(value, place, read)) return false;
        out = read;
        return true;
    }

    // The view points into memory of the parser, which ends with read(). It suits a text that is
    // compared at once, as in read_word; the overload below copies into a string for one that must
    // last.
    bool read_text(od::value& value, const Place& place, std::string_view& out) {
        bool text = false;
        if (!is_type(value, od::json_type::string, text)) return false;
        if (!text) return wrong_type(value, place, "a text");
        if (auto fault = value.get_string().get(out)) return syntax(fault);
        return true;
    }

    bool read_text(od::value& value, const Place& place, std::string& out) {
        std::string_view read;
        if (!read_text(value, place, read)) return false;
        out.assign(read);
        return true;
    }

    bool read_optional_text(od::value& value, const Place& place, std::optional<std::string>& out) {
        bool is_null = false;
        if (!null(value, is_null)) return false;
        if (is_null) return true;
        return read_text(value, place, out.emplace());
    }

    // get_double takes integers as well, so 10 and 10.0 both read as 10.0, and no test of the
    // number's form is needed here.
    bool read_real(od::value& value, const Place& place, double& out) {
        bool number = false;
        if (!is_type(value, od::json_type::number, number)) return false;
        if (!number) return wrong_type(value, place, "a number");
        if (auto fault = value.get_double().get(out)) return syntax(fault);
        return true;
    }

    bool read_bool(od::value& value, const Place& place, bool& out) {
        bool boolean = false;
        if (!is_type(value, od::json_type::boolean, boolean)) return false;
        if (!boolean) return wrong_type(value, place, "a boolean");
        if (auto fault = value.get_bool().get(out)) return syntax(fault);
        return true;
    }

    bool open_object(od::value& value, const Place& place, od::object& out) {
        bool object = false;
        if (!is_type(value, od::json_type::object, object)) return false;
        if (!object) return wrong_type(value, place, "an object");
        if (auto fault = value.get_object().get(out)) return syntax(fault);
        return true;
    }

    // The caller words the expected type, so that a wrong value for "ends" is told "an array of
    // texts" and not just "an array".
    bool open_array(od::value& value, const Place& place, od::array& out, const char* expected) {
        bool array = false;
        if (!is_type(value, od::json_type::array, array)) return false;
        if (!array) return wrong_type(value, place, expected);
        if (auto fault = value.get_array().get(out)) return syntax(fault);
        return true;
    }

    // Calls visit(key, value, place) for each member, keeping members unique: known words
    // by their bit, others by name. visit gets the index of a known word, or -1.
    template <class Visit>
    bool members(od::object& object, const Place& place, std::span<const std::string_view> words,
                 uint32_t required, Visit&& visit) {
        uint32_t seen = 0;
        // Unknown members are allowed but still may not repeat. A linear search is enough while an
        // object has few of them; the names are views into the parser's memory.
        std::vector<std::string_view> others;
        for (auto entry : object) {
            od::field field;
            if (auto fault = std::move(entry).get(field)) return syntax(fault);
            std::string_view key;
            if (auto fault = field.unescaped_key().get(key)) return syntax(fault);
            int index = -1;
            for (size_t i = 0; i < words.size(); i++)
                if (words[i] == key) index = static_cast<int>(i);
            if (index >= 0) {
                if (seen & (1u << index)) return repeated(place, key);
                seen |= 1u << index;
            } else {
                if (std::find(others.begin(), others.end(), key) != others.end()) return repeated(place, key);
                others.push_back(key);
            }
            od::value value = field.value();
            // The member's Place is a temporary that lives until visit returns, which covers the
            // whole descent below it. A member that visit leaves unread is stepped over when the
            // loop moves on.
            if (!visit(index, key, value, place.member(key))) return false;
        }
        // Checked after the loop because members may come in any order. An effect with only "off"
        // and "name" has seen 0b101; against the required 0b111 that leaves 0b010, so "len" is
        // named. With several missing, the first in the word list is reported.
        if (const uint32_t missing = required & ~seen) {
            for (size_t i = 0; i < words.size(); i++)
                if (missing & (1u << i))
                    return fail(place, "required member \"" + std::string(words[i]) + "\" is missing");
        }
        return true;
    }

    bool repeated(const Place& place, std::string_view key) {
        return fail(place, "member \"" + std::string(key) + "\" appears more than once");
    }

    template <class Visit>
    bool elements(od::array& array, const Place& place, Visit&& visit) {
        size_t index = 0;
        for (auto entry : array) {
            od::value value;
            if (auto fault = std::move(entry).get(value)) return syntax(fault);
            if (!visit(value, place.at(index))) return false;
            index++;
        }
        return true;
    }

    // An object of decimal keys and texts, sorted by value.
    bool read_names(od::value& value, const Place& place, ValueNames& out) {
        od::object object;
        if (!open_object(value, place, object)) return false;
        for (auto entry : object) {
            od::field field;
            if (auto fault = std::move(entry).get(field)) return syntax(fault);
            std::string_view key;
            if (auto fault = field.unescaped_key().get(key)) return syntax(fault);
            const Place at = place.member(key);
            int64_t number = 0;
            const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), number);
            // Three tests: the number parsed and fits 64 bits, nothing follows it, and writing it
            // back gives the same text. The last refuses "007" and "-0", so that one value has
            // just one spelling as a key.
            if (error != std::errc() || end != key.data() + key.size() || decimal(number) != key)
                return fail(at, "a key must be the plain decimal text of an integer");
            od::value text = field.value();
            ValueName& name = out.emplace_back();
            name.value = number;
            if (!read_text(text, at, name.text)) return false;
        }
        std::stable_sort(out.begin(), out.end(), [](const ValueName& a, const ValueName& b) { return a.value < b.value; });
        // Equal values are neighbours once sorted, so comparing neighbours finds each repeat: keys
        // 3, 1, 3 become 1, 3, 3 and "3" is reported.
        const auto twice = std::adjacent_find(out.begin(), out.end(),
                                              [](const ValueName& a, const ValueName& b) { return a.value == b.value; });
        if (twice != out.end()) return repeated(place, decimal(twice->value));
        return true;
    }

    // The index is a position in kRootWords, so 0 is "objects" and 1 is "effect_names"; reordering
    // that list means changing these numbers too. The same holds for read_layout with kObjectWords
    // and read_effects with kEffectWords.
    bool read_root(od::object& root, const Place& place) {
        return members(root, place, kRootWords, kRootRequired, [&](int index, std::string_view, od::value& value, const Place& at) {
            if (index == 0) return read_objects(value, at);
            if (index == 1) return read_names(value, at, map_.effect_names);
            return true;
        });
    }

    bool read_objects(od::value& value, const Place& place) {
        od::object objects;
        if (!open_object(value, place, objects)) return false;
        for (auto entry : objects) {
            od::field field;
            if (auto fault = std::move(entry).get(field)) return syntax(fault);
            std::string_view key;
            if (auto fault = field.unescaped_key().get(key)) return syntax(fault);
            // Object names are data and not known words, so members() is not used here.
            // try_emplace leaves an existing entry alone and reports it, which catches a repeated
            // name before its layout could be added to the first one's.
            auto [it, inserted] = map_.objects.try_emplace(std::string(key));
            if (!inserted) return repeated(place, key);
            od::value layout = field.value();
            if (!read_layout(layout, place.member(key), it->second)) return false;
        }
        return true;
    }

    bool read_layout(od::value& value, const Place& place, Object& object) {
        od::object members_of;
        if (!open_object(value, place, members_of)) return false;
        return members(members_of, place, kObjectWords, kObjectRequired,
                       [&](int index, std::string_view, od::value& member, const Place& at) {
                           if (index == 0) return read_optional_u32(member, at, object.size);
                           if (index == 1) return read_fields(member, at, object.fields);
                           if (index == 2) return read_effects(member, at, object.effects);
                           return true;
                       });
    }

    bool read_fields(od::value& value, const Place& place, std::vector<Field>& fields) {
        od::array array;
        if (!open_array(value, place, array, "an array")) return false;
        // Room for the largest object up front: growing would move every field read so far.
        fields.reserve(kFieldsReserved);
        return elements(array, place, [&](od::value& element, const Place& at) {
            return read_field(element, at, fields.emplace_back());
        });
    }

    bool read_effects(od::value& value, const Place& place, std::vector<Effect>& effects) {
        od::array array;
        if (!open_array(value, place, array, "an array")) return false;
        return elements(array, place, [&](od::value& element, const Place& at) {
            od::object object;
            if (!open_object(element, at, object)) return false;
            Effect& effect = effects.emplace_back();
            return members(object, at, kEffectWords, kEffectRequired,
                           [&](int index, std::string_view, od::value& member, const Place& in) {
                               switch (index) {
                               case 0: return read_u32(member, in, effect.off);
                               case 1: return read_u32(member, in, effect.len);
                               case 2: return read_text(member, in, effect.name);
                               case 3: return read_text(member, in, effect.section);
                               default: return true;
                               }
                           });
        });
    }

    template <class Word>
    bool read_word(od::value& value, const Place& place, Word& out,
                   std::optional<Word> (*from_word)(std::string_view), std::span<const std::string_view> words) {
        bool is_null = false;
        if (!null(value, is_null)) return false;
        // Null keeps the value out already had, so the field stays at its default.
        if (is_null) return true;
        std::string_view text;
        if (!read_text(value, place, text)) return false;
        const std::optional<Word> word = from_word(text);
        if (!word) {
            std::string known;
            // Starts at 1 because entry 0 is the empty word of the default value, which cannot be
            // written in the document. A bad kind is answered with "name, number, choice, fixed,
            // array".
            for (size_t i = 1; i < words.size(); i++) known += (i > 1 ? ", " : "") + std::string(words[i]);
            return fail(place, "\"" + std::string(text) + "\" is not one of " + known);
        }
        out = *word;
        return true;
    }

    bool read_ends(od::value& value, const Place& place, std::optional<EndTexts>& out) {
        od::array array;
        if (!open_array(value, place, array, "an array of texts")) return false;
        std::vector<std::string> texts;
        if (!elements(array, place, [&](od::value& element, const Place& at) {
                return read_text(element, at, texts.emplace_back());
            }))
            return false;
        // The count is tested after reading, so a wrong element is reported at its own place
        // first, and one or three texts are reported at the array. The optional is set only when
        // both ends are there.
        if (texts.size() != 2) return fail(place, "the ends must be two texts");
        out = EndTexts{std::move(texts[0]), std::move(texts[1])};
        return true;
    }

    bool read_shown(od::value& value, const Place& place, std::vector<double>& out) {
        od::array array;
        if (!open_array(value, place, array, "an array of numbers")) return false;
        if (!elements(array, place, [&](od::value& element, const Place& at) {
                return read_real(element, at, out.emplace_back());
            }))
            return false;
        if (out.size() != 2) return fail(place, "the shown ends must be two numbers");
        return true;
    }

    bool read_field(od::value& value, const Place& place, Field& f) {
        od::object object;
        if (!open_object(value, place, object)) return false;
        // These four come from separate members in whatever order the document has them, so they
        // wait here until the object has been read and are then joined into one Scale.
        std::vector<double> shown;
        uint32_t decimals = 0;
        std::string unit;
        std::optional<int64_t> start;
        const bool read = members(object, place, kFieldWords, kFieldRequired,
                                  [&](int index, std::string_view, od::value& member, const Place& at) {
            // Must come before the cast: -1 turned into a Member would be 255, which is no member.
            // An unknown word is thus ignored, though members() has already checked that it does
            // not repeat.
            if (index < 0) return true;
            switch (static_cast<Member>(index)) {
            case Member::Off: return read_u32(member, at, f.off);
            case Member::Bytes: return read_u32(member, at, f.bytes);
            case Member::Lo: return read_u32(member, at, f.lo);
            case Member::Hi: return read_u32(member, at, f.hi);
            case Member::Name: return read_text(member, at, f.name);
            case Member::Section: return read_text(member, at, f.section);
            case Member::Sub: return read_text(member, at, f.sub);
            case Member::Kind: return read_word(member, at, f.kind, kind_from_word, kKindWords);
            case Member::Min: return read_i64(member, at, f.min);
            case Member::Max: return read_i64(member, at, f.max);
            case Member::Signed: return read_bool(member, at, f.is_signed);
            case Member::Choices: return read_names(member, at, f.choices);
            case Member::Extra: return read_names(member, at, f.extra);
            case Member::Show: return read_word(member, at, f.show, show_from_word, kShowWords);
            case Member::Ends: return read_ends(member, at, f.end_texts);
            case Member::Shown: return read_shown(member, at, shown);
            case Member::Decimals: return read_u32(member, at, decimals);
            case Member::Unit: return read_text(member, at, unit);
            // Despite its word in the document, this text belongs to the lowest value, f.min,
            // which need not be 0. Field::parse accepts it for that value and then starts the
            // labelled range at min + 1.
            case Member::Zero: return read_optional_text(member, at, f.min_text);
            case Member::Text: return read_text(member, at, f.text);
            case Member::Copy: return read_optional_u32(member, at, f.copy);
            // Unlike "copy" and "zero", this has no null form: leaving the member away is the way
            // to have no start, and null is reported as a wrong type.
            case Member::Start: return read_i64(member, at, start.emplace());
            case Member::Para:
            case Member::Outer: return true;
            }
            return true;
        });
        if (!read) return false;
        // read_shown accepts exactly two numbers, so a size of 2 means "shown" was present and 0
        // that it was not. Without it the field gets no scale, and "decimals", "unit" and "start"
        // are checked for type but have no effect.
        if (shown.size() == 2) f.scale = Scale{shown[0], shown[1], decimals, std::move(unit), start};
        return true;
    }
};

}  // namespace

// The text needs no padding and only has to stay alive during the call. The caller gets either a
// complete Map or an Error with the first fault met, not a partly filled Map.
common::Expected<Map> parse_map(std::string_view text) {
    return Reader(text).read();
}

}  // namespace params
