// Reads the map document in one pass, straight into the Map, so that no JSON tree
// is built and every fault can be named with its place in the document.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "params/map.hpp"

namespace params {

namespace {

using json = nlohmann::json;

enum class Shape : uint8_t { Root, Objects, Layout, Fields, Field, Effects, Effect, Names, Texts, Reals, Skip };

constexpr std::string_view kRootMembers[] = {"objects", "effect_names"};
constexpr std::string_view kLayoutMembers[] = {"size", "fields", "effects"};
constexpr std::string_view kFieldMembers[] = {
    "off",     "bytes", "lo",   "hi",    "name",     "section", "sub",  "kind", "min",  "max", "signed",
    "choices", "extra", "show", "ends",  "shown",    "decimals", "unit", "zero", "text", "copy"};
constexpr std::string_view kEffectMembers[] = {"off", "len", "name", "section"};

// More fields than the largest object has (the combination's 1870).
constexpr size_t kFieldsReserved = 2048;

// Members that must be present, as bits of the member indices above.
constexpr uint32_t kRootRequired = 1u << 0;
constexpr uint32_t kLayoutRequired = (1u << 1) | (1u << 2);
constexpr uint32_t kFieldRequired = 0x1F;  // off, bytes, lo, hi, name
constexpr uint32_t kEffectRequired = 0x07;  // off, len, name

enum FieldMember { kOff, kBytes, kLo, kHi, kName, kSection, kSub, kKind, kMin, kMax, kSigned, kChoices,
                   kExtra, kShow, kEnds, kShown, kDecimals, kUnit, kZero, kText, kCopy };

std::span<const std::string_view> members_of(Shape shape) {
    switch (shape) {
    case Shape::Root: return kRootMembers;
    case Shape::Layout: return kLayoutMembers;
    case Shape::Field: return kFieldMembers;
    case Shape::Effect: return kEffectMembers;
    default: return {};
    }
}

uint32_t required_of(Shape shape) {
    switch (shape) {
    case Shape::Root: return kRootRequired;
    case Shape::Layout: return kLayoutRequired;
    case Shape::Field: return kFieldRequired;
    case Shape::Effect: return kEffectRequired;
    default: return 0;
    }
}

bool is_array(Shape shape) {
    return shape == Shape::Fields || shape == Shape::Effects || shape == Shape::Texts || shape == Shape::Reals;
}

// One scalar as the reader delivers it.
struct Scalar {
    enum Type { Null, Bool, Integer, Unsigned, Real, Text } type;
    int64_t integer = 0;
    uint64_t unsigned_ = 0;
    double real = 0;
    bool boolean = false;
    std::string* text = nullptr;
};

const char* type_name(Scalar::Type type) {
    switch (type) {
    case Scalar::Null: return "null";
    case Scalar::Bool: return "a boolean";
    case Scalar::Integer:
    case Scalar::Unsigned: return "an integer";
    case Scalar::Real: return "a real number";
    case Scalar::Text: return "a text";
    }
    return "";
}

struct Frame {
    Shape shape = Shape::Skip;
    bool array = false;     // for skipped containers
    size_t count = 0;       // arrays: elements begun so far
    int member = -1;        // objects: index of the current member in the schema, -1 when skipped
    uint32_t seen = 0;      // objects: schema members met so far
    std::string current;    // objects: the current member's name
    std::vector<std::string> others;  // objects: names met that the schema does not know
};

class Reader {
public:
    Map map;
    std::string error;

    bool null() { return scalar({Scalar::Null}); }
    bool boolean(bool value) { return scalar({.type = Scalar::Bool, .boolean = value}); }
    bool number_integer(int64_t value) { return scalar({.type = Scalar::Integer, .integer = value}); }
    bool number_unsigned(uint64_t value) { return scalar({.type = Scalar::Unsigned, .unsigned_ = value}); }
    bool number_float(double value, const std::string&) { return scalar({.type = Scalar::Real, .real = value}); }
    bool string(std::string& value) { return scalar({.type = Scalar::Text, .text = &value}); }
    bool binary(json::binary_t&) { return fail("binary data is not allowed", true); }

    bool start_object(size_t) { return open(false); }
    bool start_array(size_t) { return open(true); }
    bool end_array() { return close(); }

    bool key(std::string& name) {
        Frame& top = stack_.back();
        top.current = name;
        top.member = -1;
        switch (top.shape) {
        case Shape::Skip: return true;
        case Shape::Objects: {
            auto [it, inserted] = map.objects.try_emplace(name);
            if (!inserted) return repeated(name);
            layout_ = &it->second;
            return true;
        }
        case Shape::Names: {
            auto [it, inserted] = names_->try_emplace(name);
            if (!inserted) return repeated(name);
            name_text_ = &it->second;
            return true;
        }
        default: break;
        }
        const auto members = members_of(top.shape);
        for (size_t i = 0; i < members.size(); i++) {
            if (members[i].size() != name.size() || members[i][0] != name[0] || members[i] != name) continue;
            if (top.seen & (1u << i)) return repeated(name);
            top.seen |= 1u << i;
            top.member = static_cast<int>(i);
            return true;
        }
        for (const auto& other : top.others)
            if (other == name) return repeated(name);
        top.others.push_back(name);
        return true;
    }

