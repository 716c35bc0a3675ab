#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace engine {

// Keeps an error that comes again and again (a listener failing every frame) from burying the
// log: the first time a text is seen it is logged in full; its repeats are only counted, and at
// most once per interval a summary "<text> … repeated N times" says how many came since. A text
// not seen for a whole interval counts as new again. The clock is the caller's (the engine's real
// frame time), so runs driven frame by frame summarise at the same frames every time.
class RepeatedErrors {
public:
    static constexpr double defaultIntervalSeconds = 5;
    // Texts remembered at once; past that the oldest goes (its summary, if owed, comes with the
    // next due()).
    static constexpr std::size_t rememberedTexts = 256;
    // How much of a text a summary repeats.
    static constexpr std::size_t summaryTextBytes = 300;

    explicit RepeatedErrors(double intervalSeconds = defaultIntervalSeconds) : interval_(intervalSeconds) {}

    // Notes one occurrence of `text` at `now`; true when it is to be logged in full.
    bool note(const std::string& text, double now);
    // The summaries whose interval has passed by `now`, each once.
    std::vector<std::string> due(double now);
    // Every summary still owed (the run ends), each once.
    std::vector<std::string> flush();

private:
    struct Seen {
        double lastLogged = 0;  // when it was logged in full or summarised
        double lastSeen = 0;
        std::size_t repeats = 0;  // since then
    };
    static std::string summary(const std::string& text, std::size_t repeats);
    void forgetOldest();

    double interval_;
    std::map<std::string, Seen> seen_;
    std::vector<std::string> owed_;  // summaries of texts forgotten to make room
};

} // namespace engine
