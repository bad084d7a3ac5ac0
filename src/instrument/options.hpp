#pragma once
// Command-line options of the virtual M50.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/expected.hpp"

namespace virtual_m50 {

struct Options {
    std::string name = "M50";         // client "virtual NAME", ports "NAME out" and "NAME in"
    uint8_t channel = 0;              // global MIDI channel, 0-15
    bool any_channel = false;         // answers on whichever channel asks
    bool blank = false;               // every object at its length, all its bytes 0, before any --load
    std::string load;                 // .syx file to fill the memory from
    std::string save;                 // .syx file the memory goes to on exit
    int latency_ms = 0;               // pause before every answer
    bool silent = false;              // never sends anything
    int ignore_every = 0;             // leaves every Nth request unanswered
    int answer_other_every = 0;       // answers every Nth request with the next slot's dump instead
    int ignore_dump_every = 0;        // keeps its edit buffer when every Nth edit-buffer dump comes, as if lost
    bool pace = false;                // 320 us per byte in each direction, as on a MIDI cable
    bool protect = false;             // Memory Protect on
    std::optional<uint8_t> inject_reply;  // a result reply with this code before each answer
    bool inject_other_kind = false;   // a stored dump of object kind 1 before each answer
    bool noise = false;               // notes, controllers, clock and active sensing around answers
    bool junk = false;                // stray bytes and broken or foreign SysEx before answers, answers cut up
    bool oversize = false;            // a SysEx message over the receiver's limit before each answer
    bool inject_wrong = false;        // a dump for another bank and one of the wrong length before each answer
    int flood = 0;                    // this many unsolicited dumps after the first answer
    int quit_after = 0;               // ends after answering this many requests
    int stop_after_writes = 0;        // takes in and answers nothing after accepting this many writes
};

extern const char kUsage[];

common::Expected<Options> parse_options(const std::vector<std::string>& args);

}  // namespace virtual_m50
