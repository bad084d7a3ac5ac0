// The test note and the computer keys: note on and note off on the M50's channel.
#include <algorithm>
#include <vector>

#include "model/model.hpp"

namespace model {

namespace {

constexpr uint8_t kNoteOff = 0x80, kNoteOn = 0x90;
// The note-off velocity a keyboard sends when it has none of its own.
constexpr uint8_t kReleaseVelocity = 0x40;

midi::Job note_message(uint8_t status, uint8_t channel, uint8_t note, uint8_t velocity) {
    midi::job::Send send{0, {{static_cast<uint8_t>(status | (channel & 0x0F)), static_cast<uint8_t>(note & 0x7F),
                             static_cast<uint8_t>(velocity & 0x7F)}}};
    return midi::Job(std::in_place_type<midi::job::Send>, std::move(send));
}

}  // namespace

void Model::hold_notes(const std::vector<uint8_t>& notes, uint8_t velocity) {
    // Without the M50 nothing sounds: no note is started, and none is left to stop.
    if (!connection_) {
        sounding_.clear();
        return;
    }
    for (auto note = sounding_.begin(); note != sounding_.end();) {
        if (std::find(notes.begin(), notes.end(), *note) != notes.end()) {
            ++note;
            continue;
        }
        send_job(note_message(kNoteOff, channel_, *note, kReleaseVelocity));
        note = sounding_.erase(note);
    }
    for (uint8_t note : notes)
        if (sounding_.insert(note).second) send_job(note_message(kNoteOn, channel_, note, std::max<uint8_t>(velocity, 1)));
}

}  // namespace model
