#include "library/check.hpp"

#include <ostream>

namespace library {

int run_check(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
    err << "usage: Patchwell --check FILE\n";
    return 2;
}

}  // namespace library
