#pragma once
// The toolkit reads each key as down or up once per frame. A key pressed and released
// between two frames (a quick tap while a frame is slow, or a key sent by another
// program) would never be seen down: its shortcut would be lost. The latch holds such
// a release back until the frame after the one that saw the key down.
#include <vector>

namespace app {

struct KeyRelease {
    int key = 0;
    int scancode = 0;
    int mods = 0;
};

class KeyLatch {
public:
    // A press: pass it on now.
    void pressed(int key);
    // A release: true when it is to be passed on now, false when it is held back.
    bool released(const KeyRelease& release);
    // At the start of each frame, before new input: the releases held back, to pass on now.
    std::vector<KeyRelease> frame_begins();

private:
    std::vector<int> pressed_since_frame_;
    std::vector<KeyRelease> held_;
};

}  // namespace app
