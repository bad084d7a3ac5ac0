#include "instrument/memory.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace virtual_m50 {

namespace {

Program generated(const std::string& name, uint32_t seed, size_t size = sysex::kProgramSize) {
    Program program;
    program.data.assign(size, ' ');
    std::copy_n(name.begin(), std::min(name.size(), sysex::kNameLength), program.data.begin());
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 24; i < program.data.size(); ++i) {
        // xorshift32: every byte value turns up, top bit included, to exercise the packing.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        program.data[i] = static_cast<uint8_t>(state);
    }
    return program;
}

}  // namespace

size_t virtual_size(const sysex::ObjectKind& kind) {
    if (kind.size > 0) return kind.size;
    // Stand-ins, distinct per kind so that a mix-up shows as a wrong length; the Global's is
    // the least its category names need.
    switch (kind.addressing) {
        case sysex::Addressing::Single: return 8720;
        case sysex::Addressing::Number: return kind.per_bank < 100 ? 1024 : kind.per_bank > 1000 ? 512 : 256;
        case sysex::Addressing::Slot: return 1000;
    }
    return 1000;
}

bool takes(const sysex::Dump& dump) {
    const sysex::ObjectKind* kind = sysex::object_kind(dump.kind);
    return kind && kind->kind != sysex::kProgramKind &&
           (!dump.stored || sysex::has_address(*kind, dump.bank, dump.index()));
}

Memory generate_memory() {
    Memory memory;
    for (size_t slot = 0; slot < sysex::kSlots; ++slot)
        memory.slots.push_back(generated("Virtual " + sysex::Slot::at(slot).name(),
                                         static_cast<uint32_t>(slot + 1)));
    memory.edit_buffer = generated("Virtual edit buffer", sysex::kSlots + 1);
    uint32_t seed = sysex::kSlots + 2;
    for (const sysex::ObjectKind& kind : sysex::kObjectKinds) {
        if (kind.kind == sysex::kProgramKind) continue;
        for (const sysex::ObjectAddress& address : sysex::addresses_of(kind))
            memory.objects[address] = generated(sysex::place_of(address), seed++, virtual_size(kind));
        memory.edit_buffers[kind.kind] = generated(std::string(kind.name) + " edit buffer", seed++,
                                                   virtual_size(kind));
    }
    return memory;
}

Memory blank_memory() {
    Memory memory = generate_memory();
    const auto clear = [](Object& object) { std::fill(object.data.begin(), object.data.end(), 0); };
    for (Program& program : memory.slots) clear(program);
    clear(memory.edit_buffer);
    for (auto& [address, object] : memory.objects) clear(object);
    for (auto& [kind, object] : memory.edit_buffers) clear(object);
    return memory;
}

common::Expected<size_t> load_memory(Memory& memory, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return common::Error{"cannot read " + path};
    sysex::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t taken = 0;
    for (auto message : sysex::split(bytes)) {
        auto dump = sysex::parse(message);
        if (dump && takes(*dump)) {
            Object object{std::move(dump->data), dump->extra};
            if (dump->stored) memory.objects[{dump->kind, dump->bank, dump->index()}] = std::move(object);
            else memory.edit_buffers[dump->kind] = std::move(object);
            ++taken;
            continue;
        }
        if (!dump || dump->kind != sysex::kProgramKind || dump->data.size() != sysex::kProgramSize)
            continue;
        Program program{std::move(dump->data), dump->extra};
        if (!dump->stored) {
            memory.edit_buffer = std::move(program);
        } else if (dump->slot().valid()) {
            memory.slots[dump->slot().index()] = std::move(program);
        } else {
            continue;
        }
        ++taken;
    }
    return taken;
}

std::optional<std::string> save_memory(const Memory& memory, const std::string& path, uint8_t channel) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    auto write = [&](const sysex::Dump& dump) {
        auto message = dump.to_message(channel);
        out.write(reinterpret_cast<const char*>(message.data()), static_cast<std::streamsize>(message.size()));
    };
    write({memory.edit_buffer.data, false, 0, 0, sysex::kProgramKind, memory.edit_buffer.extra});
    for (size_t slot = 0; slot < memory.slots.size(); ++slot) {
        const auto& program = memory.slots[slot];
        const sysex::Slot place = sysex::Slot::at(slot);
        write({program.data, true, place.bank, place.number, sysex::kProgramKind, program.extra});
    }
    for (const auto& [address, object] : memory.objects)
        write(sysex::Dump::stored_at(address, object.data, object.extra));
    for (const auto& [kind, object] : memory.edit_buffers) write({object.data, false, 0, 0, kind, object.extra});
    out.flush();
    if (!out) return "cannot write " + path;
    return std::nullopt;
}

}  // namespace virtual_m50
