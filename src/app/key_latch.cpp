#include "app/key_latch.hpp"

#include <algorithm>

namespace app {

void KeyLatch::pressed(int key) {
    // Down again before its held release was passed on: that release is out of date.
    std::erase_if(held_, [key](const KeyRelease& held) { return held.key == key; });
    if (std::find(pressed_since_frame_.begin(), pressed_since_frame_.end(), key) == pressed_since_frame_.end())
        pressed_since_frame_.push_back(key);
}

bool KeyLatch::released(const KeyRelease& release) {
    const bool unseen = std::find(pressed_since_frame_.begin(), pressed_since_frame_.end(), release.key) !=
                        pressed_since_frame_.end();
    if (!unseen) return true;
    held_.push_back(release);
    return false;
}

std::vector<KeyRelease> KeyLatch::frame_begins() {
    pressed_since_frame_.clear();
    std::vector<KeyRelease> due;
    due.swap(held_);
    return due;
}

}  // namespace app
