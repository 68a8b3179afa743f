#include "frontend/highscores/HIGHSCOREENTRY.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/foundation/text/TextUtils.h"
#include "frontend/players/ContextEnterName.h"

// A high-score entry's name is the name a player typed.
static_assert(HIGHSCOREENTRY::kLongestName == ContextEnterName::kMaximumLength);

std::vector<std::u16string> HIGHSCOREENTRY::clampToRanges() {
    std::vector<std::u16string> changes;
    if (name.bytes[sizeof name.bytes - 1] != 0) {
        name.bytes[sizeof name.bytes - 1] = 0;
        changes.push_back(u"name without terminator, cut");
    }
    // A longer name would run into the next column of the high-score table.
    const std::u16string text = name.getText();
    if (text.size() > kLongestName) {
        name.assign(text.substr(0, kLongestName));
        changes.push_back(format(u"name of %d characters cut to %d", int32_t(text.size()), int32_t(kLongestName)));
    }
    const struct {
        int32_t* field;
        const char16_t* what;
        int32_t low;
        int32_t high;
    } ranges[] = {{&level, u"level", 0, kLastLevel}, {&score, u"score", 0, INT32_MAX}};
    for (const auto& range : ranges) {
        const int32_t clamped = std::clamp(*range.field, range.low, range.high);
        if (clamped == *range.field) continue;
        changes.push_back(format(u"%s %d out of range, set to %d", std::u16string(range.what), *range.field, clamped));
        *range.field = clamped;
    }
    // A signature over values the game never wrote would vouch for them.
    if (!changes.empty()) markUnsigned();
    return changes;
}

void HIGHSCOREENTRY::markUnsigned() {
    std::memset(digest, 0, sizeof digest);
    digest[0] = 1;
}