    bool end_object() {
        const Frame& top = stack_.back();
        const uint32_t missing = required_of(top.shape) & ~top.seen;
        if (missing) {
            const auto members = members_of(top.shape);
            for (size_t i = 0; i < members.size(); i++)
                if (missing & (1u << i))
                    return fail("required member \"" + std::string(members[i]) + "\" is missing", false);
        }
        return close();
    }

    bool parse_error(size_t, const std::string&, const json::exception& fault) {
        error = std::string("params.json: ") + fault.what();
        return false;
    }

private:
    std::vector<Frame> stack_;
    Object* layout_ = nullptr;
    Field* field_ = nullptr;
    Effect* effect_ = nullptr;
    std::map<std::string, std::string>* names_ = nullptr;
    std::string* name_text_ = nullptr;
    std::vector<std::string>* texts_ = nullptr;
    std::vector<double>* reals_ = nullptr;

    // The place of the current value as a JSON pointer; with_current adds the member
    // or element being read to the place of the innermost container.
    std::string place(bool with_current) const {
        std::string path;
        const size_t depth = with_current ? stack_.size() : stack_.size() - 1;
        for (size_t i = 0; i < depth; i++) {
            const Frame& frame = stack_[i];
            path += '/';
            if (frame.array || is_array(frame.shape)) {
                path += std::to_string(frame.count - 1);
                continue;
            }
            for (char c : frame.current) {
                if (c == '~') path += "~0";
                else if (c == '/') path += "~1";
                else path += c;
            }
        }
        return path.empty() ? "the top level" : path;
    }

    bool fail(const std::string& description, bool with_current) {
        error = "params.json: " + description + " at " + place(with_current);
        return false;
    }

    bool repeated(const std::string& name) {
        return fail("member \"" + name + "\" appears more than once", false);
    }

    bool wrong_type(const char* expected, Scalar::Type found) {
        return fail(std::string("type must be ") + expected + ", but is " + type_name(found), true);
    }

    // Counts the element an array is about to receive.
    void begin_element() {
        Frame& top = stack_.back();
        if (top.array || is_array(top.shape)) top.count++;
    }

    bool read_u32(const Scalar& value, uint32_t& out) {
        if (value.type == Scalar::Integer ||
            (value.type == Scalar::Unsigned && value.unsigned_ > std::numeric_limits<uint32_t>::max()))
            return fail("number is out of range for an unsigned 32-bit integer", true);
        if (value.type != Scalar::Unsigned) return wrong_type("an unsigned integer", value.type);
        out = static_cast<uint32_t>(value.unsigned_);
        return true;
    }

