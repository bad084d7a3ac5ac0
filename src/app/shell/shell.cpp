#include "app/shell/shell.hpp"

#include <iostream>

namespace app {

int run_window() {
    std::cerr << "Error: the window is not built yet\n";
    return 1;
}

}  // namespace app
