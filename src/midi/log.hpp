#pragma once
// The MIDI log: the last messages the worker sent and received, kept in a fixed ring
// that the worker writes and the window reads, neither ever waiting for the other.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace midi {

enum class Direction : uint8_t { In, Out };

struct LogEntry {
    static constexpr size_t kHeadSize = 16;  // enough to describe any message

    int64_t time_ns = 0;  // wall-clock time since the epoch
    Direction direction = Direction::In;
    uint32_t length = 0;
    uint8_t head_size = 0;
    std::array<uint8_t, kHeadSize> head{};

    std::span<const uint8_t> head_bytes() const { return {head.data(), head_size}; }
    // "Program dump A005, 2057 bytes" (sysex/describe.hpp).
    std::string description() const;
};

class MidiLog {
public:
    static constexpr size_t kCapacity = 500;

    // One writer only (the worker). Copies no more than the head of the message.
    void record(Direction direction, std::span<const uint8_t> message) noexcept;
    // The entries still held, oldest first. An entry the writer is overwriting at that
    // moment is left out rather than waited for.
    std::vector<LogEntry> entries() const;
    // Messages recorded since the start, including those the ring has let go.
    uint64_t recorded() const { return written_.load(std::memory_order_acquire); }

private:
    // Each field is atomic so that a read racing a write is well defined; `sequence` is
    // odd while the slot is being written and names which entry the slot holds.
    struct Slot {
        std::atomic<uint64_t> sequence{0};
        std::atomic<int64_t> time_ns{0};
        std::atomic<uint64_t> shape{0};  // length, direction and head size
        std::array<std::atomic<uint64_t>, LogEntry::kHeadSize / 8> head{};
    };
    std::array<Slot, kCapacity> slots_;
    std::atomic<uint64_t> written_{0};
};

// "12:34:56.789  out     9  Write request B010": one line per entry, local time.
std::string log_line(const LogEntry& entry);
std::string log_text(const std::vector<LogEntry>& entries);

}  // namespace midi
