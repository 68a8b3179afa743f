/*
 * Takes one typed character a frame into an edit line, runs the line on Enter and draws it under
 * the history. appendLine and the paging keys share viewLine, the index of the lowest history line
 * shown, which is -1 while the history is empty. Commands write straight into the engine object's
 * settings and take effect from there.
 */
#include "engine/media/Console.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/EngineClasses.h"
#include "engine/media/Camera.h"
#include "engine/media/FontGDI.h"
#include "engine/media/QelGraphics.h"
#include "engine/media/QelInput.h"

ClassInfo& Console::classInfo = engineClass(EngineClass::Console);

namespace {

constexpr int kKeyLeftShift = 0x2A;
constexpr int kKeyGrave = 0x29;
constexpr int kKeyPageUp = 0xC9;
constexpr int kKeyPageDown = 0xD1;

bool isDown(const QelInput& input, int key) { return (input.keyState[key] & 0x80) != 0; }

}  // namespace

Console::Console() {
    logMethod("Console::Console", u"Starting console...");
    onPresentationChange();
}

void Console::appendLine(const std::u16string& text) {
    // Must be worked out before the push. On an empty history -1 equals 0 - 1, so the first line
    // printed moves the view to index 0.
    const bool following = viewLine == static_cast<int32_t>(history.size()) - 1;
    history.push_back(text);
    if (qel && qel->pLogger) qel->pLogger->log(u"> %s", text);
    if (following) ++viewLine;
}

void Console::tickContents(double, double) {
    QelInput* input = qel ? qel->pQelInput : nullptr;
    if (!input) return;
    // The toggle returns at once, so the character typed with it does not reach the edit line.
    if (!qel->bRelease && isDown(*input, kKeyLeftShift) && input->isKeyPressed(kKeyGrave)) {
        visible = !visible;
        return;
    }
    if (!visible) return;
    const char16_t typed = input->typedChar;
    if (typed == 13) {
        executeCommand(editLine);
        editLine.clear();
    } else if (typed == 8) {
        if (!editLine.empty()) editLine.pop_back();
    } else if (typed != 0) {
        editLine += typed;
    }
    // Tests the held state, not the press, so the view moves one line each frame while the key is
    // down.
    if (isDown(*input, kKeyPageUp)) {
        if (viewLine > 0) --viewLine;
    } else if (isDown(*input, kKeyPageDown)) {
        // Compared unsigned, so an empty history's -1 never moves.
        if (static_cast<uint32_t>(viewLine) < static_cast<uint32_t>(history.size()) - 1) ++viewLine;
    }
}

void Console::renderContents() {
    if (!visible || !qel || !qel->pDebugFont) return;
    // The level is 0 while the console prints and is put back at the end; a return added in
    // between would leave it at 0.
    const int32_t savedLevel = qel->debugLevel;
    qel->debugLevel = 0;
    const ViewRect view = camera->getViewRect(0);
    float width = 0, lineHeight = 0;
    qel->pDebugFont->getTextSize(width, lineHeight, u"");
    // With the clock in seconds the cursor changes state every 0.125 seconds.
    const bool cursorOn = static_cast<int64_t>(qel->frameTimer.currentTick * 8) % 2 == 0;
    const float x = static_cast<float>(static_cast<int32_t>(view.left));
    float y = view.bottom + lineHeight;
    qel->pDebugFont->print(x, y, 0, 0xFFFFFFFFu, 0, format(cursorOn ? u"> %s_" : u"> %s", editLine));
    int32_t shown = lineLimit;
    // Counts down to and including 0, so a limit of 40 shows up to 41 lines; a viewLine of -1
    // shows none.
    for (int32_t line = viewLine; line >= 0 && shown >= 0; --line, --shown) {
        y += lineHeight;
        qel->pDebugFont->print(x, y, 0, 0xFFFFFFFFu, 0, format(u"%s", history[line]));
    }
    qel->debugLevel = savedLevel;
}

namespace {

// Reads "<word> <number>" as the pattern "<word> %d" (or "%lf") reads it: the word, any blanks, then a
// number, whatever follows it; false when no number follows or it does not fit the type.
template <class T>
bool scanCommand(const std::string& text, std::string_view word, T& value) {
    // Only the prefix is compared and blanks are optional, so "debug3" reads as "debug 3". On
    // failure value is left untouched and the caller goes on to the next command.
    if (text.compare(0, word.size(), word) != 0) return false;
    size_t at = word.size();
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    // std::from_chars takes no leading plus sign, so one is stepped over; "+-5" keeps its plus and
    // is refused.
    if (at < text.size() && text[at] == '+' && at + 1 < text.size() && text[at + 1] != '-') ++at;
    T parsed{};
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), parsed);
    if (error != std::errc() || end == text.data() + at) return false;
    value = parsed;
    return true;
}

}  // namespace

// Tries the commands in turn; a known word without a valid number falls through to the
// unknown-command message. The engine object must exist for the commands that change settings.
void Console::executeCommand(std::u16string line) {
    // The commands are ASCII; the scanned text is the line's UTF-8 form.
    const std::string text = wstringToUtf8(line);
    int number = 0;
    double period = 0;
    if (scanCommand(text, "debug", number)) {
        qel->debugLevel = number;
    } else if (scanCommand(text, "fps", period)) {
        qel->frameTimer.init(period);
    } else if (scanCommand(text, "fontcache", number)) {
        if (qel->pQelGraphics) qel->pQelGraphics->bEnableFontCache = number != 0;
    } else if (scanCommand(text, "rel", number)) {
        // A nonzero number blocks the toggle in tickContents, but a console already open keeps
        // taking input, so "rel 0" can undo it.
        qel->bRelease = number != 0;
    } else if (line == u"crash") {
        ErrorManager::fatalExit(format(u"Error: %s\n Function: %s()\n File: %s\n Line: %d", u"Crash requested.",
                                       u"Console::executeCommand", u"Console", __LINE__));
    } else if (line == u"crash2") {
        // Ends the program as an unhandled fault would, through the crash handler.
        std::abort();
    } else if (!line.empty()) {
        print(u"Unknown command: %s", line);
    }
}

void Console::onPresentationChange() {
    if (!qel || !qel->pQelGraphics || !camera) return;
    const QelGraphics& g = *qel->pQelGraphics;
    // Half the picture's width as distance makes the visible plane as wide as the picture: 1280
    // pixels give z = -640 and x from -640 to 640.
    camera->position = {0, 0, static_cast<float>(-(g.viewportWidth / 2))};
    camera->target.x = 0;
    camera->target.y = 0;
    // A picture of no width keeps the old aspect instead of dividing by zero.
    if (g.viewportWidth != 0)
        camera->aspect = static_cast<float>(g.viewportHeight) / static_cast<float>(g.viewportWidth);
}
