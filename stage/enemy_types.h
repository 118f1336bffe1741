// What a stage's enemy types must be: the types that exist, the order of the `randomBot` list the
// wave routine relies on (distinct types in ascending order, since its removal rule takes entries
// out by index), and whether a type's tanks ever enter. The stage file loader and the stage
// checker both ask these rules.
#pragma once
#include <algorithm>
#include <vector>

namespace EnemyTypes {
constexpr int kFirst = 1, kLast = 4;

constexpr bool exists(int type) { return type >= kFirst && type <= kLast; }

// Whether `type` may stand next in a randomBot list whose last entry is `previous`.
constexpr bool mayFollow(int previous, int type) { return type > previous; }

// Distinct existing types in ascending order.
inline bool isRandomBotList(const std::vector<int>& randomBot) {
    for (std::size_t i = 0; i < randomBot.size(); ++i)
        if (!exists(randomBot[i]) || (i > 0 && !mayFollow(randomBot[i - 1], randomBot[i]))) return false;
    return true;
}

// Whether the wave routine ever picks `type`: it stands in randomBot, or randomBot is empty and
// it is rand_type.
inline bool isPicked(const std::vector<int>& randomBot, int randType, int type) {
    if (randomBot.empty()) return randType == type;
    return std::find(randomBot.begin(), randomBot.end(), type) != randomBot.end();
}
}  // namespace EnemyTypes
