#pragma once
#include <optional>
#include <string>

namespace engine {

// The application's packed resources: files in one directory, found by name without extension.
class Resources {
public:
    explicit Resources(std::string directory) : directory_(std::move(directory)) {}

    // The text resource `name`: the file of exactly that name, else the first (by name) whose name
    // without its last extension is `name`. Nothing when there is none.
    std::optional<std::string> loadText(const std::string& name) const;
    const std::string& directory() const { return directory_; }

private:
    std::string directory_;
};

} // namespace engine
