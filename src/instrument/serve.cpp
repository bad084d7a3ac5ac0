#include "instrument/serve.hpp"

#include <algorithm>
#include <thread>
#include <vector>

namespace virtual_m50 {

namespace {

constexpr auto kByteTime = std::chrono::microseconds(320);  // 10 bits at 31,250 baud

const std::vector<sysex::Bytes> kNoise = {
    {0x90, 0x3C, 0x64}, {0xF8}, {0xB0, 0x07, 0x64}, {0xFE}, {0x80, 0x3C, 0x00}, {0xC0, 0x05}};

// Before an answer: a stray end byte, a note, another maker's SysEx, a clock
// byte, and an M50 message that never ends (the answer's F0 cuts it off).
const std::vector<sysex::Bytes> kJunk = {
    {0xF7}, {0x90, 0x40, 0x7F}, {0xF0, 0x41, 0x10, 0x42, 0x12, 0x00, 0xF7}, {0xF8},
    {0xF0, 0x42, 0x30, 0x00, 0x01, 0x05, 0x73, 0x00, 0x01}};

// One more than the receiver keeps: its F7 falls at index 262,145.
constexpr size_t kOversize = 0x40000 + 2;
constexpr size_t kChunk = 4096;

void send_paced(Cable& cable, const SendBytes& send, const sysex::Bytes& message, bool pace) {
    if (pace) {
        auto start = std::max(Clock::now(), cable.out_free);
        cable.out_free = start + kByteTime * message.size();
        std::this_thread::sleep_until(cable.out_free);
    }
    send(message);
}

// Sends a message in pieces with real-time bytes between them, as a busy cable delivers it.
void send_cut_up(const SendBytes& send, const sysex::Bytes& message) {
    const size_t third = message.size() / 3;
    const uint8_t clock[] = {0xF8}, sensing[] = {0xFE};
    send(std::span(message).first(third));
    send(clock);
    send(std::span(message).subspan(third, third));
    send(sensing);
    send(std::span(message).subspan(2 * third));
}

void send_oversize(const SendBytes& send) {
    sysex::Bytes message(kOversize, 0x11);
    message.front() = 0xF0;
    message.back() = 0xF7;
    for (size_t at = 0; at < message.size(); at += kChunk)
        send(std::span(message).subspan(at, std::min(kChunk, message.size() - at)));
}

}  // namespace

bool serve(Instrument& instrument, Cable& cable, const sysex::Bytes& message, const SendBytes& send) {
    const Options& options = instrument.options;
    // Switched off after its last write: it takes in nothing more and answers nothing.
    if (options.stop_after_writes > 0 && instrument.writes >= static_cast<size_t>(options.stop_after_writes))
        return false;
    if (options.pace) {
        // The request is whole only once its last byte is off the cable.
        auto start = std::max(Clock::now(), cable.in_free);
        cable.in_free = start + kByteTime * message.size();
        std::this_thread::sleep_until(cable.in_free);
    }
    auto answers = instrument.answer(message);
    if (options.silent || answers.empty()) return false;
    if (options.latency_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(options.latency_ms));
    for (const auto& answer : answers) {
        if (options.noise)
            for (const auto& noise : kNoise) send_paced(cable, send, noise, options.pace);
        if (options.oversize) send_oversize(send);
        if (options.junk) {
            for (const auto& junk : kJunk) send_paced(cable, send, junk, options.pace);
            send_cut_up(send, answer);
        } else {
            send_paced(cable, send, answer, options.pace);
        }
    }
    if (instrument.answered == 0 && options.flood > 0)
        for (const auto& dump : instrument.unsolicited(static_cast<size_t>(options.flood)))
            send_paced(cable, send, dump, options.pace);
    ++instrument.answered;
    return true;
}

}  // namespace virtual_m50
