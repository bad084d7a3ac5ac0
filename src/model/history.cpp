/*
 * Finds the changed bytes between two states of a Program's data and keeps the list of undo steps.
 * A diff gives runs that hold the bytes of both sides, so one run serves undo and redo alike. The
 * steps before done are in effect and the rest can be redone, until adding a step drops them.
 */
#include "model/history.hpp"

#include <algorithm>

namespace model {

namespace {

// Equal bytes between two changed ones that still join them into one run.
constexpr size_t kJoinGap = 8;

size_t bytes_of(const library::Program& program) {
    return sizeof program + program.data.capacity() + program.origin.capacity();
}

}  // namespace

std::vector<ByteRun> diff(std::span<const uint8_t> before, std::span<const uint8_t> after) {
    std::vector<ByteRun> runs;
    // Only the length both sides share is compared.
    const size_t size = std::min(before.size(), after.size());
    size_t i = 0;
    while (i < size) {
        if (before[i] == after[i]) {
            ++i;
            continue;
        }
        size_t end = i + 1, last_changed = i;
        // Changes at 10 and 18 make one run, as 18 - 10 is 8; changes at 10 and 19 make two.
        while (end < size && end - last_changed <= kJoinGap) {
            if (before[end] != after[end]) last_changed = end;
            ++end;
        }
        // Leaves out the equal bytes looked at after the last change; the outer loop goes over
        // them again.
        const size_t stop = last_changed + 1;
        runs.push_back({static_cast<uint32_t>(i), Bytes(before.begin() + i, before.begin() + stop),
                        Bytes(after.begin() + i, after.begin() + stop)});
        i = stop;
    }
    return runs;
}

// The reference returned holds only until steps is changed again.
Step& History::add(Step step) {
    steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(done), steps.end());
    steps.push_back(std::move(step));
    done = steps.size();
    return steps.back();
}

size_t History::bytes() const {
    size_t total = sizeof *this + steps.capacity() * sizeof(Step);
    for (const Step& step : steps) {
        // A short label lives inside the string object, which sizeof(Step) already counts.
        if (step.label.capacity() > 15) total += step.label.capacity() + 1;
        total += step.changes.capacity() * sizeof(Change);
        for (const auto* chosen : {&step.chosen_before, &step.chosen_after})
            if (*chosen) total += (*chosen)->slots.capacity() * sizeof(size_t);
        for (const Change& change : step.changes) {
            total += change.runs.capacity() * sizeof(ByteRun);
            for (const ByteRun& run : change.runs) total += run.before.capacity() + run.after.capacity();
            if (!change.replaced) continue;
            const Replacement& r = *change.replaced;
            total += sizeof r;
            if (r.before) total += bytes_of(*r.before);
            if (r.after) total += bytes_of(*r.after);
            if (r.revert_before) total += r.revert_before->capacity();
            if (r.saved_before) total += r.saved_before->capacity();
            if (r.revert_after) total += r.revert_after->capacity();
            if (r.saved_after) total += r.saved_after->capacity();
        }
    }
    return total;
}

}  // namespace model
