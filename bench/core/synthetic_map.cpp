#include "synthetic_map.hpp"

#include <nlohmann/json.hpp>

namespace bench {

namespace {

using json = nlohmann::ordered_json;

json row(int i, const char* kind, uint32_t size) {
    const bool two = i % 9 == 0;
    json field = {{"off", (i * 2) % (size - 2)}, {"bytes", two ? 2 : 1}, {"lo", 0}, {"hi", two ? 15 : 6},
                  {"name", "Parameter " + std::to_string(i)}, {"section", "PCM OSC1 STORAGE"},
                  {"sub", i % 3 ? "PCM OSC MULTISAMPLE2-4" : ""}, {"kind", kind}, {"min", 0},
                  {"max", two ? 1200 : 127}, {"signed", two}, {"text", "00~~7F : 0~~127"}, {"para", "2,0D,00"}};
    if (std::string(kind) == "choice") {
        json choices = json::object();
        for (int c = 0; c < 2 + i % 7; c++) choices[std::to_string(c)] = "State " + std::to_string(c);
        field["choices"] = choices;
    }
    if (i % 5 == 0) field["extra"] = {{"128", "Key"}, {"129", "Step"}};
    if (i % 7 == 0) {
        field["shown"] = {-18.0, 18.0};
        field["decimals"] = 1;
        field["unit"] = "db";
    }
    if (i % 11 == 0) field["zero"] = "Off";
    if (i % 13 == 0) field["show"] = "labels", field["ends"] = {"0.02", "20.00Hz"};
    if (i % 4 == 0) field["copy"] = 1 + i % 3;
    return field;
}

json object(uint32_t size, int numbers, int choices, int others) {
    json fields = json::array();
    fields.push_back({{"off", 0}, {"bytes", 24}, {"lo", 0}, {"hi", 7}, {"name", "Name"}, {"kind", "name"}});
    for (int i = 0; i < numbers + choices + others; i++)
        fields.push_back(row(i, i < numbers ? "number" : i < numbers + choices ? "choice" : "fixed", size));
    json effects = json::array();
    for (int e = 0; e < 8; e++)
        effects.push_back({{"off", 24 + 76 * e}, {"len", 64}, {"name", "2,0E,?? Insert Effect"}, {"section", "INSERT EFFECT 1"}});
    return {{"size", size}, {"fields", fields}, {"effects", effects}};
}

}  // namespace

std::string synthetic_map() {
    json names = json::object();
    for (int t = 0; t <= 170; t++) names[std::to_string(t)] = "Effect " + std::to_string(t);
    json map = {{"source", "KORG M50 MIDI Implementation (M50_MIDIimp.TXT)"},
                {"byte_order", "big"},
                {"objects",
                 {{"program", object(1788, 776, 158, 9)},
                  {"combi", object(2628, 1162, 706, 1)},
                  {"drumkit", object(512, 25, 5, 0)},
                  {"global", object(512, 35, 26, 8)}}},
                {"effect_names", names}};
    return map.dump();
}

}  // namespace bench
