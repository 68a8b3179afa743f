#pragma once
// The engine's graphics device owner: reads the graphics settings, opens the device, lists the display
// modes, chooses the back buffer and the picture rectangle the 800 x 480 virtual screen is fitted into,
// styles and places the window, and logs what it learns about the adapter.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/foundation/objects/ClassInfo.h"
#include "engine/foundation/objects/GroupNode.h"
#include "engine/media/DeviceCaps.h"
#include "engine/media/IntRect.h"
#include "platform/GpuDevice.h"

class Context;
class MemoryImageFile;

// Pixel format codes the graphics device reports and names.
enum D3DFormat : int32_t {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_R3G3B2 = 27,
    D3DFMT_A8 = 28,
    D3DFMT_A8R3G3B2 = 29,
    D3DFMT_X4R4G4B4 = 30,
    D3DFMT_A2B10G10R10 = 31,
};

class QelGraphics {
public:
    // Builds the graphics service on the device (null: no device could be made, which is fatal). Reads the
    // settings, lists the modes, creates the device and shows the window; any failure is fatal.
    explicit QelGraphics(std::unique_ptr<platform::GpuDevice> device);
    static ClassInfo& classInfo;
    virtual const ClassInfo* getClass() const { return &classInfo; }
    // Returns the display to a window when full screen, then releases the device.
    virtual ~QelGraphics();
    // Engine-mode steps need nothing from the graphics service.
    virtual void onQELmodeChange(int32_t, int32_t) {}
    QelGraphics(const QelGraphics&) = delete;
    QelGraphics& operator=(const QelGraphics&) = delete;

    // Writes the settings the player may change into the user settings store.
    void saveSettings();
    // Window style, placement and showing for the current mode.
    void updateWindowStyle();

    // Adds a display size to the sorted mode list unless it is there already.
    void addVideoMode(int32_t width, int32_t height);
    // Turns a request into the mode, back buffer and picture rectangle actually used (members).
    void calcClosestMatchParameters(bool fullScreen, int32_t width, int32_t height);
    // Runs the closest match for the requested mode and fills the presentation parameters from it.
    platform::GpuPresentParams& makePresentParameters(platform::GpuPresentParams& params);
    // Re-applies the presentation (after a reset of the device when asked); false only when a reset failed.
    bool restorePresentation(bool reset);
    // Takes the player's display options; a change that needs a new back buffer freezes the engine first.
    void changePresentationParameters(int32_t width, int32_t height, bool fullScreen, bool allowLetterbox,
                                      bool bilinearFilter, bool useVSync);
    // The identity gamma ramp, in full-screen mode only; a display that refuses it is no error.
    void resetGammaRamp();

    // The fixed-function render state everything is drawn under.
    void setGlobalRenderState();
    // Paints the whole back buffer (the bars) and confines the rest of the frame to the picture.
    void clearLetterbox();
    // Shows the back buffer; a failure is logged only.
    void flip();
    // A copy of the back buffer, owned by the caller; its pixels stay as made (zero) when the copy fails,
    // which copied (when given) tells.
    std::unique_ptr<MemoryImageFile> grabBackBuffer(bool* copied = nullptr);
    // Writes the back buffer to path as TGA, BMP or JPEG (quality 60) by the path's extension; for TGA the
    // context (may be null) is drawn again white on black to give the alpha channel, then once more as it
    // was. Nothing is written without a device, for another extension, or when the copy fails.
    void saveScreenshot(Context* context, std::u16string path);
    // Sets each pixel's alpha to the coverage pixel's red byte and divides its colour by that coverage.
    static void applyCoverage(MemoryImageFile& image, const MemoryImageFile& coverage);
    // The device's state as a result code: 0, or the lost and not-reset codes the frame loop knows.
    int32_t testCooperativeLevel();

    // Logs the adapter's identity.
    void dumpAdapterInfo();
    // Logs the capability record, one or two lines per member.
    void dumpDeviceCaps();
    // The format's symbolic name, or "unknown(<value>)".
    static std::u16string D3DFORMAT2string(int32_t format);
    // Bits per pixel of a back-buffer format; 0 (and a log line) for any other format.
    static int32_t D3DFORMAT2bits(int32_t format);

    float presentationScale[3] = {0, 0, 0};
    float texelAlignment[3] = {0, 0, 0};
    bool bFullScreen = false;
    bool bBilinearFilter = false;
    bool bUseVSync = false;
    bool bEnableFontCache = false;
    bool bUseHardwareTL = false;
    bool bSimulate256x256TextureHW = false;
    int32_t virtualWidth = 0;
    int32_t virtualHeight = 0;
    int32_t videoModeWidth = 0;
    int32_t videoModeHeight = 0;
    int32_t viewportWidth = 0;
    int32_t viewportHeight = 0;
    int32_t backBufferBits = 0;
    float virtualAspect = 0;
    float viewportAspect = 0;
    bool bAlphaPass = false;
    bool bHighDetail = false;
    GroupNode videoModes;  // VideoMode children, sorted; not in the engine's object tree
    IntRect viewportRect;
    platform::GpuDevice* dxDevice = nullptr;  // the created device; null before creation and after release
    bool bAllowLetterbox = false;
    int32_t backBufferWidth = 0;
    int32_t backBufferHeight = 0;
    platform::GpuDisplayMode desktopMode;
    platform::GpuScreenRect workArea;
    std::unique_ptr<platform::GpuDevice> dxD3D;  // owns the device
    DeviceCaps deviceCaps;
    int32_t backBufferFormat = 0;
    platform::GpuAdapterInfo adapterInfo;  // what the driver said of itself
    // The render state last applied; drawing code changes its fields and applies it again.
    platform::GpuRenderState renderState;

    // The smallest stored video mode used as it stands; smaller ones are raised to it.
    static constexpr int32_t kMinVideoModeWidth = 320;
    static constexpr int32_t kMinVideoModeHeight = 240;

    // Releases the device without a word (the fatal path, and destruction).
    void releaseDevice();

private:
    void readSettings();
    void collectVideoModes();
    void readDesktop();
    void clampStoredVideoMode();
    void createDevice();
    void installDisplaySteps(bool install);
    bool findFormat(int32_t& format);
    void fitWindow(int32_t width, int32_t& w, int32_t& h);
    void placePicture(int32_t w, int32_t h);
};
