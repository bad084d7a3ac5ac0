// patchwell_params_gen SOURCE OUTPUT: writes the parameter map from its transcription.
#include <fstream>
#include <iostream>
#include <iterator>

#include "params_gen.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: patchwell_params_gen SOURCE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto summary = params_gen::generate(text);
    if (!summary) {
        std::cerr << argv[1] << ": " << summary.error() << "\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << summary->document;
    out.close();
    if (!out) {
        std::cerr << "cannot write " << argv[2] << "\n";
        return 1;
    }
    for (const auto& [object, count] : summary->uncertain)
        std::cout << object << ": " << count << " rows marked uncertain\n";
    return 0;
}
