#pragma once
// The engine main object: owns every engine service, holds the engine-wide flags and counters and the
// global list of live engine objects. Reached from everywhere through `qel`.
#include <array>
#include <cstdint>
#include <string>

#include "engine/foundation/objects/ClassInfo.h"
#include "engine/foundation/objects/ObjectListLink.h"
#include "engine/foundation/time/QelTimer.h"

class Logger;
class MemoryIniFile;
class ErrorManager;
class QelInput;
class QelGraphics;
class QelAudio;
class QelNetwork;
class FileManager;
class ResourceManager;
class TimeKeeper;
class Console;
class FontGDI;
class PointerTracker;
class Language;
class Context;
class QelBase;
namespace platform {
class Window;
}

// Engine modes; they change one step at a time.
enum QelMode : int32_t { FROZEN = 1, PAUSED = 2, MODE_OK = 3 };

class Qel {
public:
    // Sets every member to its start value and makes this object the engine (`qel`). The services are
    // created by the engine's start-up; until then their pointers are null. Only one Qel may exist.
    Qel();
    // Builds the whole engine for the program's window (which may be null): log, system report, error
    // service, clock, file manager, both settings files, resources, the upper services through `qelHooks`
    // and the frame timer. A missing edition settings file or key is fatal.
    explicit Qel(platform::Window* window);
    static ClassInfo& classInfo;
    virtual const ClassInfo* getClass() const { return &classInfo; }
    // Saves the settings, destroys the services that still exist in the logged fourteen-step order, reports
    // the objects still alive while debugging is unlocked, closes the log and clears `qel`.
    virtual ~Qel();
    Qel(const Qel&) = delete;
    Qel& operator=(const Qel&) = delete;

    // Writes the graphics settings and `defaultLanguage` into the user settings store and saves it to its
    // file; nothing happens while no store exists.
    void saveSettings();
    // One engine frame with the root screen (may be null): the engine-mode step, then the ticks, drawing,
    // presenting and frame pacing as the mode allows.
    void frame(QelBase* root);
    // Walks the engine mode to target one step at a time, announcing every step to the audio, graphics and
    // input services and then to every object of the global list; ignored during shutdown.
    void changeQELmode(int32_t target);
    // The engine's frame step in seconds: the time between the last two ends of the frame timer's wait
    // (five times that with F11 held, a tenth with F10, while debugging is unlocked).
    double getFrameDelta();
    // Writes the report of the operating system, the memory and the process tree into the log and sets
    // `osName`.
    void dumpSystemInfo();

    platform::Window* hWindowHandle = nullptr;  // the program's window

    // Services, each null until created and after destroyed.
    Logger* pLogger = nullptr;
    MemoryIniFile* pUserSettings = nullptr;
    ErrorManager* pErrorManager = nullptr;
    QelInput* pQelInput = nullptr;
    QelGraphics* pQelGraphics = nullptr;
    QelAudio* pQelAudio = nullptr;
    QelNetwork* pQelNetwork = nullptr;
    FileManager* pFileManager = nullptr;
    ResourceManager* pResourceManager = nullptr;
    TimeKeeper* pTimeKeeper = nullptr;
    Console* pConsole = nullptr;
    QelTimer frameTimer;
    FontGDI* pDebugFont = nullptr;
    PointerTracker* pPointerTracker = nullptr;
    Language* pLanguage = nullptr;

    bool bRelease = true;                  // debugging locked
    int32_t debugLevel = 0;                // debug overlay and debug-drawing bits
    std::u16string osName = u"<unknown>";  // set by the system report
    int32_t defaultLanguage = 0;           // -2 detect, -1 ask the player, else a language index
    bool bTickWhilePaused = false;         // the game keeps ticking while paused
    double maxFrameStep = 0.05;            // upper limit of a screen's time step, seconds
    double frameRate = 0.0;                // frames per second of the last ticking frame
    bool bShuttingDown = false;            // teardown or the fatal path started; mode changes ignored
    int32_t singleLanguage = 0;
    std::u16string languageMask;
    bool bHoliday = false;
    int32_t ditherDepth = 0;
    int32_t hq2x = 0;
    // Signs the local high-score entries; an integrity tag, not a secret. Never logged.
    uint32_t highScoreSigningKey = 0;
    // The game's web server: its base address with the scheme ("https://host" or "http://host:port"), and
    // the key that signs score uploads (the server holds the same).
    std::u16string onlineServerUrl;
    std::u16string websiteUrl;  // the maker's website, which the main menu links to
    uint32_t scoreUploadKey = 0;
    bool bEnableDelayedLoad = false;
    bool bWindowActive = true;
    bool bFreezeRequested = false;  // served at the end of the frame
    int64_t frameCounter = 0;       // ticking frames so far; 64 bits never wrap
    int32_t screenScaling = 1;

    // Work counted during one frame, zeroed at the start of every frame.
    int32_t statRenderablesVisited = 0;
    int32_t statRenderablesDrawn = 0;
    int32_t statVerticesDrawn = 0;
    int32_t statTexturesBound = 0;
    int32_t statTexturePixels = 0;
    int32_t statCollisionTests = 0;
    int32_t statVertexBufferWrites = 0;
    int32_t statUpdateVisuals = 0;
    int32_t statTransforms = 0;

    static constexpr int STAT_RING_SIZE = 512;
    std::array<std::array<int32_t, STAT_RING_SIZE>, 5> statRings{};

    ObjectListLink objectList;  // every live engine object, in creation order
    double previousFrameTime = 0.0;
    double totalWorkTime = 0.0;
    Context* currentContext = nullptr;  // the screen being ticked or drawn
    int32_t qelMode = MODE_OK;

    // Time marks of the latest frames (engine clock, seconds), for the debug overlay.
    struct FrameMarks {
        double tickStart = 0.0, workStart = 0.0, afterScreens = 0.0, afterConsole = 0.0, afterDrawing = 0.0;
        double beforePresent = 0.0, afterPresent = 0.0, afterWait = 0.0, overlayTime = 0.0;
    };
    FrameMarks marks;
    double unthrottledRate = 0.0;  // frames per second the work alone would allow

private:
    bool modeStep();
    void tickServices(QelBase* root);
    void measureFrame();
    void readEditionSettings();
    void readUserSettings();
    void destroyServices();
    void reportLeaks();
};

// The engine main object; null while no engine exists.
extern Qel* qel;
