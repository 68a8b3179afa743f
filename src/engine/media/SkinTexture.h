#pragma once
// What a skin needs of the picture it draws with: binding it for a draw, whether it has an alpha channel,
// its size in layout pixels and its pixel-to-uv conversion. Textures implement it.
#include <cstdint>

class SkinTexture {
public:
    virtual ~SkinTexture() = default;
    // Makes the picture stage 0's texture for the next draw, loading it first when needed.
    virtual void bind() = 0;
    // Whether the picture carries an alpha channel; drawing one without switches blending off.
    virtual bool hasAlphaChannel() const = 0;
    // The picture's size in layout pixels.
    virtual float layoutWidth() const = 0;
    virtual float layoutHeight() const = 0;
    // A horizontal or vertical texture pixel coordinate as a texture coordinate.
    virtual float pixelToU(int32_t x) const = 0;
    virtual float pixelToV(int32_t y) const = 0;
};
