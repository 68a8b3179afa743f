/*
 * Copies the graphics service's screen values into a plain structure, so that callers get usable
 * numbers even before the service exists or has placed its picture.
 */
#include "engine/media/VirtualSize.h"

#include "engine/media/GraphicsAccess.h"
#include "engine/media/QelGraphics.h"

VirtualSize currentVirtualSize() {
    VirtualSize size;
    const QelGraphics* g = currentGraphics();
    if (!g) return size;
    size.width = static_cast<float>(g->virtualWidth);
    size.height = static_cast<float>(g->virtualHeight);
    size.aspect = g->virtualAspect;
    // A picture not placed yet counts as shown one to one.
    size.viewportWidth = g->viewportWidth > 0 ? static_cast<float>(g->viewportWidth) : size.width;
    // Each axis falls back on its own: a viewportHeight of 0 with a virtual height of 480 gives
    // 480.
    size.viewportHeight = g->viewportHeight > 0 ? static_cast<float>(g->viewportHeight) : size.height;
    size.texelAlignmentX = g->texelAlignment[0];
    size.texelAlignmentY = g->texelAlignment[1];
    size.viewportAspect = g->viewportAspect;
    for (int i = 0; i < 3; ++i) size.presentationScale[i] = g->presentationScale[i];
    return size;
}
