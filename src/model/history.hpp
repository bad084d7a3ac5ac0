#pragma once
// The undo history: each step keeps only the bytes it changed, so that steps cost
// what they touched and their number needs no limit.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "library/library.hpp"

namespace model {

using Bytes = std::vector<uint8_t>;

// A run of changed bytes of a Program's data.
struct ByteRun {
    uint32_t offset = 0;
    Bytes before;
    Bytes after;
};

// The runs where `after` differs from `before` (both the same length); runs a few equal
// bytes apart are joined, which costs less than a run of their own.
std::vector<ByteRun> diff(std::span<const uint8_t> before, std::span<const uint8_t> after);

// A slot that got another Program (or none), with what its revert point and its
// last saved state were before, so that undo puts all three back.
struct Replacement {
    std::optional<library::Program> before;
    std::optional<library::Program> after;
    std::optional<Bytes> revert_before;
    std::optional<Bytes> saved_before;
    // Set by a rearranging step, whose Programs carry their revert points with them and
    // whose slots keep what they held when last saved; otherwise redo clears both.
    std::optional<Bytes> revert_after;
    std::optional<Bytes> saved_after;
};

struct Change {
    size_t slot = 0;  // model::kEditBufferSlot for the edit buffer
    std::vector<ByteRun> runs;
    std::unique_ptr<Replacement> replaced;
};

enum class StepKind { Value, Name, Revert, Open, Read, Arrange };

// The slots chosen in the program list, and which of them is the selection.
struct Chosen {
    size_t selected = 0;
    std::vector<size_t> slots;
};

struct Step {
    StepKind kind = StepKind::Value;
    std::string label;  // "OSC1 Level 73 → 80 (A000)"
    unsigned page = 0;  // the editor page shown when the step was made
    std::vector<Change> changes;
    // A rearranging step chooses its slots again when undone or redone.
    std::optional<Chosen> chosen_before;
    std::optional<Chosen> chosen_after;

    size_t slot() const { return changes.empty() ? 0 : changes.front().slot; }
};

// The steps, the ones undone after the ones done. A step is open while the gesture that
// makes it goes on (a drag, typing); later frames of it change that step instead of adding one.
struct History {
    std::vector<Step> steps;
    size_t done = 0;

    struct Open {
        StepKind kind = StepKind::Value;
        size_t slot = 0;
        const void* what = nullptr;  // the field being changed, for a value step
        Bytes before;                // the whole data as the gesture found it
        std::string before_text;     // the value or name it started from
    };
    std::optional<Open> open;

    bool can_undo() const { return done > 0; }
    bool can_redo() const { return done < steps.size(); }
    // Drops the steps undone, then adds this one as done.
    Step& add(Step step);
    // Heap and record bytes the steps hold, for the memory benchmark.
    size_t bytes() const;
};

}  // namespace model
