#include "midi/log.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "sysex/describe.hpp"

namespace midi {

namespace {

// Entry i lives in slot i % kCapacity; its sequence while being written is 2i+1 and 2i+2 once written.
uint64_t written_mark(uint64_t index) { return 2 * index + 2; }

}  // namespace

std::string LogEntry::description() const { return sysex::describe_message(head_bytes(), length); }

void MidiLog::record(Direction direction, std::span<const uint8_t> message) noexcept {
    const uint64_t index = written_.load(std::memory_order_relaxed);
    Slot& slot = slots_[index % kCapacity];
    // Release stores keep the odd mark before the fields, for any reader that sees a field
    // of this entry (no fences: ThreadSanitizer cannot follow them).
    slot.sequence.store(written_mark(index) - 1, std::memory_order_relaxed);

    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const size_t head_size = std::min(message.size(), LogEntry::kHeadSize);
    uint64_t words[LogEntry::kHeadSize / 8] = {};
    if (head_size > 0) std::memcpy(words, message.data(), head_size);
    const uint64_t length = std::min<size_t>(message.size(), UINT32_MAX);
    slot.time_ns.store(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count(), std::memory_order_release);
    slot.shape.store(length | uint64_t(direction) << 32 | uint64_t(head_size) << 40, std::memory_order_release);
    for (size_t i = 0; i < slot.head.size(); ++i) slot.head[i].store(words[i], std::memory_order_release);

    slot.sequence.store(written_mark(index), std::memory_order_release);
    written_.store(index + 1, std::memory_order_release);
}

std::vector<LogEntry> MidiLog::entries() const {
    const uint64_t end = written_.load(std::memory_order_acquire);
    const uint64_t begin = end > kCapacity ? end - kCapacity : 0;
    std::vector<LogEntry> out;
    out.reserve(end - begin);
    for (uint64_t index = begin; index < end; ++index) {
        const Slot& slot = slots_[index % kCapacity];
        if (slot.sequence.load(std::memory_order_acquire) != written_mark(index)) continue;
        LogEntry entry;
        // Acquire loads keep the second look at the mark after them.
        entry.time_ns = slot.time_ns.load(std::memory_order_acquire);
        const uint64_t shape = slot.shape.load(std::memory_order_acquire);
        uint64_t words[LogEntry::kHeadSize / 8];
        for (size_t i = 0; i < slot.head.size(); ++i) words[i] = slot.head[i].load(std::memory_order_acquire);
        // Overwritten while it was being copied: the entry is gone from the ring.
        if (slot.sequence.load(std::memory_order_relaxed) != written_mark(index)) continue;
        entry.length = static_cast<uint32_t>(shape & 0xFFFFFFFF);
        entry.direction = static_cast<Direction>((shape >> 32) & 0xFF);
        entry.head_size = static_cast<uint8_t>((shape >> 40) & 0xFF);
        std::memcpy(entry.head.data(), words, sizeof words);
        out.push_back(entry);
    }
    return out;
}

std::string log_line(const LogEntry& entry) {
    const auto since_epoch = std::chrono::nanoseconds(entry.time_ns);
    const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
    const long millis = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count() % 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%02d:%02d:%02d.%03ld  %-3s  %6u  ", local.tm_hour, local.tm_min, local.tm_sec,
                  millis, entry.direction == Direction::In ? "in" : "out", entry.length);
    return prefix + entry.description();
}

std::string log_text(const std::vector<LogEntry>& entries) {
    std::string text;
    for (const LogEntry& entry : entries) text += log_line(entry) + "\n";
    return text;
}

}  // namespace midi
