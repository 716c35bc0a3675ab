/*
 * Keeps player records in a map keyed by account. Login creates or finds a record, while score and
 * rank work from the player id and therefore scan the map.
 */
#include "PlayerStore.h"

#include <limits>
#include <stdexcept>

namespace demo {

std::optional<std::string> PlayerStore::checkAccount(const std::string& account) {
    if (account.empty()) return "the account is empty";
    if (account.size() > MAX_ACCOUNT_BYTES)
        return "the account is longer than " + std::to_string(MAX_ACCOUNT_BYTES) + " bytes";
    // Plain character ranges do not depend on the locale, and the bytes of non-ASCII UTF-8 letters
    // fail them.
    for (const char c : account) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-' || c == '.';
        if (!plain) return "the account may hold only letters, digits, '_', '-' and '.'";
    }
    return std::nullopt;
}

const PlayerRecord& PlayerStore::login(const std::string& account) {
    // try_emplace leaves an existing record untouched, so only a fresh one gets an id and starting
    // values. Map references stay valid when other accounts are added.
    auto [it, fresh] = byAccount_.try_emplace(account);
    if (fresh) {
        it->second.playerId = nextId_++;
        it->second.name = account;
        it->second.level = 1;
        it->second.gold = 100;
    }
    return it->second;
}

PlayerRecord* PlayerStore::byId(std::int32_t playerId) {
    for (auto& [account, record] : byAccount_) {
        if (record.playerId == playerId) return &record;
    }
    return nullptr;
}

std::int32_t PlayerStore::addScore(std::int32_t playerId, std::int32_t points) {
    PlayerRecord* p = byId(playerId);
    if (!p) throw std::logic_error("no player " + std::to_string(playerId));
    // Scores stop at the largest 32-bit number instead of wrapping to a negative one.
    const std::int64_t total = static_cast<std::int64_t>(p->score) + points;
    // The sum is taken in 64 bits: 2147483000 + 1000 gives 2147484000, which is stored as
    // 2147483647.
    p->score = total > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                                 : static_cast<std::int32_t>(total);
    return p->score;
}

// The rank is one more than the number of strictly higher scores: 50, 50 and 30 rank 1, 1 and 3.
// It is capped at 32767 to fit the 16-bit field.
std::int16_t PlayerStore::rankOf(std::int32_t playerId) const {
    std::int32_t mine = 0;
    for (const auto& [account, record] : byAccount_) {
        if (record.playerId == playerId) mine = record.score;
    }
    int better = 0;
    for (const auto& [account, record] : byAccount_) {
        if (record.score > mine) ++better;
    }
    return static_cast<std::int16_t>(better < 32766 ? better + 1 : 32767);
}

} // namespace demo
