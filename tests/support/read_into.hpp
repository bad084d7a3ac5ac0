#pragma once
// Programs and Combinations put into a model the way the M50 hands them over: as dumps read from it.
#include <cstddef>
#include <utility>

#include "library/library.hpp"
#include "midi/job.hpp"
#include "model/model.hpp"
#include "sysex/sysex.hpp"

namespace programs {

// The Program or Combination (as the slot's kind says) read from the M50 into the slot,
// or into its edit buffer (which then becomes the selection). What the read leaves for the window is dropped.
inline void read_into(model::Model& m, size_t slot, const library::Program& program) {
    const model::Selection at = model::selection_of(slot);
    sysex::Dump dump;
    dump.data = program.data;
    dump.stored = at.is_stored();
    dump.bank = at.bank;
    dump.number = at.number;
    dump.kind = at.object;
    dump.extra = program.extra;
    m.apply(midi::event::DumpReceived{std::move(dump)}, program.origin);
}

}  // namespace programs
