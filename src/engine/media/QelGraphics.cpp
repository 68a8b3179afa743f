// The graphics service's construction, settings, window styling and teardown.
#include "engine/media/QelGraphics.h"

#include <algorithm>
#include <array>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/core/SystemUtils.h"
#include "engine/foundation/files/MemoryIniFile.h"
#include "engine/foundation/objects/EngineClasses.h"
#include "engine/media/MemoryImageFile.h"
#include "engine/media/VideoMode.h"

ClassInfo& QelGraphics::classInfo = engineClass(EngineClass::QelGraphics);

namespace {

constexpr const char* kConstruct = "QelGraphics::QelGraphics";
// The fatal texts of a machine whose graphics cannot draw the game: the device draws through OpenGL into
// framebuffer objects, which OpenGL 3.0 has and older versions offer as ARB_framebuffer_object.
constexpr const char16_t* kNoGraphicsSystem =
    u"Could not start OpenGL graphics. Make sure you have a graphics driver with OpenGL 3.0 (or OpenGL with "
    u"ARB_framebuffer_object) installed.";
constexpr const char16_t* kNoOpenGLDriver =
    u"Cannot find a graphics driver with OpenGL 3.0 (or OpenGL with ARB_framebuffer_object) for your primary "
    u"display device.";
// The result code of a device call that failed for a reason the driver does not name.
constexpr int32_t kGenericFailure = static_cast<int32_t>(0x80004005u);
// The formats searched for display modes, best first.
constexpr std::array<int32_t, 4> kModeFormats{D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5};

// The failed-assertion form with a result text as its message.
[[noreturn]] void failedStatement(const char* method, const std::u16string& message, const char16_t* statement,
                                  int line) {
    ErrorManager::fatalExit(format(u"Error: %s\n Statement: %s\n Function: %s()\n File: %s\n Line: %d", message,
                                   std::u16string(statement), utf8ToWString(method),
                                   extractFileName(utf8ToWString(__FILE__)), line));
}

MemoryIniFile& settings() {
    return *qel->pUserSettings;
}

// Display steps of the fatal path; they act on whichever graphics service exists.
void crashScreenshot(const std::u16string& path) {
    if (qel && qel->pQelGraphics) qel->pQelGraphics->saveScreenshot(nullptr, path);
}

void leaveFullScreen() {
    if (!qel || !qel->pQelGraphics || !qel->pQelGraphics->dxDevice) return;
    QelGraphics& graphics = *qel->pQelGraphics;
    if (graphics.bFullScreen) {
        graphics.bFullScreen = false;
        graphics.restorePresentation(true);
    }
}

void releaseDeviceStep() {
    if (qel && qel->pQelGraphics) qel->pQelGraphics->releaseDevice();
}

}  // namespace

QelGraphics::QelGraphics(std::unique_ptr<platform::GpuDevice> device) {
    logMethod(kConstruct, u"Starting...");
    virtualWidth = 800;
    virtualHeight = 480;
    readSettings();
    if (hasCommandLineParameter(u"-safe")) {
        videoModeWidth = 800;
        videoModeHeight = 600;
        bFullScreen = false;
    }
    virtualAspect = static_cast<float>(virtualHeight) / static_cast<float>(virtualWidth);
    dxD3D = std::move(device);
    if (!dxD3D) QEL_FATAL(kConstruct, kNoGraphicsSystem);
    if (!dxD3D->openAdapter(adapterInfo)) QEL_FATAL(kConstruct, kNoOpenGLDriver);
    deviceCaps = DeviceCaps::fromAdapter(adapterInfo);
    dumpAdapterInfo();
    dumpDeviceCaps();
    collectVideoModes();
    bool hardwareTL = bUseHardwareTL && (deviceCaps.DevCaps & kDevCapsHwTransformAndLight) != 0;
    logMethod(kConstruct, hardwareTL ? u"Using hardware T&L." : u"Hardware T&L is not available (or disabled).");
    readDesktop();
    // Under OpenGL the driver transforms vertices itself; the choice above is only reported.
    createDevice();
    resetGammaRamp();
    restorePresentation(false);
    logMethod(kConstruct, u"Started.");
}

