#include <ostream>

#include "main/commands.hpp"

namespace cli {

int print(const Args&, std::ostream&, std::ostream& err) {
    err << "--print is not available yet\n";
    return 2;
}

}  // namespace cli
