// Which Globals would cut Patchwell off from the M50 if written over the one it holds.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "library/global_link.hpp"
#include "params/map.hpp"

namespace {

using Values = std::map<std::string, int64_t>;

// A Global of the map's fields: System Exclusive on, channel 1, nothing protected, then
// the values given, and a byte no link field reads set to `filler`.
std::vector<uint8_t> global(const Values& values, uint8_t filler = 0) {
    std::vector<uint8_t> data(64, 0);
    data[40] = filler;
    Values all{{"Enable Exclusive", 1}, {"MIDI Channel", 0}};
    for (const auto& [name, value] : values) all[name] = value;
    for (const params::Field& field : params::object("global").fields)
        if (const auto found = all.find(std::string(field.name)); found != all.end()) field.set(data, found->second);
    return data;
}

TEST(GlobalLink, NamesEveryChangeThatCouldCutTheLink) {
    const struct {
        const char* name;
        std::vector<uint8_t> current;
        std::vector<uint8_t> incoming;
        std::string described;  // empty: nothing to stop for
    } cases[] = {
        {"the same Global", global({}), global({}), ""},
        {"other settings only", global({}, 0x11), global({{"Drum Track Channel", 9}}, 0x22), ""},
        {"another channel", global({{"MIDI Channel", 2}}), global({{"MIDI Channel", 4}}),
         "set the M50's MIDI channel to 5"},
        {"System Exclusive switched off", global({}), global({{"Enable Exclusive", 0}}),
         "switch System Exclusive (Enable Exclusive) off"},
        {"System Exclusive switched on", global({{"Enable Exclusive", 0}}), global({}), ""},
        {"a protection switched on, another off",
         global({{"Memory Protect Combi", 1}}), global({{"Memory Protect Program", 1}}),
         "switch Memory Protect Program on"},
        {"a protection already on", global({{"Memory Protect Drum Kit", 1}}), global({{"Memory Protect Drum Kit", 1}}),
         ""},
        {"channel and protections together",
         global({}),
         global({{"MIDI Channel", 4}, {"Memory Protect Program", 1}, {"Memory Protect Drum Track User Pattern", 1}}),
         "set the M50's MIDI channel to 5, switch Memory Protect Program on and switch Memory Protect Drum Track "
         "User Pattern on"},
        // Too short to hold the fields: they read as 0, which is the careful answer.
        {"an empty incoming Global", global({{"MIDI Channel", 3}}), {},
         "set the M50's MIDI channel to 1 and switch System Exclusive (Enable Exclusive) off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto changes = library::link_changes(c.current, c.incoming);
        EXPECT_EQ(changes.empty(), c.described.empty());
        EXPECT_EQ(library::describe(changes), c.described);
    }
}

}  // namespace
