#include "support/folder.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

namespace fixtures {

std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::filesystem::path write_file(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

Folder::Folder(const std::string& prefix) {
    // A name nobody holds yet, made here: creating a folder fails when the name is taken.
    std::random_device random;
    for (int attempt = 0; attempt < 100 && path.empty(); ++attempt) {
        const auto candidate = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(random()));
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) path = candidate;
    }
}

Folder::~Folder() {
    std::error_code ignored;
    if (!path.empty() && !std::getenv("PATCHWELL_KEEP_TEST_FILES")) std::filesystem::remove_all(path, ignored);
}

std::filesystem::path Folder::write(const std::string& name, const Bytes& bytes) const {
    return write_file(path / name, bytes);
}

}  // namespace fixtures
