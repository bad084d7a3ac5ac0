// Reads the transcription line by line, expands the blocks Korg describes once
// for several instances, and writes the map with one field per line.
#include <memory>
#include <sstream>

#include "params/members.hpp"
#include "params_gen.hpp"
#include "text.hpp"

namespace params_gen {

namespace {

using nlohmann::ordered_json;

struct Row {
    uint32_t off = 0;
    uint32_t bytes = 1;
    uint32_t lo = 0;
    uint32_t hi = 7;
    std::string name;
    std::string section;
    std::string sub;
    std::string text;
    std::string para;
    bool uncertain = false;
    bool hex_ends = false;  // the printed decimal range contradicts the hex range: the hex ends hold
    int line = 0;
    std::optional<uint32_t> copy;
    std::optional<uint32_t> outer;
};

struct Block;

struct Node {
    std::optional<Row> row;
    std::shared_ptr<Block> block;
};

// "repeat COUNT STRIDE [from N] [outer|plain] [?] [/ SUB]" … "end".
struct Block {
    uint32_t count = 1;
    uint32_t stride = 0;
    uint32_t from = 0;     // copy number of the first instance; 0 means none
    bool outer = false;    // repeats a whole section: copies inside are kept
    bool plain = false;    // a like-built block under its own heading: no copies
    bool uncertain = false;
    std::optional<std::string> sub;  // sub-heading (and, for outer, section) of the repeats
    std::vector<Node> items;
    int line = 0;
};

struct Effect {
    uint32_t off = 0;
    uint32_t len = 0;
    std::string name;
    std::string section;
};

struct Object {
    std::string name;
    std::optional<uint32_t> size;
    Block root;
    std::vector<Effect> effects;
};

struct Source {
    std::string title;
    std::vector<Object> objects;
    std::vector<std::pair<int64_t, std::string>> effect_names;
};

common::Error fail(int line, const std::string& why) {
    return common::Error{"line " + std::to_string(line) + ": " + why};
}

std::optional<uint32_t> parse_u32(std::string_view text) {
    auto value = parse_int(text, 10);
    if (!value || *value < 0 || *value > UINT32_MAX || text.front() == '+' || text.front() == '-')
        return std::nullopt;
    return static_cast<uint32_t>(*value);
}

// "a" or "a~b".
std::optional<std::pair<uint32_t, uint32_t>> parse_span(std::string_view text) {
    size_t tilde = text.find('~');
    auto first = parse_u32(trim(text.substr(0, tilde)));
    auto last = tilde == std::string_view::npos ? first : parse_u32(trim(text.substr(tilde + 1)));
    if (!first || !last || *last < *first) return std::nullopt;
    return std::make_pair(*first, *last);
}

bool take_word(std::string_view& rest, std::string_view word) {
    if (rest.substr(0, word.size()) != word) return false;
    if (rest.size() > word.size() && rest[word.size()] != ' ') return false;
    rest = trim(rest.substr(word.size()));
    return true;
}

common::Expected<Row> parse_row(std::string_view line, int number, const std::string& section,
                                const std::string& sub) {
    Row row;
    row.line = number;
    row.section = section;
    row.sub = sub;
    // Marks at the end of the row, in either order: "?" not sure, "!" range from the hex ends.
    const auto mark = [&line](char c) {
        if (line.size() <= 1 || line.back() != c || (line[line.size() - 2] != ' ' && line[line.size() - 2] != '|'))
            return false;
        line = trim(line.substr(0, line.size() - 1));
        if (!line.empty() && line.back() == '|') line = trim(line.substr(0, line.size() - 1));
        return true;
    };
    for (bool more = true; more;) {
        more = false;
        if (!row.uncertain && mark('?')) more = row.uncertain = true;
        if (!row.hex_ends && mark('!')) more = row.hex_ends = true;
    }
    std::vector<std::string_view> columns = split(line, '|');
    if (columns.size() < 4 || columns.size() > 5)
        return fail(number, "a row is \"OFFSET | BITS | NAME | VALUE [| PARA] [!] [?]\"");
    auto bytes = parse_span(columns[0]);
    if (!bytes) return fail(number, "offset \"" + std::string(columns[0]) + "\" is not \"n\" or \"n~m\"");
    row.off = bytes->first;
    row.bytes = bytes->second - bytes->first + 1;
    if (columns[1].empty()) {
        row.lo = 0;
        row.hi = row.bytes <= 4 ? row.bytes * 8 - 1 : 7;
    } else {
        auto bits = parse_span(columns[1]);
        if (!bits) return fail(number, "bits \"" + std::string(columns[1]) + "\" are not \"n\" or \"n~m\"");
        row.lo = bits->first;
        row.hi = bits->second;
    }
    row.name = std::string(columns[2]);
    row.text = std::string(columns[3]);
    if (columns.size() == 5) row.para = std::string(columns[4]);
    if (row.name.empty() || row.text.empty()) return fail(number, "a row needs a name and a value text");
    return row;
}

common::Expected<Block> parse_repeat(std::string_view rest, int number) {
    Block block;
    block.line = number;
    size_t slash = rest.find('/');
    if (slash != std::string_view::npos) {
        block.sub = std::string(trim(rest.substr(slash + 1)));
        rest = trim(rest.substr(0, slash));
    }
    std::vector<std::string_view> words;
    for (std::string_view w : split(rest, ' '))
        if (!w.empty()) words.push_back(w);
    if (words.size() < 2) return fail(number, "\"repeat COUNT STRIDE [from N] [outer|plain] [?] [/ SUB]\"");
    auto count = parse_u32(words[0]);
    auto stride = parse_u32(words[1]);
    if (!count || *count == 0 || !stride) return fail(number, "repeat needs a count above 0 and a stride");
    block.count = *count;
    block.stride = *stride;
    for (size_t i = 2; i < words.size(); ++i) {
        if (words[i] == "outer") {
            block.outer = true;
        } else if (words[i] == "plain") {
            block.plain = true;
        } else if (words[i] == "?") {
            block.uncertain = true;
        } else if (words[i] == "from" && i + 1 < words.size() && parse_u32(words[i + 1])) {
            block.from = *parse_u32(words[++i]);
        } else {
            return fail(number, "unknown repeat option \"" + std::string(words[i]) + "\"");
        }
    }
    if (block.outer && !block.sub) return fail(number, "an outer repeat names its section after \"/\"");
    return block;
}

common::Expected<Source> parse_source(std::string_view text) {
    Source source;
    std::string section;
    std::string sub;
    std::vector<Block*> open;
    std::vector<int> open_lines;
    bool in_names = false;
    int number = 0;
    std::istringstream lines{std::string(text)};
    std::string raw;
    while (std::getline(lines, raw)) {
        ++number;
        std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#') continue;
        std::string_view rest = line;
        bool is_row = line.front() >= '0' && line.front() <= '9';
        if (!is_row && take_word(rest, "source")) {
            source.title = std::string(rest);
        } else if (!is_row && take_word(rest, "object")) {
            if (open.size() > 1) return fail(open_lines.back(), "repeat without \"end\"");
            std::vector<std::string_view> words = split(rest, ' ');
            if (words.size() != 2) return fail(number, "\"object NAME SIZE\" (SIZE may be null)");
            Object object;
            object.name = std::string(words[0]);
            if (words[1] != "null") {
                object.size = parse_u32(words[1]);
                if (!object.size) return fail(number, "object size is not a number");
            }
            source.objects.push_back(std::move(object));
            open = {&source.objects.back().root};
            open_lines = {number};
            section.clear();
            sub.clear();
            in_names = false;
        } else if (!is_row && take_word(rest, "effect_names")) {
            if (open.size() > 1) return fail(open_lines.back(), "repeat without \"end\"");
            open.clear();
            in_names = true;
        } else if (!is_row && take_word(rest, "fx")) {
            std::vector<std::string_view> columns = split(rest, '|');
            auto key = columns.size() == 2 ? parse_int(columns[0], 10) : std::nullopt;
            if (!in_names || !key || columns[1].empty()) return fail(number, "\"fx NUMBER | NAME\" after effect_names");
            source.effect_names.emplace_back(*key, std::string(columns[1]));
        } else if (open.empty()) {
            return fail(number, "\"" + std::string(line) + "\" outside an object");
        } else if (!is_row && take_word(rest, "section")) {
            section = std::string(rest);
            sub.clear();
        } else if (!is_row && take_word(rest, "sub")) {
            sub = std::string(rest);
        } else if (!is_row && take_word(rest, "effect")) {
            std::vector<std::string_view> columns = split(rest, '|');
            auto off = columns.size() == 3 ? parse_u32(columns[0]) : std::nullopt;
            auto len = columns.size() == 3 ? parse_u32(columns[1]) : std::nullopt;
            if (!off || !len || columns[2].empty()) return fail(number, "\"effect OFFSET | LENGTH | NAME\"");
            source.objects.back().effects.push_back({*off, *len, std::string(columns[2]), section});
        } else if (!is_row && take_word(rest, "repeat")) {
            auto block = parse_repeat(rest, number);
            if (!block) return common::Error{block.error()};
            Node node;
            node.block = std::make_shared<Block>(std::move(*block));
            open.back()->items.push_back(node);
            open.push_back(node.block.get());
            open_lines.push_back(number);
        } else if (!is_row && take_word(rest, "end")) {
            if (open.size() < 2) return fail(number, "\"end\" without \"repeat\"");
            open.pop_back();
            open_lines.pop_back();
        } else if (is_row) {
            auto row = parse_row(line, number, section, sub);
            if (!row) return common::Error{row.error()};
            open.back()->items.push_back({std::move(*row), nullptr});
        } else {
            return fail(number, "unknown line \"" + std::string(line) + "\"");
        }
    }
    if (open.size() > 1) return fail(open_lines.back(), "repeat without \"end\"");
    return source;
}

// Number k of a repeat; a row that an inner repeat already numbered gets the
// inner instance into its name, as its label would read ("Notes 1 Note" → "Notes 3 Note").
void apply_instance(Row& row, const Block& block, uint32_t k) {
    if (block.plain) {
        if (block.sub) row.sub = *block.sub;
    } else if (block.outer) {
        row.outer = k;
        row.section = *block.sub;
        row.sub = *block.sub;
    } else {
        if (row.copy) {
            size_t at = row.name.find(" 1 ");
            if (at != std::string::npos) row.name.replace(at, 3, " " + std::to_string(*row.copy + 1) + " ");
        }
        row.copy = k;
        if (block.sub) row.sub = *block.sub;
    }
    row.para.clear();
}

std::vector<Row> expand(const Block& block) {
    std::vector<Row> rows;
    for (uint32_t i = 0; i < block.count; ++i) {
        uint32_t k = block.from + i;
        for (const Node& node : block.items) {
            std::vector<Row> inner = node.row ? std::vector<Row>{*node.row} : expand(*node.block);
            for (Row& row : inner) {
                row.off += i * block.stride;
                row.uncertain = row.uncertain || block.uncertain;
                if (k > 0) apply_instance(row, block, k);
                rows.push_back(std::move(row));
            }
        }
    }
    return rows;
}

common::Expected<ordered_json> field_json(const Row& row, std::optional<uint32_t> size) {
    auto bad = [&](const std::string& why) { return fail(row.line, "\"" + row.name + "\": " + why); };
    auto derived = derive(row.text, row.bytes, row.hex_ends);
    if (!derived) return fail(row.line, derived.error());
    const Derived& d = *derived;
    bool value = d.kind == params::kind_word(params::Kind::Number) || d.kind == params::kind_word(params::Kind::Choice);
    if (size && row.off + row.bytes > *size) return bad("lies beyond the object's " + std::to_string(*size) + " bytes");
    if (row.lo > row.hi) return bad("lowest bit above highest");
    if (value) {
        uint32_t width = row.hi - row.lo + 1;
        if (row.bytes != 1 && row.bytes != 2 && row.bytes != 4) return bad("a value spans 1, 2 or 4 bytes");
        if (row.hi >= row.bytes * 8 || width > 32) return bad("bits do not fit the bytes");
        int64_t low = d.is_signed ? -(int64_t{1} << (width - 1)) : 0;
        int64_t high = d.is_signed ? (int64_t{1} << (width - 1)) - 1 : (int64_t{1} << width) - 1;
        if (d.min < low || d.max > high) return bad("values do not fit " + std::to_string(width) + " bits");
    }
    // Members in the order of the shared list, which the reader reads by the same words.
    using params::Member;
    ordered_json f;
    auto put = [&f](Member member, auto&& value) { f[std::string(params::member_word(member))] = value; };
    put(Member::Off, row.off);
    put(Member::Bytes, row.bytes);
    put(Member::Lo, row.lo);
    put(Member::Hi, row.hi);
    put(Member::Name, row.name);
    put(Member::Section, row.section);
    put(Member::Sub, row.sub);
    put(Member::Kind, d.kind);
    if (value) {
        put(Member::Min, d.min);
        put(Member::Max, d.max);
        put(Member::Signed, d.is_signed);
    }
    if (!d.choices.empty()) put(Member::Choices, d.choices);
    if (!d.extra.empty()) put(Member::Extra, d.extra);
    if (d.show) put(Member::Show, *d.show);
    if (!d.ends.empty()) put(Member::Ends, d.ends);
    if (!d.shown.empty()) {
        put(Member::Shown, d.shown);
        put(Member::Decimals, d.decimals);
    }
    if (!d.unit.empty()) put(Member::Unit, d.unit);
    if (d.start) put(Member::Start, *d.start);
    if (d.zero) put(Member::Zero, *d.zero);
    put(Member::Text, row.text);
    if (row.copy) put(Member::Copy, *row.copy);
    put(Member::Para, row.para);
    if (row.outer) put(Member::Outer, *row.outer);
    if (row.uncertain) put(Member::Unchecked, true);
    return f;
}

std::string quoted(std::string_view word) {
    return "\"" + std::string(word) + "\"";
}

// One member per line at the top, one field or effect per line below.
void write_list(std::string& out, const std::vector<ordered_json>& items) {
    out += "[";
    for (size_t i = 0; i < items.size(); ++i) {
        out += i == 0 ? "\n    " : ",\n    ";
        out += items[i].dump();
    }
    out += items.empty() ? "]" : "\n  ]";
}

}  // namespace

common::Expected<Summary> generate(std::string_view text) {
    auto source = parse_source(text);
    if (!source) return common::Error{source.error()};
    if (source->title.empty()) return common::Error{"the transcription names no source (\"source TITLE\")"};
    Summary summary;
    std::string& out = summary.document;
    out = "{\"source\": " + ordered_json(source->title).dump() + ",\n\"byte_order\": \"big\",\n" +
          quoted(params::kRootWords[0]) + ": {";
    for (size_t o = 0; o < source->objects.size(); ++o) {
        const Object& object = source->objects[o];
        std::vector<ordered_json> fields;
        int& uncertain = summary.uncertain[object.name];
        for (const Row& row : expand(object.root)) {
            auto f = field_json(row, object.size);
            if (!f) return common::Error{f.error()};
            fields.push_back(std::move(*f));
            uncertain += row.uncertain ? 1 : 0;
        }
        std::vector<ordered_json> effects;
        for (const Effect& e : object.effects)
            effects.push_back(ordered_json{{params::kEffectWords[0], e.off},
                                           {params::kEffectWords[1], e.len},
                                           {params::kEffectWords[2], e.name},
                                           {params::kEffectWords[3], e.section}});
        out += o == 0 ? "\n" : ",\n";
        out += ordered_json(object.name).dump() + ": {" + quoted(params::kObjectWords[0]) + ": ";
        out += object.size ? std::to_string(*object.size) : "null";
        out += ",\n  " + quoted(params::kObjectWords[1]) + ": ";
        write_list(out, fields);
        out += ",\n  " + quoted(params::kObjectWords[2]) + ": ";
        write_list(out, effects);
        out += "}";
    }
    out += "\n},\n" + quoted(params::kRootWords[1]) + ": {";
    for (size_t i = 0; i < source->effect_names.size(); ++i) {
        const auto& [key, name] = source->effect_names[i];
        out += i == 0 ? "\n" : ",\n";
        out += ordered_json(decimal_text(key)).dump() + ": " + ordered_json(name).dump();
    }
    out += "\n}}\n";
    return summary;
}

}  // namespace params_gen
