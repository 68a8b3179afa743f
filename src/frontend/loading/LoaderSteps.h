#pragma once
// What the loading steps load: every music stream, picture, sound and font by step, file, registered name
// and settings. The loader walks these tables; the benchmark reads the same files through them.
#include <cstdint>
#include <span>

class FontQuad;
class Global;

// A looping music stream.
struct LoaderMusic {
    int32_t step;
    const char16_t* file;
    const char16_t* name;
};

// A picture with its sprite frames. anchorFrame >= 0 gets the keypad anchor code anchor.
struct LoaderTexture {
    int32_t step;
    const char16_t* file;
    const char16_t* name;
    int32_t flags;
    int32_t anchorFrame;
    int32_t anchor;
};

// A sound effect with its voices, retrigger interval and random pitch range.
struct LoaderSound {
    int32_t step;
    const char16_t* file;
    const char16_t* name;
    int32_t flags;
    int32_t playbacks;
    double minInterval;
    float pitchMin;
    float pitchMax;
};

// One bitmap font: its pages (by folder and page-name base) and metrics in font pixels.
struct LoaderFont {
    int32_t pagesStep;  // the step that loads the pages
    int32_t buildStep;  // the step that builds the font
    const char16_t* name;
    FontQuad* Global::* member;
    const char16_t* folder;
    const char16_t* pageBase;
    int32_t spaceWidth;
    int32_t symbolSpacing;
    int32_t capitalTop;
    int32_t lowercaseTop;
    bool bUseCache;
    bool bCacheClearToWhite;
    bool bFirstPageOnly;  // glyphs from the first page alone, from code 33
    bool bComposite;
};

namespace loadersteps {

// Steps 2 and 5 to 9.
std::span<const LoaderMusic> music();
// Steps 10, 12 to 51 and 52.
std::span<const LoaderTexture> textures();
// Steps 54 to 87.
std::span<const LoaderSound> sounds();
// Steps 90 to 99.
std::span<const LoaderFont> fonts();
// The scene pictures that only the archive-building mode passes through (step 53).
std::span<const char16_t* const> scenePictures();

// The picture, sound, stream or font of a step; null when the step loads none of that kind.
const LoaderMusic* musicOf(int32_t step);
const LoaderTexture* textureOf(int32_t step);
const LoaderSound* soundOf(int32_t step);
const LoaderFont* fontPagesOf(int32_t step);
const LoaderFont* fontBuildOf(int32_t step);

}  // namespace loadersteps
