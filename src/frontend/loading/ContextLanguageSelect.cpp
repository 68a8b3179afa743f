/*
 * Builds a grid of flags once, from the languages the engine reports as enabled. addFlags has to
 * run before layoutFlags, which takes the grid's shape from the number of children. There is no
 * tick here: each LanguageFlag notices its own press, stores the choice and asks for the screen to
 * close. The static helpers also serve the loader, which can detect a language without showing
 * this screen.
 */
#include "frontend/loading/ContextLanguageSelect.h"

#include <iterator>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/core/SystemUtils.h"
#include "engine/foundation/objects/BasicLinkIterator.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/QelGraphics.h"
#include "engine/media/QelInput.h"
#include "frontend/loading/LanguageFlag.h"
#include "language/Language.h"

namespace {

constexpr int32_t kLanguages = 5;
constexpr float kCell = 100.0f;
// Where the pointer starts, as fractions of the screen from its centre (right and down).
constexpr float kPointerRight = 0.4f;
constexpr float kPointerDown = 0.4f;

const char16_t* isoCodeOf(const Language& language, int32_t index) {
    return language.texts[index][static_cast<int32_t>(TextId::LANGUAGEISOCODE)];
}

}  // namespace

ContextLanguageSelect::ContextLanguageSelect() {
    deleteWhenClosed = true;
    // The loader opens this screen when no language is set and uses the stored choice in its next
    // step, so leaving without a choice must not be possible.
    escapeCloses = false;
    hideFps = true;
    clearColor = UColor{0xFF001030u};
    addFlags();
    layoutFlags();
    placePointer();
}

void ContextLanguageSelect::addFlags() {
    const Language& language = *qel->pLanguage;
    for (int32_t i = 0; i < kLanguages; ++i) {
        if (!language.isLanguageEnabled(i)) continue;
        // The frame comes from the ISO code, not from the language index, so the order of the
        // languages and that of the flag sheet may differ.
        auto* flag = new LanguageFlag(i, isoCode2skinIndex(isoCodeOf(language, i)));
        appendChild(flag);
        addNavigationLink(flag);
    }
}

void ContextLanguageSelect::layoutFlags() {
    const int32_t n = countChildren();
    if (n == 0) return;
    // Five flags give 5 / 4 + 1 = 2 columns and 3 rows, with x at -50 and 50 and y at 100, 0 and
    // -100; the fifth flag stands alone at (-50, -100). Three flags give a single column.
    const int32_t columns = n / 4 + 1;
    const int32_t rows = n / columns + (n % columns ? 1 : 0);
    int32_t column = 0;
    int32_t row = 0;
    // Treats every child as a flag, so anything else must be appended after this has run.
    for (BasicLinkIterator it(this, 0); !it.isDone(); it.next()) {
        auto* flag = static_cast<Renderable*>(static_cast<QelBase*>(it.current()));
        flag->position = Vector3(float(column) * kCell - float(columns - 1) * kCell / 2,
                                 float(rows - 1) * kCell / 2 - float(row) * kCell, 0);
        flag->updateVisuals();
        if (++column == columns) {
            column = 0;
            ++row;
        }
    }
}

void ContextLanguageSelect::placePointer() {
    if (!qel->pQelInput) return;
    // An unmoved camera: the screen centre is the middle of the pointer's range.
    const float width = qel->pQelGraphics ? float(qel->pQelGraphics->virtualWidth) : 800.0f;
    const float height = qel->pQelGraphics ? float(qel->pQelGraphics->virtualHeight) : 480.0f;
    // On a screen of 800 by 480 this is (720, 48), near the lower right corner.
    qel->pQelInput->setMousePosition(width / 2 + kPointerRight * width, height / 2 - kPointerDown * height, 0);
}

int32_t ContextLanguageSelect::autodetectLanguage() {
    const char* method = "ContextLanguageSelect::autodetectLanguage";
    const std::u16string system = getSystemLanguageIsoCode();
    logMethod(method, format(u"Trying to autodetect system language '%s'...", system));
    const Language& language = *qel->pLanguage;
    for (int32_t i = 0; i < kLanguages; ++i) {
        if (!language.isLanguageEnabled(i)) continue;
        if (system == isoCodeOf(language, i)) {
            logMethod(method, u"Found match.");
            return i;
        }
    }
    logMethod(method, u"Not found.");
    // The same value as a match on language 0; only the log tells the two apart.
    return 0;
}

int32_t ContextLanguageSelect::isoCode2skinIndex(const std::u16string& code) {
    for (int32_t i = 0; i < int32_t(std::size(kFlagCodes)); ++i)
        if (code == kFlagCodes[i]) return i;
    QEL_FATAL("ContextLanguageSelect::isoCode2skinIndex", format(u"Could not find flag for ISO code '%s'", code));
}
