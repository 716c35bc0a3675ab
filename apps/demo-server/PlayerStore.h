#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "DemoProtocol.h"

namespace demo {

// The players the server knows, by account, for as long as it runs. The first login of an
// account makes its record; later logins find the same one, with the score it has reached.
class PlayerStore {
public:
    // Why an account name cannot be used, or nothing when it can: 1 to MAX_ACCOUNT_BYTES of
    // letters, digits, '_', '-' and '.'.
    static std::optional<std::string> checkAccount(const std::string& account);

    // The record of a valid account, made on its first login.
    const PlayerRecord& login(const std::string& account);
    // Adds `points` to the player's score; the new total.
    std::int32_t addScore(std::int32_t playerId, std::int32_t points);
    // 1 for the best score; players with equal scores share a rank.
    std::int16_t rankOf(std::int32_t playerId) const;

private:
    PlayerRecord* byId(std::int32_t playerId);

    std::map<std::string, PlayerRecord> byAccount_;
    std::int32_t nextId_ = 1001;
};

} // namespace demo
