/*
 * Sorts each occurrence of an error text into one to log now or one to count. note() keeps the
 * counts per text in seen_; due(), called with the same clock, and flush() turn them into
 * summaries. Summaries of entries that note() drops or restarts wait in owed_ and come out first.
 */
#include "platform/engine/RepeatedErrors.h"

#include <algorithm>

namespace engine {

bool RepeatedErrors::note(const std::string& text, double now) {
    const auto it = seen_.find(text);
    // Measured from the last sighting, not the last log: with an interval of 5, sightings at 0, 4
    // and 8 give one full entry and two repeats.
    if (it != seen_.end() && now - it->second.lastSeen < interval_) {
        ++it->second.repeats;
        it->second.lastSeen = now;
        return false;
    }
    if (it == seen_.end() && seen_.size() >= rememberedTexts) forgetOldest();
    // New, or back after a quiet interval: its repeats before that are owed first.
    if (it != seen_.end() && it->second.repeats > 0) owed_.push_back(summary(text, it->second.repeats));
    seen_[text] = Seen{now, now, 0};
    return true;
}

std::vector<std::string> RepeatedErrors::due(double now) {
    std::vector<std::string> out = std::move(owed_);
    owed_.clear();
    for (auto it = seen_.begin(); it != seen_.end();) {
        Seen& s = it->second;
        // Comes before the forgetting below, so a quiet text is summarised and erased in one pass
        // without losing its count.
        if (s.repeats > 0 && now - s.lastLogged >= interval_) {
            out.push_back(summary(it->first, s.repeats));
            s.repeats = 0;
            s.lastLogged = now;
        }
        // A text quiet for an interval, its repeats told, is forgotten: the next one is news.
        if (s.repeats == 0 && now - s.lastSeen >= interval_) {
            it = seen_.erase(it);
        } else {
            ++it;
        }
    }
    return out;
}

std::vector<std::string> RepeatedErrors::flush() {
    std::vector<std::string> out = std::move(owed_);
    owed_.clear();
    for (const auto& [text, s] : seen_) {
        if (s.repeats > 0) out.push_back(summary(text, s.repeats));
    }
    seen_.clear();
    return out;
}

void RepeatedErrors::forgetOldest() {
    const auto oldest = std::min_element(seen_.begin(), seen_.end(), [](const auto& a, const auto& b) {
        return a.second.lastSeen < b.second.lastSeen;
    });
    if (oldest == seen_.end()) return;
    if (oldest->second.repeats > 0) owed_.push_back(summary(oldest->first, oldest->second.repeats));
    seen_.erase(oldest);
}

std::string RepeatedErrors::summary(const std::string& text, std::size_t repeats) {
    std::string shown = text.substr(0, std::min(text.find('\n'), summaryTextBytes));
    // Never end inside a UTF-8 character.
    if (shown.size() < text.size()) {
        // The byte after the cut tells whether a character was split: if one starts at 299 and
        // runs on past 300, the cut moves back to 299.
        std::size_t keep = shown.size();
        while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
        shown.resize(keep);
    }
    return shown + " \xE2\x80\xA6 repeated " + std::to_string(repeats) + (repeats == 1 ? " time" : " times");
}

} // namespace engine
