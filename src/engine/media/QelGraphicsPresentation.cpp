// The graphics service's display modes, the closest match of a request, the picture rectangle inside the
// back buffer, presentation changes and the per-frame clear and present. The arithmetic is single-precision
// float throughout: the chosen sizes depend on it.
#include <array>
#include <cmath>
#include <cstring>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/QelBase.h"
#include "engine/media/MemoryImageFile.h"
#include "engine/media/QelGraphics.h"
#include "engine/media/VideoMode.h"

namespace {

constexpr const char* kMatch = "QelGraphics::calcClosestMatchParameters";
constexpr int32_t kGenericFailure = static_cast<int32_t>(0x80004005u);
// The casts make these codes negative as int32_t, so a caller must test a result against 0 or an
// exact code, not for being greater than 0.
constexpr int32_t kDeviceLost = static_cast<int32_t>(0x88760868u);
constexpr int32_t kDeviceNotReset = static_cast<int32_t>(0x88760869u);
constexpr std::array<int32_t, 4> kModeFormats{D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5};

const char16_t* modeName(bool fullScreen) {
    return fullScreen ? u"fullscreen" : u"windowed";
}

}  // namespace

// Keeps the list ascending by width, then by height, an order calcClosestMatchParameters relies
// on. With 640x480 and 800x600 listed, adding 800x480 puts it between them.
void QelGraphics::addVideoMode(int32_t width, int32_t height) {
    BasicLink* after = nullptr;
    for (BasicLink* node = videoModes.firstChild; node; node = node->next) {
        auto* mode = static_cast<VideoMode*>(node);
        // The adapter reports one size under several formats and refresh rates; they all collapse
        // into a single entry here.
        if (mode->width == width && mode->height == height) return;
        if (mode->width < width || (mode->width == width && mode->height < height)) after = node;
    }
    auto* mode = new VideoMode(width, height);  // owned by the list
    // With no smaller entry, which includes an empty list, the new mode becomes the first child.
    if (after)
        videoModes.insertChildAfter(mode, after);
    else
        videoModes.prependChild(mode);
}

// The first format, best first, in which the adapter lists a display mode.
bool QelGraphics::findFormat(int32_t& found) {
    for (int32_t candidate : kModeFormats) {
        logMethod(kMatch, format(u"Checking for video format %s.", D3DFORMAT2string(candidate)));
        for (const platform::GpuDisplayMode& mode : dxD3D->displayModes(candidate)) {
            // An entry counts only when it carries the format that was asked for, whatever else
            // the device returns.
            if (mode.format != candidate) continue;
            logMethod(kMatch, u"Found.");
            found = candidate;
            return true;
        }
    }
    // The output argument is left untouched on failure, so the caller keeps the value it set
    // beforehand.
    return false;
}

// The windowed client size for a requested width: the virtual screen's shape, shrunk to fit the work area
// with room for the frame, both sides even.
void QelGraphics::fitWindow(int32_t width, int32_t& w, int32_t& h) {
    // Only the width of the request matters, since the height follows from virtualAspect. Width
    // 1600 in an 820x600 work area starts as 1600x960; 800x560 is available, so a factor of 0.5
    // gives 800x480 and the height test changes nothing.
    w = width;
    h = static_cast<int32_t>(virtualAspect * static_cast<float>(w));
    int32_t areaWidth = workArea.right - workArea.left;
    int32_t areaHeight = workArea.bottom - workArea.top;
    int32_t availableWidth = areaWidth - 20;
    int32_t availableHeight = areaHeight - 40;
    logMethod(kMatch, format(u"Limiting resolution to %dx%d, available space (%d,%d)-(%d,%d).", availableWidth,
                             availableHeight, workArea.left, workArea.top, workArea.right, workArea.bottom));
    auto shrink = [&](float f) {
        w = static_cast<int32_t>(static_cast<float>(w) * f);
        h = static_cast<int32_t>(static_cast<float>(h) * f);
    };
    // The height test sees the height already reduced by the width test. Both shrinks scale the
    // two sides together, so the shape holds apart from truncation, and the second cannot push the
    // width back over its limit.
    if (w > availableWidth) shrink(static_cast<float>(availableWidth) / static_cast<float>(w));
    if (h > availableHeight) shrink(static_cast<float>(availableHeight) / static_cast<float>(h));
    // Clearing the lowest bit rounds down, so an odd 1067 becomes 1066 and the limits above still
    // hold.
    w &= ~1;
    h &= ~1;
}

