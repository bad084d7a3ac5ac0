#pragma once
// The shipped data/params.json, read once for the tests of its content.
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

inline const nlohmann::json& shipped_map() {
    static const nlohmann::json map = [] {
        std::ifstream in(std::string(PATCHWELL_SOURCE_DIR) + "/data/params.json");
        return nlohmann::json::parse(in);
    }();
    return map;
}

inline const nlohmann::json& shipped_fields(const std::string& object) {
    return shipped_map().at("objects").at(object).at("fields");
}

inline bool is_value_field(const nlohmann::json& field) {
    std::string kind = field.value("kind", "");
    return kind == "number" || kind == "choice";
}
