/*
 * Breaks a text into numbered lines of words for the line-based asset formats. splitWordLines()
 * cuts at newlines and counts, splitLine() sorts each line into plain and quoted words, and
 * quoted() undoes the escapes. The position in the line is passed to quoted() by reference, so
 * scanning goes on right after the closing quote.
 */
#include "platform/bundle/WordLines.h"

#include <charconv>
#include <cmath>

namespace bundle {

namespace {

// Counting '\r' as a space lets lines that end in "\r\n" split like those that end in "\n".
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Reads the quoted word that begins at `at` (the opening quote); leaves `at` after the closing one.
std::string quoted(std::string_view line, std::size_t& at, const std::string& asset, int number) {
    std::string text;
    for (++at; at < line.size(); ++at) {
        const char c = line[at];
        if (c == '"') {
            ++at;
            return text;
        }
        if (c == '\\' && at + 1 < line.size() && (line[at + 1] == '"' || line[at + 1] == '\\')) ++at;
        text += line[at];
    }
    throw LineFormatError(asset, number, "a text in quotes has no closing quote");
}

WordLine splitLine(std::string_view line, int number, const std::string& asset) {
    WordLine out{number, {}};
    std::size_t at = 0;
    while (at < line.size()) {
        if (isSpace(line[at])) {
            ++at;
        } else if (line[at] == '#') {
            break;
        } else if (line[at] == '"') {
            out.words.push_back({quoted(line, at, asset, number), true});
        } else {
            // A quote or '#' ends a plain word even without a space: ab"c d"#x gives ab, then the
            // quoted c d, then a comment.
            const std::size_t from = at;
            while (at < line.size() && !isSpace(line[at]) && line[at] != '#' && line[at] != '"') ++at;
            out.words.push_back({std::string(line.substr(from, at - from)), false});
        }
    }
    return out;
}

} // namespace

std::vector<WordLine> splitWordLines(std::string_view text, const std::string& asset) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    if (text.find('\0') != std::string_view::npos) throw LineFormatError(asset, 0, "the text holds a NUL character");
    std::vector<WordLine> lines;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // The number rises for blank and comment lines too, so errors point at the line as an
        // editor shows it.
        WordLine words = splitLine(line, ++number, asset);
        if (!words.words.empty()) lines.push_back(std::move(words));
    }
    return lines;
}

std::optional<double> parseNumber(std::string_view word) {
    if (word.starts_with('+')) word.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be used up, so "1.5x" is no number. from_chars also accepts "inf" and
    // "nan", which the finite test turns away.
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace bundle
