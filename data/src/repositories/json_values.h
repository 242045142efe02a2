// Optional row values as the JSON of audit rows writes them: the value, or null.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace tamvoria {

inline nlohmann::ordered_json jsonOrNull(const std::optional<QString>& text) {
    return text ? nlohmann::ordered_json(text->toStdString()) : nlohmann::ordered_json(nullptr);
}

inline nlohmann::ordered_json jsonOrNull(const std::optional<double>& number) {
    return number ? nlohmann::ordered_json(*number) : nlohmann::ordered_json(nullptr);
}

} // namespace tamvoria
