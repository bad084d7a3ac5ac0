#pragma once
// The text a user sees for a failed read or write: the system's description in words
// ("No such file or directory", "Permission denied"), without its number (errno on POSIX,
// GetLastError on Windows; the system category reads either).
#include <string>
#include <system_error>

namespace common {

inline std::string io_error_text(int number) { return std::system_category().message(number); }

}  // namespace common
