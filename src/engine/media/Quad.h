#pragma once
// The textured rectangle: four vertices drawn as one triangle strip with a texture and a uv rectangle.
#include "engine/media/IntRect.h"
#include "engine/media/Skin.h"

class SkinTexture;

// Texture coordinates of the top-left (uL, vT) and bottom-right (uR, vB) corners.
struct UVRect {
    float uL = 0, vT = 0, uR = 1, vB = 1;
};

class Quad : public Skin {
public:
    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // A quad whose vertex buffer holds exactly four vertices.
    Quad();

    // Sets the first vertex's colour to the owner's (in memory only) and draws the strip with the texture.
    void draw(Renderable* owner) override;
    // Sizes the quad from its uv rectangle and the texture's layout size; needs a texture.
    virtual void updateSize();

    // Stores the size, writes the four vertices and uploads them.
    void setSize(float w, float h);
    // Stores the pixel rectangle, derives the uv rectangle from it and resizes; needs a texture.
    void setSourceRect(int32_t left, int32_t top, int32_t bottom, int32_t right);

    SkinTexture* texture = nullptr;  // not owned
    UVRect uvRect;
    IntRect sourceRect;
};
