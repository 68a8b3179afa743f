#pragma once
// The virtual screen's size and aspect, the picture's size in device pixels and the texel alignment, as
// the graphics service gives them; before a graphics service exists, an 800 x 480 screen shown one to one
// with the default alignment.

struct VirtualSize {
    float width = 800;
    float height = 480;
    float aspect = 0.6f;  // height / width
    float viewportWidth = 800;
    float viewportHeight = 480;
    float texelAlignmentX = 0.5f;
    float texelAlignmentY = -0.5f;
    float viewportAspect = 0.6f;
    float presentationScale[3] = {1, 1, 1};
};

// The current values (see above).
VirtualSize currentVirtualSize();
