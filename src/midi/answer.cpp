#include "midi/answer.hpp"

namespace midi {

std::optional<Asked> asked_by(sysex::Message request) {
    if (request.size() < 9 || !sysex::has_m50_header(request) || request.back() != 0xF7) return std::nullopt;
    if (request[6] == sysex::kCurrentRequest) return Asked{};
    // F0 42 3g 00 01 05 72 kind bank 00 number [00] F7
    if (request[6] == sysex::kStoredRequest && request.size() >= 12)
        return Asked{true, request[8], request[10]};
    return std::nullopt;
}

bool answers(const sysex::Dump& dump, uint8_t kind, const std::optional<Asked>& asked) {
    if (dump.kind != kind) return false;
    if (asked && dump.stored != asked->stored) return false;
    if (asked && asked->stored && (dump.bank != asked->bank || dump.number != asked->number)) return false;
    return kind != sysex::kProgramKind || dump.data.size() == sysex::kProgramSize;
}

}  // namespace midi