QelGraphics::~QelGraphics() {
    if (bFullScreen && dxDevice) {
        bFullScreen = false;
        restorePresentation(true);
    }
    releaseDevice();
    videoModes.deleteChildren();
}

void QelGraphics::releaseDevice() {
    installDisplaySteps(false);
    dxDevice = nullptr;
    dxD3D.reset();
}

void QelGraphics::installDisplaySteps(bool install) {
    ErrorManager::displaySteps.saveCrashScreenshot = install ? crashScreenshot : nullptr;
    ErrorManager::displaySteps.leaveFullScreen = install ? leaveFullScreen : nullptr;
    ErrorManager::displaySteps.releaseDevice = install ? releaseDeviceStep : nullptr;
}

namespace {

// One setting: its key, how it is stored, its default and the member it fills.
struct BoolSetting {
    const char16_t* key;
    bool defaultValue;
    bool QelGraphics::*member;
};

constexpr std::array<BoolSetting, 7> kBoolSettings{{
    {u"bFullScreen", true, &QelGraphics::bFullScreen},
    {u"bBilinearFilter", true, &QelGraphics::bBilinearFilter},
    {u"bUseHardwareTL", true, &QelGraphics::bUseHardwareTL},
    {u"bUseVSync", false, &QelGraphics::bUseVSync},
    {u"bEnableFontCache", true, &QelGraphics::bEnableFontCache},
    {u"bSimulate256x256TextureHW", true, &QelGraphics::bSimulate256x256TextureHW},
    {u"bAllowLetterbox", true, &QelGraphics::bAllowLetterbox},
}};

constexpr std::array<const char16_t*, 3> kTexelKeys{u"texelAlignment.x", u"texelAlignment.y", u"texelAlignment.z"};
constexpr std::array<float, 3> kTexelDefaults{0.5f, -0.5f, 0.0f};

}  // namespace

// Each key: the default first, written to the store when the key is missing, then read back.
void QelGraphics::readSettings() {
    const std::u16string section = classInfo.getName();
    MemoryIniFile& ini = settings();
    auto readInt = [&](const char16_t* key, int32_t& member) {
        member = -1;
        if (!ini.hasKey(section, key)) ini.setInt(section, key, member);
        member = ini.getInt(section, key);
    };
    readInt(u"videoModeWidth", videoModeWidth);
    readInt(u"videoModeHeight", videoModeHeight);
    for (size_t i = 0; i < kTexelKeys.size(); ++i) {
        texelAlignment[i] = kTexelDefaults[i];
        if (!ini.hasKey(section, kTexelKeys[i])) ini.setDouble(section, kTexelKeys[i], texelAlignment[i]);
        texelAlignment[i] = static_cast<float>(ini.getDouble(section, kTexelKeys[i]));
    }
    for (const BoolSetting& setting : kBoolSettings) {
        this->*setting.member = setting.defaultValue;
        if (!ini.hasKey(section, setting.key)) ini.setBool(section, setting.key, setting.defaultValue);
        this->*setting.member = ini.getBool(section, setting.key);
    }
}

void QelGraphics::saveSettings() {
    const std::u16string section = classInfo.getName();
    MemoryIniFile& ini = settings();
    ini.setInt(section, u"videoModeWidth", videoModeWidth);
    ini.setInt(section, u"videoModeHeight", videoModeHeight);
    ini.setBool(section, u"bFullScreen", bFullScreen);
    ini.setBool(section, u"bBilinearFilter", bBilinearFilter);
    ini.setBool(section, u"bUseVSync", bUseVSync);
    ini.setBool(section, u"bAllowLetterbox", bAllowLetterbox);
    for (size_t i = 0; i < kTexelKeys.size(); ++i) ini.setDouble(section, kTexelKeys[i], texelAlignment[i]);
}

