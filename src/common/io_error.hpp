#pragma once
// The text a user sees for a failed read or write: the system's description in words
// ("No such file or directory", "Permission denied"), without its number (errno on POSIX,
// GetLastError on Windows; the system category reads either).
#include <string>
#include <system_error>

namespace common {

inline std::string io_error_text(int number) {
#ifdef _WIN32
    // A Windows error with a POSIX meaning in POSIX's words, so that a missing file reads
    // alike on every system.
    const std::error_condition posix = std::system_category().default_error_condition(number);
    if (posix.category() == std::generic_category()) return posix.message();
#endif
    return std::system_category().message(number);
}

}  // namespace common
