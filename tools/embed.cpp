// Writes a C++ source file that holds the bytes of another file.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: patchwell_embed_tool INPUT SYMBOL OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string symbol = argv[2];
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out << "#include <cstddef>\n"
        << "extern const unsigned char " << symbol << "[];\n"
        << "extern const std::size_t " << symbol << "_size;\n"
        << "const unsigned char " << symbol << "[] = {";
    char buffer[8];
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i % 24 == 0) out << "\n";
        std::snprintf(buffer, sizeof buffer, "%u,", bytes[i]);
        out << buffer;
    }
    out << "0};\nconst std::size_t " << symbol << "_size = " << bytes.size() << ";\n";
    out.close();
    if (!out) {
        std::cerr << "cannot write " << argv[3] << "\n";
        return 1;
    }
    return 0;
}
