#pragma once
// The engine main object: owns every engine service, holds the engine-wide flags and counters and the
// global list of live engine objects. Reached from everywhere through `qel`.
#include <array>
#include <cstdint>
#include <string>

#include "engine/foundation/ClassInfo.h"
#include "engine/foundation/ObjectListLink.h"
#include "engine/foundation/QelTimer.h"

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

// Engine modes; they change one step at a time.
enum QelMode : int32_t { FROZEN = 1, PAUSED = 2, MODE_OK = 3 };

class Qel {
public:
    // Sets every member to its start value and makes this object the engine (`qel`). The services are
    // created by the engine's start-up; until then their pointers are null. Only one Qel may exist.
    Qel();
    static ClassInfo& classInfo;
    virtual const ClassInfo* getClass() const { return &classInfo; }
    // Destroys the services that still exist, releases the global object list and clears `qel`.
    virtual ~Qel();
    Qel(const Qel&) = delete;
    Qel& operator=(const Qel&) = delete;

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
    bool bEnableDelayedLoad = false;
    bool bWindowActive = true;
    bool bFreezeRequested = false;  // served at the end of the frame
    int32_t frameCounter = 0;       // ticking frames so far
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
};

// The engine main object; null while no engine exists.
extern Qel* qel;
