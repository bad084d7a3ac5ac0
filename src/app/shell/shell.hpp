#pragma once
// Opens the window and runs the frame loop; returns the process's exit status.
namespace app {
int run_window();
}
