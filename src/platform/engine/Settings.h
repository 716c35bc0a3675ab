#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace engine {

// Stored integer settings, kept in a file under the persistent data directory. Changes are in
// memory until save(); the engine also saves at shutdown.
class Settings {
public:
    explicit Settings(std::string filePath);

    int getInt(const std::string& key, int defaultValue = 0) const;
    void setInt(const std::string& key, int value);
    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);
    void deleteAll();
    // Writes the file atomically. Throws when it cannot be written.
    void save();
    const std::string& filePath() const { return filePath_; }

private:
    void load();

    std::string filePath_;
    std::map<std::string, int> values_;
    bool dirty_ = false;
};

} // namespace engine
