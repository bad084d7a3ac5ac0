#include "model/time_left.hpp"

namespace model {

std::string time_left_text(size_t done, size_t total, std::chrono::milliseconds elapsed) {
    if (done >= total) return "";
    const double each_s = done == 0 ? std::chrono::duration<double>(kObjectEstimate).count()
                                    : std::chrono::duration<double>(elapsed).count() / static_cast<double>(done);
    const double left_s = each_s * static_cast<double>(total - done);
    if (left_s < 60) return "less than a minute";
    const auto minutes = static_cast<long long>(left_s / 60 + 0.5);
    if (minutes < 120) return "about " + std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
    return "about " + std::to_string(static_cast<long long>(left_s / 3600 + 0.5)) + " hours";
}

}  // namespace model