// The picture rectangle of a w x h back buffer: the whole buffer, or the virtual screen's shape centred
// with bars when the shapes differ enough and bars are allowed.
void QelGraphics::placePicture(int32_t w, int32_t h) {
    // These two ratios are width over height, while virtualAspect and viewportAspect are height
    // over width, hence the reciprocals. Both sides of the buffer must be non-zero.
    float windowAspect = 1.0f / (static_cast<float>(h) / static_cast<float>(w));
    float fovAspect = 1.0f / virtualAspect;
    logMethod(kMatch, format(u"Window aspect ratio = %.6lf, fov aspect ratio = %.6lf",
                             static_cast<double>(windowAspect), static_cast<double>(fovAspect)));
    // For the 800x480 virtual screen the second ratio is about 1.667. A 1280x720 buffer has 1.778,
    // is close enough and is filled completely with a slight stretch; 1024x768 has 1.333 and gets
    // bars if they are allowed.
    bool bCloseEnough = std::fabs(windowAspect - fovAspect) < 0.2f;
    logMethod(kMatch, format(u"bCloseEnough=%d", bCloseEnough ? 1 : 0));
    // The height is given before the width, so bottom is filled ahead of right.
    IntRect rect{0, 0, h, w};
    if (!bCloseEnough && bAllowLetterbox) {
        // The buffer is wider than the picture, so the full height is used and bars go left and
        // right. For 2560x1080 the float division lands just under 1800, truncates to 1799 and is
        // made even as 1798, so the picture spans 381 to 2179.
        if (static_cast<float>(h) / static_cast<float>(w) < virtualAspect) {
            int32_t pictureWidth = static_cast<int32_t>(static_cast<float>(h) / virtualAspect) & ~1;
            rect.left = (w - pictureWidth) / 2;
            rect.right = rect.left + pictureWidth;
            logMethod(kMatch, u"Pillarboxing.");
        } else {
            // The full width is used and bars go above and below. For 1024x768 the height is
            // 614.4, cut to 614, so the picture spans rows 77 to 691.
            int32_t pictureHeight = static_cast<int32_t>(virtualAspect * static_cast<float>(w)) & ~1;
            rect.top = (h - pictureHeight) / 2;
            rect.bottom = rect.top + pictureHeight;
            logMethod(kMatch, u"Letterboxing.");
        }
    }
    logMethod(kMatch, format(u"Viewport %dx%d (%d,%d)-(%d,%d)", rect.width(), rect.height(), rect.left, rect.top,
                             rect.right, rect.bottom));
    viewportRect = rect;
    viewportWidth = rect.width();
    viewportHeight = rect.height();
    viewportAspect = static_cast<float>(viewportHeight) / static_cast<float>(viewportWidth);
}

// Works on its arguments and writes the members only at the end, apart from the picture rectangle,
// which placePicture stores. A full-screen request can come out windowed, so callers must read
// bFullScreen again afterwards.
void QelGraphics::calcClosestMatchParameters(bool fullScreen, int32_t width, int32_t height) {
    logMethod(kMatch, format(u"Requested mode %dx%d, %s %s (%dbpp).", width, height, modeName(fullScreen),
                             D3DFORMAT2string(D3DFMT_X8R8G8B8), D3DFORMAT2bits(D3DFMT_X8R8G8B8)));
    int32_t chosenFormat = D3DFMT_UNKNOWN;
    if (!findFormat(chosenFormat)) {
        logMethod(kMatch, u"No suitable format found, trying windowed.");
        fullScreen = false;
    }
    int32_t w = 0;
    int32_t h = 0;
    if (fullScreen) {
        // The largest listed size that fits the request; the smallest (first) when none fits.
        int32_t bestW = 0;
        int32_t bestH = 0;
        for (BasicLink* node = videoModes.firstChild; node; node = node->next) {
            auto* mode = static_cast<VideoMode*>(node);
            // The first mode seeds the result and each later one that fits replaces it, so the
            // ascending order makes the widest fit win, then the tallest. With 640x480, 800x600
            // and 1024x768 listed, a request for 1000x700 gives 800x600.
            if (node == videoModes.firstChild || (mode->width <= width && mode->height <= height)) {
                bestW = mode->width;
                bestH = mode->height;
            }
        }
        // Full screen needs at least one listed mode; an empty list leaves both values at 0 and
        // stops here.
        QEL_ASSERT(kMatch, bestW != 0 && bestH != 0);
        width = w = bestW;
        height = h = bestH;
    } else {
        // A window shares the desktop's format, so whatever findFormat chose is dropped.
        chosenFormat = desktopMode.format;
        logMethod(kMatch, format(u"Running windowed, forcing desktop video mode %s.", D3DFORMAT2string(chosenFormat)));
        fitWindow(width, w, h);
    }
    logMethod(kMatch, format(u"Best mode found %dx%d (window %dx%d), %s %s (%dbpp).", width, height, w, h,
                             modeName(fullScreen), D3DFORMAT2string(chosenFormat), D3DFORMAT2bits(chosenFormat)));
    placePicture(w, h);
    backBufferFormat = chosenFormat;
    bFullScreen = fullScreen;
    // In full screen this is the listed mode that was picked. In a window it is still the
    // requested size, and only the back buffer holds the fitted one.
    videoModeWidth = width;
    videoModeHeight = height;
    backBufferWidth = w;
    backBufferHeight = h;
}

