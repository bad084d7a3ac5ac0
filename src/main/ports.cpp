#include <ostream>

#include "main/commands.hpp"

namespace cli {

int ports(const Args&, std::ostream&, std::ostream& err) {
    err << "--ports is not available yet\n";
    return 2;
}

}  // namespace cli
