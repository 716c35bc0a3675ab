#pragma once
// A command line's options, declared once in a table from which the parser, the usage line and the
// help text are all made.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace core {

template <class Options>
class OptionTable {
public:
    // Sets the option from its value; returns an error text, empty when the value is good.
    using Setter = std::function<std::string(Options&, const std::string&)>;
    struct Option {
        const char* name;
        const char* value;  // nullptr for a flag without a value
        const char* help;
        Setter set;
    };

    OptionTable(std::string program, std::vector<Option> options)
        : program_(std::move(program)), options_(std::move(options)) {}

    // A setter that stores the value as text.
    static Setter text(std::string Options::*field) {
        return [field](Options& o, const std::string& v) {
            o.*field = v;
            return std::string();
        };
    }
    // A setter for a flag without a value.
    static Setter flag(bool Options::*field) {
        return [field](Options& o, const std::string&) {
            o.*field = true;
            return std::string();
        };
    }

    // Parses argv (without the program's name) into `o`; "-h" stands for "--help". On a bad command
    // line returns false and sets `error` to a one-line reason.
    bool parse(const std::vector<std::string>& args, Options& o, std::string& error) const {
        for (std::size_t i = 0; i < args.size(); ++i) {
            const Option* option = find(args[i]);
            if (!option) {
                error = "unknown option " + args[i] + " (see " + program_ + " --help)";
                return false;
            }
            std::string value;
            if (option->value) {
                if (i + 1 >= args.size()) {
                    error = "missing value after " + args[i];
                    return false;
                }
                value = args[++i];
            }
            error = option->set(o, value);
            if (!error.empty()) return false;
        }
        return true;
    }

    // "usage: program --a X [--b Y] ...", the options named in `required` without brackets.
    std::string usage(const std::vector<std::string>& required = {}) const {
        std::string line = "usage: " + program_;
        for (const Option& o : options_) {
            const std::string part = o.value ? std::string(o.name) + " " + o.value : std::string(o.name);
            const bool needed = std::find(required.begin(), required.end(), o.name) != required.end();
            line += " " + (needed ? part : "[" + part + "]");
        }
        return line;
    }

    // One line per option: its name and value, then its help, in a column `width` wide.
    std::string optionLines(std::size_t width) const {
        std::string text;
        for (const Option& o : options_) {
            std::string left = "  " + std::string(o.name) + (o.value ? std::string(" ") + o.value : "");
            if (left.size() < width) left.resize(width, ' ');
            text += left + " " + o.help + "\n";
        }
        return text;
    }

private:
    const Option* find(const std::string& flag) const {
        const std::string name = flag == "-h" ? "--help" : flag;
        for (const Option& o : options_) {
            if (name == o.name) return &o;
        }
        return nullptr;
    }

    std::string program_;
    std::vector<Option> options_;
};

} // namespace core
