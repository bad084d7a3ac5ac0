#include <ostream>

#include "main/commands.hpp"

namespace cli {

int backup(const Args&, std::ostream&, std::ostream& err) {
    err << "--backup is not available yet\n";
    return 2;
}

}  // namespace cli
