/*
 * Keeps integer settings in a map that is filled from a JSON file once, at construction, and
 * written back whole by save(). Lookups and changes touch only the map, so nothing reaches the
 * disk before save(), and a later edit of the file goes unseen.
 */
#include "platform/engine/Settings.h"

#include <nlohmann/json.hpp>

#include "platform/engine/FileSystem.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/Log.h"

namespace engine {

Settings::Settings(std::string filePath) : filePath_(std::move(filePath)) { load(); }

void Settings::load() {
    const auto text = FileSystem::tryReadFile(filePath_);
    if (!text) return;
    try {
        const auto json = JsonReader::parse(*text, filePath_);
        for (const auto& [key, value] : json.items()) {
            // Other values, such as 1.5 or a string, are skipped, and the next save() drops them
            // from the file.
            if (value.is_number_integer()) values_[key] = value.get<int>();
        }
    } catch (const std::exception& e) {
        // A damaged file must not stop the application; its values are lost.
        Log::warning("stored settings unreadable, starting empty: " + std::string(e.what()));
        values_.clear();
    }
}

int Settings::getInt(const std::string& key, int defaultValue) const {
    const auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void Settings::setInt(const std::string& key, int value) {
    values_[key] = value;
    dirty_ = true;
}

bool Settings::hasKey(const std::string& key) const { return values_.contains(key); }

void Settings::deleteKey(const std::string& key) { dirty_ |= values_.erase(key) > 0; }

void Settings::deleteAll() {
    dirty_ |= !values_.empty();
    values_.clear();
}

void Settings::save() {
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, value] : values_) json[key] = value;
    FileSystem::createDirectories(FileSystem::parentPath(filePath_));
    FileSystem::writeFileAtomic(filePath_, json.dump(1) + "\n");
    // Reached only when the write did not throw, so a failed save leaves the changes marked.
    dirty_ = false;
}

} // namespace engine
