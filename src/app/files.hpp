#pragma once
// Saving goes through the one function that replaces a file safely.
#include "common/files.hpp"

namespace app {

using common::replace_file;

}  // namespace app
