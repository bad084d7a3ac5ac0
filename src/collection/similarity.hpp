#pragma once
// How alike two sounds of one kind are: how many of their data bytes differ, the name left
// out. Each sound also keeps a small signature and the number of its voice, so the nearest
// sounds are found without reading every sound's data.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace collection {

// Bytes of a body that one byte of its signature stands for.
inline constexpr size_t kSignatureBlock = 16;

// How many bytes of two bodies differ; a byte that only the longer one has differs.
size_t distance(std::span<const uint8_t> a, std::span<const uint8_t> b);

// A hash byte for every 16 bytes of the body. Where two signatures differ the bodies differ,
// so distance() of two signatures is never more than distance() of their bodies.
std::vector<uint8_t> signature(std::span<const uint8_t> body);

// A Program's oscillator mode and the multisamples it plays (the second oscillator's only in
// Double mode) as one number; equal for two Programs that play the same multisamples the
// same way. 0 for every Combination.
int64_t voice(uint8_t kind, std::span<const uint8_t> body);

// "identical apart from the name", "1 byte differs", "12 bytes differ".
std::string distance_words(size_t distance);

}  // namespace collection
