#pragma once
// Writing a file so that a failure leaves the old one in place.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "common/expected.hpp"

namespace app {

// Replaces the target's contents with the bytes, or gives the system's error text.
common::Expected<bool> replace_file(const std::filesystem::path& target,
                                    const std::vector<uint8_t>& bytes);

}  // namespace app