void QelGraphics::collectVideoModes() {
    logMethod(kConstruct, u"Supported adapter modes:");
    for (int32_t modeFormat : kModeFormats) {
        for (const platform::GpuDisplayMode& mode : dxD3D->displayModes(modeFormat)) {
            logMethod(kConstruct, format(u" %dx%d %s @ %d Hz.", mode.width, mode.height, D3DFORMAT2string(modeFormat),
                                         mode.refreshRate));
            addVideoMode(mode.width, mode.height);
        }
    }
    if (qel && !qel->bRelease) {
        addVideoMode(320, 240);
        addVideoMode(480, 360);
    }
    logMethod(kConstruct, u"Sorted adapter modes:");
    for (BasicLink* node = videoModes.firstChild; node; node = node->next)
        logMethod(kConstruct, format(u" %s", static_cast<VideoMode*>(node)->toString()));
}

void QelGraphics::readDesktop() {
    platform::GpuDisplayMode mode;
    if (!dxD3D->desktopMode(mode))
        failedStatement(kConstruct, ErrorManager::getDXErrorString(kGenericFailure),
                        u"dxD3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktopMode)", __LINE__);
    logMethod(kConstruct, format(u"Desktop resolution is %dx%d %s @ %d Hz.", mode.width, mode.height,
                                 D3DFORMAT2string(mode.format), mode.refreshRate));
    desktopMode = {mode.width, mode.height, 0, mode.format};
    if (videoModeWidth < 0) videoModeWidth = desktopMode.width;
    if (videoModeHeight < 0) videoModeHeight = desktopMode.height;
    clampStoredVideoMode();
    if (!dxD3D->workArea(workArea)) workArea = {0, 0, desktopMode.width, desktopMode.height};
}

// A stored size below any usable window (a damaged or hand-edited file says 1x1) or beyond the desktop
// would fail the device at every start; the corrected size goes back into the settings.
void QelGraphics::clampStoredVideoMode() {
    const int32_t width = std::clamp(videoModeWidth, kMinVideoModeWidth, std::max(desktopMode.width, kMinVideoModeWidth));
    const int32_t height =
        std::clamp(videoModeHeight, kMinVideoModeHeight, std::max(desktopMode.height, kMinVideoModeHeight));
    if (width == videoModeWidth && height == videoModeHeight) return;
    logMethod(kConstruct, format(u"Stored video mode %dx%d is out of range, using %dx%d.", videoModeWidth,
                                 videoModeHeight, width, height));
    videoModeWidth = width;
    videoModeHeight = height;
    settings().setInt(classInfo.getName(), u"videoModeWidth", width);
    settings().setInt(classInfo.getName(), u"videoModeHeight", height);
}

void QelGraphics::createDevice() {
    platform::GpuPresentParams params;
    makePresentParameters(params);
    if (!dxD3D->create(params))
        failedStatement(kConstruct, ErrorManager::getDXErrorString(kGenericFailure),
                        u"dxD3D->CreateDevice( D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, qel->hWindowHandle, bAllowTL ? "
                        u"D3DCREATE_HARDWARE_VERTEXPROCESSING : D3DCREATE_SOFTWARE_VERTEXPROCESSING, &d3dpp, "
                        u"&dxDevice)",
                        __LINE__);
    dxDevice = dxD3D.get();
    installDisplaySteps(true);
    logMethod(kConstruct,
              format(u"Available texture memory: %lu", static_cast<unsigned long>(adapterInfo.availableTextureMemory)));
}

// The window's client area gets the back buffer's size: over the whole display when full screen, else
// centred in the work area. The window system adds the frame around the client area.
void QelGraphics::updateWindowStyle() {
    platform::GpuWindowPlacement placement;
    placement.fullScreen = bFullScreen;
    placement.clientWidth = backBufferWidth;
    placement.clientHeight = backBufferHeight;
    if (!bFullScreen) {
        placement.x = workArea.left + (workArea.right - workArea.left - backBufferWidth) / 2;
        placement.y = workArea.top + (workArea.bottom - workArea.top - backBufferHeight) / 2;
    }
    dxD3D->placeWindow(placement);
}