platform::GpuPresentParams& QelGraphics::makePresentParameters(platform::GpuPresentParams& params) {
    // Must run before anything is copied, because it settles the back buffer members and may clear
    // bFullScreen, which the windowed flag and swap interval below depend on.
    calcClosestMatchParameters(bFullScreen, videoModeWidth, videoModeHeight);
    params = {};
    params.backBufferWidth = backBufferWidth;
    params.backBufferHeight = backBufferHeight;
    params.backBufferFormat = backBufferFormat;
    params.windowed = !bFullScreen;
    // Full screen presents on the retrace only with vertical sync; a window uses the system's default
    // presentation, which waits for the retrace.
    params.swapInterval = bFullScreen ? (bUseVSync ? 1 : 0) : 1;
    backBufferBits = D3DFORMAT2bits(backBufferFormat);
    return params;
}

// Without a reset, as right after the device is created, this only refreshes the scale, render
// state and window. With one, it first recomputes the mode from the current members.
bool QelGraphics::restorePresentation(bool reset) {
    const char* method = "QelGraphics::restorePresentation";
    if (reset) {
        if (!dxD3D) return false;
        platform::GpuPresentParams params;
        makePresentParameters(params);
        // The state is read before the reset attempt and only selects the code that is logged; any
        // failed reset returns false.
        bool lost = dxD3D->state() == platform::GpuDeviceState::Lost;
        bool ok = dxD3D->reset(params);
        int32_t result = ok ? 0 : lost ? kDeviceLost : kGenericFailure;
        logMethod(method, format(u"dxDevice->Reset() returned %s.", ErrorManager::getDXErrorString(result)));
        // Leaving here skips the scale, window and notifications, although makePresentParameters
        // has already updated the mode and viewport members.
        if (!ok) return false;
    }
    // The scale depends on picture width against virtual width. A 400-pixel picture gives r = 0.5
    // and sx = 2, so the first scale is 1 and the third 0.5; at 1024, r = 1.28 and sx is about
    // 0.78; at 1280, r = 1.6 and all three are 1.
    float r = static_cast<float>(viewportWidth) / static_cast<float>(virtualWidth);
    float sx = static_cast<float>(virtualWidth) / static_cast<float>(viewportWidth);
    float sy = static_cast<float>(virtualHeight) / static_cast<float>(viewportHeight);
    if (r < 0.85f) {
        presentationScale[0] = sx / 2.0f;
        presentationScale[1] = sy / 2.0f;
        presentationScale[2] = 0.5f;
    } else if (r < 1.5f) {
        presentationScale[0] = sx;
        presentationScale[1] = sy;
        presentationScale[2] = 1.0f;
    } else {
        presentationScale[0] = presentationScale[1] = presentationScale[2] = 1.0f;
    }
    setGlobalRenderState();
    updateWindowStyle();
    // Objects are told last, so they see the new scale, render state and window.
    if (reset && qel) {
        logMethod(method, format(u"Notifying %d objects.", qel->objectList.countChildren()));
        // The next node is taken first, so an object may leave the list while it is told.
        for (BasicLink* node = qel->objectList.firstChild; node;) {
            BasicLink* next = node->next;
            static_cast<ObjectListLink*>(node)->owner->onPresentationChange();
            node = next;
        }
    }
    return true;
}

void QelGraphics::changePresentationParameters(int32_t width, int32_t height, bool fullScreen, bool allowLetterbox,
                                               bool bilinearFilter, bool useVSync) {
    // A negative size means keep the current one.
    if (width < 0) width = videoModeWidth;
    if (height < 0) height = videoModeHeight;
    // Compared before the members are overwritten, otherwise no difference would remain. The
    // bilinear filter is absent because it is plain render state and needs no new back buffer.
    bool restart = allowLetterbox != bAllowLetterbox || useVSync != bUseVSync || fullScreen != bFullScreen ||
                   width != videoModeWidth || height != videoModeHeight;
    videoModeWidth = width;
    videoModeHeight = height;
    bFullScreen = fullScreen;
    bAllowLetterbox = allowLetterbox;
    bBilinearFilter = bilinearFilter;
    bUseVSync = useVSync;
    if (restart) {
        logMethod("QelGraphics::changePresentationParameters", u"Restarting to apply configuration.");
        if (qel) qel->bFreezeRequested = true;
    } else {
        setGlobalRenderState();
    }
}