    bool read_i64(const Scalar& value, int64_t& out) {
        if (value.type == Scalar::Integer) {
            out = value.integer;
            return true;
        }
        if (value.type != Scalar::Unsigned) return wrong_type("an integer", value.type);
        if (value.unsigned_ > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return fail("number is out of range for a signed 64-bit integer", true);
        out = static_cast<int64_t>(value.unsigned_);
        return true;
    }

    bool read_text(const Scalar& value, std::string& out) {
        if (value.type != Scalar::Text) return wrong_type("a text", value.type);
        // A copy, not a move: the reader keeps its buffer's capacity for the next text.
        out.assign(*value.text);
        return true;
    }

    bool read_real(const Scalar& value, double& out) {
        if (value.type == Scalar::Real) out = value.real;
        else if (value.type == Scalar::Integer) out = static_cast<double>(value.integer);
        else if (value.type == Scalar::Unsigned) out = static_cast<double>(value.unsigned_);
        else return wrong_type("a number", value.type);
        return true;
    }

    template <class T>
    bool read_optional(const Scalar& value, std::optional<T>& out) {
        T read{};
        if (value.type == Scalar::Null) return true;
        if constexpr (std::is_same_v<T, std::string>) {
            if (!read_text(value, read)) return false;
        } else {
            if (!read_u32(value, read)) return false;
        }
        out = std::move(read);
        return true;
    }

    bool field_scalar(int member, const Scalar& value) {
        Field& f = *field_;
        switch (member) {
        case kOff: return read_u32(value, f.off);
        case kBytes: return read_u32(value, f.bytes);
        case kLo: return read_u32(value, f.lo);
        case kHi: return read_u32(value, f.hi);
        case kName: return read_text(value, f.name);
        case kSection: return read_text(value, f.section);
        case kSub: return read_text(value, f.sub);
        case kKind: return read_optional(value, f.kind);
        case kMin: return read_i64(value, f.min);
        case kMax: return read_i64(value, f.max);
        case kSigned:
            if (value.type != Scalar::Bool) return wrong_type("a boolean", value.type);
            f.is_signed = value.boolean;
            return true;
        case kChoices:
        case kExtra: return wrong_type("an object", value.type);
        case kShow: return read_optional(value, f.show);
        case kEnds: return wrong_type("an array of texts", value.type);
        case kShown: return wrong_type("an array of numbers", value.type);
        case kDecimals: return read_u32(value, f.decimals);
        case kUnit: return read_text(value, f.unit);
        case kZero: return read_optional(value, f.zero);
        case kText: return read_text(value, f.text);
        case kCopy: return read_optional(value, f.copy);
        }
        return true;
    }

    bool scalar(const Scalar& value) {
        if (stack_.empty()) return fail("the document must be an object", true);
        begin_element();
        Frame& top = stack_.back();
        switch (top.shape) {
        case Shape::Skip: return true;
        case Shape::Fields:
        case Shape::Effects:
        case Shape::Objects: return wrong_type("an object", value.type);
        case Shape::Names: return read_text(value, *name_text_);
        case Shape::Texts:
            texts_->emplace_back();
            return read_text(value, texts_->back());
        case Shape::Reals:
            reals_->emplace_back();
            return read_real(value, reals_->back());
        default: break;
        }
        // An unknown member is skipped. Null means absent only where the member's type
        // allows it (read_optional); elsewhere it is a wrong type.
        if (top.member < 0) return true;
        switch (top.shape) {
        case Shape::Root: return wrong_type("an object", value.type);
        case Shape::Layout:
            if (top.member == 0) return read_optional(value, layout_->size);
            return wrong_type("an array", value.type);
        case Shape::Field: return field_scalar(top.member, value);
        case Shape::Effect:
            switch (top.member) {
            case 0: return read_u32(value, effect_->off);
            case 1: return read_u32(value, effect_->len);
            case 2: return read_text(value, effect_->name);
            default: return read_text(value, effect_->section);
            }
        default: return true;
        }
    }

    // The shape a container takes at the current place, or a fault.
    bool open(bool array) {
        if (stack_.empty()) {
            if (array) return fail("the document must be an object", true);
            stack_.emplace_back().shape = Shape::Root;
            return true;
        }
        begin_element();
        const Frame& top = stack_.back();
        Shape next = Shape::Skip;
        const char* expected = nullptr;
        switch (top.shape) {
        case Shape::Skip: break;
        case Shape::Root:
            if (top.member == 0) next = Shape::Objects;
            if (top.member == 1) {
                next = Shape::Names;
                names_ = &map.effect_names;
            }
            expected = "an object";
            break;
        case Shape::Objects: next = Shape::Layout, expected = "an object"; break;
        case Shape::Layout:
            if (top.member == 0) expected = "an unsigned integer";
            // Room for the largest object up front: growing would move and touch every field twice.
            if (top.member == 1) next = Shape::Fields, expected = "an array", layout_->fields.reserve(kFieldsReserved);
            if (top.member == 2) next = Shape::Effects, expected = "an array";
            break;
        case Shape::Fields:
            next = Shape::Field, expected = "an object";
            field_ = &layout_->fields.emplace_back();
            break;
        case Shape::Effects:
            next = Shape::Effect, expected = "an object";
            effect_ = &layout_->effects.emplace_back();
            break;
        case Shape::Field:
            switch (top.member) {
            case -1: break;
            case kChoices: next = Shape::Names, expected = "an object", names_ = &field_->choices; break;
            case kExtra: next = Shape::Names, expected = "an object", names_ = &field_->extra; break;
            case kEnds: next = Shape::Texts, expected = "an array of texts", texts_ = &field_->ends; break;
            case kShown: next = Shape::Reals, expected = "an array of numbers", reals_ = &field_->shown; break;
            default: expected = "a scalar"; break;
            }
            break;
        case Shape::Effect:
            if (top.member >= 0) expected = "a scalar";
            break;
        case Shape::Names: expected = "a text"; break;
        case Shape::Texts: expected = "a text"; break;
        case Shape::Reals: expected = "a number"; break;
        }
        const bool skipped = top.shape == Shape::Skip || (top.member < 0 && !is_array(top.shape) &&
                                                          top.shape != Shape::Objects && top.shape != Shape::Names);
        if (!skipped && expected) {
            const bool wants_array = next == Shape::Fields || next == Shape::Effects || next == Shape::Texts ||
                                     next == Shape::Reals;
            if (next == Shape::Skip || wants_array != array)
                return fail(std::string("type must be ") + expected + ", but is " +
                                (array ? "an array" : "an object"),
                            true);
        } else {
            next = Shape::Skip;
        }
        Frame& frame = stack_.emplace_back();
        frame.shape = next;
        frame.array = next == Shape::Skip && array;
        return true;
    }

    bool close() {
        stack_.pop_back();
        return true;
    }
};

}  // namespace

common::Expected<Map> parse_map(std::string_view text) {
    Reader reader;
    const bool ok = json::sax_parse(text, &reader);
    if (!ok || !reader.error.empty()) {
        if (reader.error.empty()) reader.error = "params.json: the document could not be read";
        return common::Error{std::move(reader.error)};
    }
    return std::move(reader.map);
}

}  // namespace params
