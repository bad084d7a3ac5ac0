// Writes a checked map document as C++ tables, so that the program reads nothing at start:
// value names once per distinct list, the fields and effects of each object, the objects.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <map>
#include <utility>

#include "params/members.hpp"
#include "params_gen.hpp"

namespace params_gen {

namespace {

using nlohmann::json;

// A string_view literal of any bytes: quotes, backslashes and all but printable ASCII as
// three-digit octal escapes, which never run on into the next character.
std::string literal(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
            continue;
        }
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\%03o", c);
        out += escape;
    }
    return out + "\"sv";
}

std::string integer(int64_t value) {
    if (value == std::numeric_limits<int64_t>::min()) return "(-9223372036854775807LL - 1)";
    return std::to_string(value) + "LL";
}

std::string real(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    std::string out(text, end);
    if (out.find_first_of(".e") == std::string::npos) out += ".0";
    return out;
}

using Names = std::vector<std::pair<int64_t, std::string>>;

// A names object sorted by value.
Names sorted_names(const json& object) {
    Names names;
    for (const auto& [key, text] : object.items()) names.emplace_back(std::stoll(key), text.get<std::string>());
    std::sort(names.begin(), names.end());
    return names;
}

class Writer {
public:
    std::string write(const json& map) {
        std::string objects;
        size_t index = 0;
        for (const auto& [name, object] : map["objects"].items()) {
            const std::string fields = list("Field", "kFields" + std::to_string(index), object["fields"], &Writer::field);
            const std::string effects =
                list("Effect", "kEffects" + std::to_string(index), object["effects"], &Writer::effect);
            const json size = object.value("size", json());
            objects += "    {" + literal(name) + ", {" + (size.is_null() ? "std::nullopt" : std::to_string(size.get<uint32_t>()) + "u") +
                       ", " + fields + ", " + effects + "}},\n";
            index++;
        }
        const std::string effect_names = names(map.contains("effect_names") ? map["effect_names"] : json::object());
        std::string out =
            "// Written by patchwell_params_gen from data/params.json: the parameter map as tables.\n"
            "#include \"params/map.hpp\"\n\n"
            "namespace params {\n\nnamespace {\n\nusing namespace std::literals;\n\n";
        if (!names_.empty()) out += "constexpr ValueName kNames[] = {\n" + names_ + "};\n\n";
        out += tables_;
        out += objects.empty() ? "" : "constexpr NamedObject kObjects[] = {\n" + objects + "};\n\n";
        out += "}  // namespace\n\nconstinit const Map kCompiledMap{" +
               std::string(objects.empty() ? "{}" : "kObjects") + ", " + effect_names + "};\n\n}  // namespace params\n";
        return out;
    }

private:
    std::string names_;  // the body of kNames
    size_t name_count_ = 0;
    std::map<Names, std::string> spans_;  // each distinct list once
    std::string tables_;

    // A span over kNames holding the object's names by value.
    std::string names(const json& object) {
        const Names sorted = sorted_names(object);
        if (sorted.empty()) return "{}";
        auto [it, added] = spans_.try_emplace(sorted);
        if (added) {
            it->second = "{kNames + " + std::to_string(name_count_) + ", " + std::to_string(sorted.size()) + "}";
            for (const auto& [value, text] : sorted) names_ += "    {" + integer(value) + ", " + literal(text) + "},\n";
            name_count_ += sorted.size();
        }
        return it->second;
    }

    // Defines `table` of `type` from the array and gives the span over it.
    std::string list(const char* type, const std::string& table, const json& array,
                     std::string (Writer::*row)(const json&)) {
        if (array.empty()) return "{}";
        std::string body;
        for (const json& item : array) body += "    " + (this->*row)(item) + ",\n";
        tables_ += "constexpr " + std::string(type) + " " + table + "[] = {\n" + body + "};\n\n";
        return table;
    }

    std::string effect(const json& e) {
        return "{" + std::to_string(e["off"].get<uint32_t>()) + "u, " + std::to_string(e["len"].get<uint32_t>()) +
               "u, " + literal(e["name"].get<std::string>()) + ", " + literal(e.value("section", "")) + "}";
    }

    // Every member, designated, in the order Field declares them; an absent one is written
    // as its default.
    std::string field(const json& f) {
        using params::Member;
        std::string out;
        auto put = [&](const char* member, const std::string& value) {
            out += (out.empty() ? "{." : ", .") + std::string(member) + " = " + value;
        };
        auto has = [&](Member member) {
            const auto found = f.find(params::member_word(member));
            return found != f.end() && !found->is_null();
        };
        auto at = [&](Member member) -> const json& { return f[params::member_word(member)]; };
        auto text = [&](Member member) { return literal(has(member) ? at(member).get<std::string>() : ""); };
        auto unsigned_of = [&](Member member) {
            return std::to_string(has(member) ? at(member).get<uint32_t>() : 0u) + "u";
        };
        auto integer_of = [&](Member member) { return integer(has(member) ? at(member).get<int64_t>() : 0); };
        put("off", unsigned_of(Member::Off));
        put("bytes", unsigned_of(Member::Bytes));
        put("lo", unsigned_of(Member::Lo));
        put("hi", unsigned_of(Member::Hi));
        put("name", text(Member::Name));
        put("section", text(Member::Section));
        put("sub", text(Member::Sub));
        const int kind = has(Member::Kind) ? int(*params::kind_from_word(at(Member::Kind).get<std::string>())) : 0;
        put("kind", "static_cast<Kind>(" + std::to_string(kind) + ")");
        put("min", integer_of(Member::Min));
        put("max", integer_of(Member::Max));
        put("is_signed", has(Member::Signed) && at(Member::Signed).get<bool>() ? "true" : "false");
        put("choices", has(Member::Choices) ? names(at(Member::Choices)) : "{}");
        put("extra", has(Member::Extra) ? names(at(Member::Extra)) : "{}");
        const int show = has(Member::Show) ? int(*params::show_from_word(at(Member::Show).get<std::string>())) : 0;
        put("show", "static_cast<Show>(" + std::to_string(show) + ")");
        if (has(Member::Ends)) {
            const json& ends = at(Member::Ends);
            put("end_texts", "EndTexts{" + literal(ends[0].get<std::string>()) + ", " + literal(ends[1].get<std::string>()) + "}");
        } else {
            put("end_texts", "std::nullopt");
        }
        if (has(Member::Shown)) {
            const json& shown = at(Member::Shown);
            const std::string from = has(Member::Start) ? integer_of(Member::Start) : "std::nullopt";
            put("scale", "Scale{" + real(shown[0].get<double>()) + ", " + real(shown[1].get<double>()) + ", " +
                             unsigned_of(Member::Decimals) + ", " + text(Member::Unit) + ", " + from + "}");
        } else {
            put("scale", "std::nullopt");
        }
        put("min_text", has(Member::Zero) ? text(Member::Zero) : "std::nullopt");
        put("text", text(Member::Text));
        put("copy", has(Member::Copy) ? unsigned_of(Member::Copy) : "std::nullopt");
        put("unchecked", has(Member::Unchecked) && at(Member::Unchecked).get<bool>() ? "true" : "false");
        return out + "}";
    }
};

}  // namespace

std::string tables_source(const nlohmann::json& map) {
    return Writer().write(map);
}

}  // namespace params_gen