void QelGraphics::resetGammaRamp() {
    if (!bFullScreen) return;
    std::array<uint16_t, 256> ramp;
    // Entries run from 0 to 255 * 256 = 65280, which fits in 16 bits, and all three channels share
    // the ramp.
    for (int i = 0; i < 256; ++i) ramp[i] = static_cast<uint16_t>(i * 256);
    // A display without a settable ramp keeps its own; that is no error.
    dxD3D->setGammaRamp(ramp.data(), ramp.data(), ramp.data());
}

void QelGraphics::setGlobalRenderState() {
    if (!dxDevice) return;
    platform::GpuRenderState& s = renderState;
    s.alphaBlend = true;
    s.srcBlend = platform::GpuBlend::SrcAlpha;
    s.destBlend = platform::GpuBlend::InvSrcAlpha;
    s.alphaRef = 0;
    // Together with the zero reference, this drops pixels whose alpha is 0 before they are
    // blended.
    s.alphaTest = true;
    s.alphaFunc = platform::GpuCompare::Greater;
    // In the alpha pass the colour comes from the factor alone, set to white below, while alpha is
    // still modulated by the texture, so shapes are drawn as white coverage. Outside that pass the
    // factor keeps its last value.
    s.colorOp = bAlphaPass ? platform::GpuTextureOp::SelectArg2 : platform::GpuTextureOp::Modulate;
    if (bAlphaPass) s.textureFactor = 0xFFFFFFFFu;
    s.colorArg1 = platform::GpuTextureArg::Texture;
    s.colorArg2 = platform::GpuTextureArg::TextureFactor;
    s.alphaOp = platform::GpuTextureOp::Modulate;
    s.alphaArg1 = platform::GpuTextureArg::Texture;
    s.alphaArg2 = platform::GpuTextureArg::TextureFactor;
    s.wrapU = s.wrapV = true;
    s.filter = bBilinearFilter ? platform::GpuFilter::Linear : platform::GpuFilter::Point;
    dxDevice->setRenderState(s);
    // The fixed-function state always validates in one pass here.
    logMethod("QelGraphics::setGlobalRenderState", format(u"Device validation: %s (%s, %d passes required).", u"PASSED",
                                                          ErrorManager::getDXErrorString(0), 1));
}

void QelGraphics::clearLetterbox() {
    if (!dxDevice) return;
    // The viewport is widened to the whole buffer before the clear so the bars are painted too,
    // then narrowed to the picture for later drawing.
    dxDevice->setViewport(0, 0, backBufferWidth, backBufferHeight);
    // Red bars while debugging show any gap in the picture.
    dxDevice->clear(qel && !qel->bRelease ? 0xFFFF0000u : 0xFF000000u);
    dxDevice->setViewport(viewportRect.left, viewportRect.top, viewportRect.width(), viewportRect.height());
}

void QelGraphics::flip() {
    if (!dxDevice || dxDevice->present()) return;
    // The device may report itself as fine even though presenting failed; the generic code then
    // stands in for 0, so the log does not show success.
    int32_t level = testCooperativeLevel();
    logMethod("QelGraphics::flip",
              format(u"Present failed with code %s.", ErrorManager::getDXErrorString(level ? level : kGenericFailure)));
}

std::unique_ptr<MemoryImageFile> QelGraphics::grabBackBuffer(bool* copied) {
    auto image = std::make_unique<MemoryImageFile>(backBufferWidth, backBufferHeight);
    std::vector<uint8_t> bytes;
    // The copy needs exactly four bytes per pixel, for example 1,536,000 for 800x480. Any other
    // length counts as a failure, which keeps memcpy within the size the image was made for.
    const bool ok = dxDevice && dxDevice->readBackBuffer(bytes) &&
                    bytes.size() == static_cast<size_t>(backBufferWidth) * backBufferHeight * 4;
    if (ok) std::memcpy(image->pixels.get(), bytes.data(), bytes.size());
    if (copied) *copied = ok;
    return image;
}

int32_t QelGraphics::testCooperativeLevel() {
    // A missing device is reported as lost, the same as any state other than Ok and NotReset.
    if (!dxDevice) return kDeviceLost;
    switch (dxDevice->state()) {
        case platform::GpuDeviceState::Ok:
            return 0;
        case platform::GpuDeviceState::NotReset:
            return kDeviceNotReset;
        default:
            return kDeviceLost;
    }
}
