#pragma once
// The texts a user reads when the collection cannot do what was asked.
#include <filesystem>
#include <string>

#include "collection/sqlite.hpp"

namespace collection {

// Why a step on the file failed, in words: locked, damaged, read-only, a full disk.
std::string describe(const std::filesystem::path& file, const Failure& failure);
// A file written by a newer Patchwell.
std::string newer_schema(const std::filesystem::path& file, long long version);

}  // namespace collection
