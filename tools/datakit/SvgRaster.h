#pragma once
// SVG pictures rendered with librsvg and cairo into straight-alpha pixels.
#include <cstdint>
#include <string>

#include "datakit/Picture.h"

namespace datakit {

// Renders the SVG document (its whole viewBox stretched to width x height pixels) into picture, with
// cairo's premultiplied colour turned back into straight alpha. False with librsvg's reason in error.
bool rasteriseSvg(const std::string& svgText, int32_t width, int32_t height, Picture& picture, std::string& error);

// The document's own size in pixels (its width and height attributes, or its viewBox); false when it
// states none.
bool svgSize(const std::string& svgText, double& width, double& height, std::string& error);

}  // namespace datakit
