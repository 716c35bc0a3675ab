#pragma once
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>

namespace ui {

// A setting that templates and scripts write as a name (a content kind, an axis), read and set
// by the same names; a name not listed is refused with the list of those that are.
template <class E>
struct SettingNames {
    std::initializer_list<std::pair<const char*, E>> names;
    const char* what;

    std::string of(E value) const {
        for (const auto& [name, v] : names) {
            if (v == value) return name;
        }
        return "";
    }
    E from(const std::string& name) const {
        std::string listed;
        for (const auto& [n, v] : names) {
            if (name == n) return v;
            listed += std::string(listed.empty() ? "" : ", ") + "\"" + n + "\"";
        }
        throw std::invalid_argument(std::string(what) + " is " + listed + ", not \"" + name + "\"");
    }
};

} // namespace ui
