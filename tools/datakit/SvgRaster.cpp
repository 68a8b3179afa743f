/*
 * Draws SVG text into a Picture. The document is parsed by librsvg, rendered onto a cairo image
 * surface and then copied pixel by pixel, with the premultiplied colours divided by their alpha on
 * the way. The size query and the renderer each parse the text anew and share no state, so they
 * can be called in either order.
 */
#include "datakit/SvgRaster.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <memory>

namespace datakit {

namespace {

struct HandleDeleter {
    // RsvgHandle is a reference-counted GObject, so it is released by dropping the reference and
    // not with delete.
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
using Handle = std::unique_ptr<RsvgHandle, HandleDeleter>;

// Returns an empty Handle with error set on failure. The message is copied into error before the
// GError that owns it is freed.
Handle loadHandle(const std::string& svgText, std::string& error) {
    GError* gerror = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svgText.data()), svgText.size(), &gerror);
    if (!handle) {
        error = gerror ? gerror->message : "librsvg could not read the document";
        if (gerror) g_error_free(gerror);
    }
    return Handle(handle);
}

// Divides with rounding: channel 64 at alpha 128 gives (16320 + 64) / 128 = 128. A channel above
// its alpha is capped at 255. Alpha must not be 0.
uint8_t unpremultiply(uint32_t channel, uint32_t alpha) {
    const uint32_t v = (channel * 255 + alpha / 2) / alpha;
    return uint8_t(v > 255 ? 255 : v);
}

}  // namespace

bool svgSize(const std::string& svgText, double& width, double& height, std::string& error) {
    Handle handle = loadHandle(svgText, error);
    if (!handle) return false;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &width, &height) || width <= 0 || height <= 0) {
        error = "the document states no size in pixels";
        return false;
    }
    return true;
}

bool rasteriseSvg(const std::string& svgText, int32_t width, int32_t height, Picture& picture, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "empty render size";
        return false;
    }
    Handle handle = loadHandle(svgText, error);
    if (!handle) return false;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, double(width), double(height)};
    GError* gerror = nullptr;
    // The viewBox is fitted into the viewport as the document says: callers render at its own size or a multiple.
    rsvg_handle_set_dpi(handle.get(), 96.0);
    const gboolean ok = rsvg_handle_render_document(handle.get(), cr, &viewport, &gerror);
    cairo_destroy(cr);
    // Cairo requires a flush before the surface's memory is read directly, so that pending drawing
    // has arrived there.
    cairo_surface_flush(surface);
    if (!ok) {
        error = gerror ? gerror->message : "librsvg could not render the document";
        if (gerror) g_error_free(gerror);
        cairo_surface_destroy(surface);
        return false;
    }
    // Replaced only after a successful render, so a failure leaves the caller's picture alone.
    picture = Picture(width, height);
    // The memory belongs to the surface, which therefore has to live until the loop is done.
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int32_t y = 0; y < height; ++y) {
        // Rows are stepped by the stride in bytes, because cairo decides the row length.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t p = row[x];  // native 0xAARRGGBB, premultiplied
            const uint32_t a = p >> 24;
            // The new picture is already zero here, and skipping also keeps unpremultiply from
            // dividing by 0.
            if (a == 0) continue;
            picture.at(x, y) = a << 24 | uint32_t(unpremultiply(p >> 16 & 0xFF, a)) << 16 |
                               uint32_t(unpremultiply(p >> 8 & 0xFF, a)) << 8 | unpremultiply(p & 0xFF, a);
        }
    }
    cairo_surface_destroy(surface);
    return true;
}

}  // namespace datakit
