#pragma once
// A look for styled elements: turns a style number into an element's frame skins. It keeps seven integer
// settings and a font of the application object; nothing in the game reads the settings.
#include <array>
#include <cstdint>

class FontQuad;
class GUIelement;

class GUItheme {
public:
    virtual ~GUItheme() = default;

    // Gives the element the skins of the style: 0 changes nothing, 1 to 11 look up a texture (required);
    // any other style is fatal.
    virtual void setStyle(GUIelement* element, int32_t style) = 0;

    std::array<int32_t, 7> settings{};
    FontQuad* pFont = nullptr;  // not owned

protected:
    GUItheme(const std::array<int32_t, 7>& values, FontQuad* font) : settings(values), pFont(font) {}
};
