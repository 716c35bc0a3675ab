#pragma once
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bundle {

// A fault of a text asset in one of the line formats (clips, state graphs): the asset, the line
// (from 1; 0 for the text as a whole) and what is wrong. what() reads "walk.clip:7: what".
class LineFormatError : public std::runtime_error {
public:
    LineFormatError(const std::string& asset, int line, const std::string& problem)
        : std::runtime_error(asset + ":" + std::to_string(line) + ": " + problem), line_(line), problem_(problem) {}
    int line() const { return line_; }
    const std::string& problem() const { return problem_; }

private:
    int line_;
    std::string problem_;
};

// One word of a line: a run of characters without spaces, or a text in double quotes (with \" and
// \\ inside), which may hold spaces and '#'.
struct Word {
    std::string text;
    bool quoted = false;
};

// The lines of a text that hold words, with their numbers. A '#' outside quotes begins a comment
// to the end of the line; blank lines and comments are left out; indentation does not count.
struct WordLine {
    int number = 0;
    std::vector<Word> words;

    std::size_t size() const { return words.size(); }
    const std::string& operator[](std::size_t i) const { return words[i].text; }
    bool is(std::size_t i, std::string_view keyword) const {
        return i < words.size() && !words[i].quoted && words[i].text == keyword;
    }
};

// Splits the text; throws LineFormatError for a quote without its end and for a NUL character.
// A UTF-8 byte-order mark before the text is skipped.
std::vector<WordLine> splitWordLines(std::string_view text, const std::string& asset);

// A finite decimal number (as "0.25", "-3", "1e-3"), or none.
std::optional<double> parseNumber(std::string_view word);

} // namespace bundle
