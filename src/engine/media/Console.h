#pragma once
// The developer console: a line editor at the bottom of the picture with the printed history above it,
// toggled with Left Shift and the grave-accent key while debugging is unlocked, running a handful of
// commands that change engine settings at run time.
#include <string>
#include <vector>

#include "engine/foundation/text/TextUtils.h"
#include "engine/media/Context.h"

class Console : public Context {
public:
    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // Empty and hidden; logs its start and fits its camera to the picture.
    Console();

    // Formats the text and appends it to the history (and the log); the view follows when it was on the
    // newest line.
    template <typename... Args>
    void print(const std::u16string& fmt, const Args&... args) {
        appendLine(format(fmt, args...));
    }
    // The toggle, the line editing and the scrolling of the history.
    void tickContents(double time, double dt) override;
    // The edit line with its blinking cursor and up to 41 history lines above it, while visible.
    void renderContents() override;
    // Runs one command line.
    virtual void executeCommand(std::u16string line);
    // Fits the camera so that one unit at depth 0 is one pixel of the picture.
    void onPresentationChange() override;

    std::vector<std::u16string> history;
    int32_t viewLine = -1;  // the history line shown nearest to the edit line
    std::u16string editLine;
    bool visible = false;
    int32_t lineLimit = 40;

private:
    void appendLine(const std::u16string& text);
};
