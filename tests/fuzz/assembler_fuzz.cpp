// Arbitrary byte runs through the SysEx assembler, cut into pieces wherever the input says:
// the same messages must come out as from the whole run at once, and as the file reader finds.
//   byte 0: low 4 bits = number of cuts
//   then one byte per cut: how far past the previous cut the next one falls
//   an input length that is a multiple of 61 starts the run with a message just short of the limit
//   (rare on purpose: such a run is slow, and a byte flag the fuzzer soon learns to set)
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "midi/ports.hpp"
#include "sysex/sysex.hpp"

namespace {

std::vector<midi::Bytes> assemble(std::span<const uint8_t> run, const std::vector<size_t>& cuts) {
    auto [sender, receiver] = midi::make_queue<midi::Bytes>();
    midi::SysexAssembler assembler;
    assembler.sink = std::move(sender);
    size_t from = 0;
    for (size_t cut : cuts) {
        assembler.feed(run.subspan(from, cut - from));
        from = cut;
    }
    assembler.feed(run.subspan(from));
    std::vector<midi::Bytes> messages;
    midi::Bytes message;
    while (receiver.try_take(message) == midi::Take::Item) messages.push_back(std::move(message));
    return messages;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size == 0) return 0;
    const size_t cut_count = bytes[0] & 0x0F;
    const bool near_limit = size % 61 == 0;
    size_t header = 1 + std::min(cut_count, size - 1);

    midi::Bytes run;
    if (near_limit) {
        // Leaves the fuzzer's own bytes to decide whether the message ends in time.
        run.push_back(0xF0);
        run.resize(midi::SysexAssembler::kLimit - 2, 0x11);
    }
    run.insert(run.end(), bytes + header, bytes + size);

    std::vector<size_t> cuts;
    size_t at = 0;
    for (size_t i = 1; i < header; i++) {
        at = std::min(run.size(), at + bytes[i] * (near_limit ? 1031 : 1));
        cuts.push_back(at);
    }

    const auto whole = assemble(run, {});
    if (assemble(run, cuts) != whole) std::abort();

    // Real-time bytes aside, the assembler finds what the file reader finds, less the long ones.
    midi::Bytes plain;
    for (uint8_t b : run)
        if (b < 0xF8) plain.push_back(b);
    std::vector<midi::Bytes> expected;
    for (auto message : sysex::split(plain))
        if (message.size() <= midi::SysexAssembler::kLimit + 1) expected.emplace_back(message.begin(), message.end());
    if (whole != expected) std::abort();
    return 0;
}
