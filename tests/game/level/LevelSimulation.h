#pragma once
// Whole levels run headless: a real level screen over a world map on the screen stack, a graphics device
// that draws nothing (the drawing and culling passes still run), the audio service on its silent output,
// high detail, a fixed seed and a frame of 1/60 s. Every frame can be played by a ScriptedPlayer; the run
// writes an event log (states, sounds, outcomes, counters and regular snapshots of the trains) and checks
// the level's invariants after every frame. The benchmark runs the same harness.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/QelAudio.h"
#include "game/LevelFixture.h"
#include "game/level/ScriptedPlayer.h"
#include "platform/RecordingGpuDevice.h"

class WorldManager;

namespace simtest {

constexpr double kFrameStep = 1.0 / 60.0;

// A device that answers like the recording one but keeps nothing of the calls a level makes while it runs
// (drawing, and the textures and vertex buffers made and dropped as things come and go), so that a run of many
// thousand frames stays small and the benchmark counts no allocation of the device's own.
class QuietGpuDevice : public platform::RecordingGpuDevice {
public:
    platform::GpuTexture createTexture(int32_t, int32_t) override { return textureCreateSucceeds ? ++handles : 0; }
    void destroyTexture(platform::GpuTexture) override {}
    platform::GpuVertexBuffer createVertexBuffer(int32_t) override { return ++handles; }
    void destroyVertexBuffer(platform::GpuVertexBuffer) override {}
    void setViewport(int32_t, int32_t, int32_t, int32_t) override {}
    void clear(uint32_t) override {}
    void setRenderState(const platform::GpuRenderState& state) override { renderState = state; }
    void setTransform(platform::GpuTransform, const float*) override {}
    void updateTexture(platform::GpuTexture, int32_t, int32_t, int32_t, int32_t, const uint8_t*, int32_t) override {}
    void bindTexture(platform::GpuTexture) override {}
    void writeVertexBuffer(platform::GpuVertexBuffer, const platform::GpuVertex*, int32_t) override {}
    void drawPrimitive(platform::GpuVertexBuffer, platform::GpuPrimitive, int32_t, int32_t) override { ++draws; }
    int64_t draws = 0;

private:
    uint32_t handles = 0;  // the last texture or vertex buffer handed out
};

// What a run came to, read while the level screen still existed.
struct RunResult {
    bool closed = false;            // the level screen ran to its end and the world map deleted it
    int32_t frames = 0;
    std::vector<int32_t> states;    // the level flow's states in the order entered
    int32_t outcome = 0;            // the world map's outcome: 1 lost, 2 won
    int32_t livesLost = 0;
    int32_t levelsAdvanced = 0;
    float progressAtEnd = 0;        // when the level was won or lost
    int32_t trainsSentAtEnd = 0;
    int32_t trainsTotal = 0;
    int32_t setsLeftAtLoss = -1;    // train sets on the tracks when the loss began
    int32_t setsStoppedAtLoss = 0;  // of those, how many were sent to their lost state
    int32_t throws = 0;             // the scripted player's throws and claws
    int32_t claws = 0;
};

class LevelSimulation : public leveltest::LevelTest {
public:
    void SetUp() override;
    void TearDown() override;

    // Starts the level over a world map with the shared generator seeded; played by a ScriptedPlayer when
    // asked, idle otherwise.
    void begin(int32_t levelNumber, uint32_t seed, bool played);
    // Starts the level over a world map from saved-game bytes read into a fresh level screen, continued as
    // the world map's play button continues it; false (nothing started) when the bytes do not load.
    bool resume(int32_t levelNumber, uint32_t seed, const std::vector<uint8_t>& bytes, bool played);
    // One frame: the player's input, the stack's tick, the drawing pass, the observations and invariants.
    void step();
    // The parts of a step, in order: the player's input (and closing a screen that covers the level), the
    // game's own frame (the stack's tick and the drawing pass), then the observations and invariants.
    void prepareFrame();
    void runFrame();
    void observe();
    // Frames until the level screen has closed, at most the limit; true when it closed.
    bool runToEnd(int32_t maxFrames);
    // Closes every screen; the world map deletes a level screen it keeps.
    void finish();

    // The invariants of the level in play; empty when they hold, else the first broken one.
    std::string checkInvariants();
    // The event log's lines so far.
    const std::vector<std::string>& log() const { return events; }

    GameController* controller = nullptr;  // null once the world map deleted it
    WorldManager* map = nullptr;
    std::unique_ptr<ScriptedPlayer> player;
    PlayerPace pace;  // of the player of the next begin or resume
    RunResult result;
    std::string firstViolation;  // the first invariant broken in the run, with its frame
    int32_t frameNumber = 0;
    QuietGpuDevice* device = nullptr;  // owned by the graphics service

private:
    void prepareRun(int32_t levelNumber, uint32_t seed);
    void applyInput(const PlayerInput& input);
    void dismissCoveringScreen();
    void noteStateEntered(int32_t state);
    void noteCounters();
    void snapshot();
    void addEvent(const std::string& line);
    std::string checkItemHolders();
    std::string checkDepthOrder();
    std::string checkBudgets();
    static void onFlowSound(const std::u16string& name);
    static void onFieldSound(std::u16string_view name, int32_t semitones);

    std::vector<std::string> events;
    std::unique_ptr<QelAudio> audio;
    std::vector<int32_t> counters;
    int32_t lastState = -1;
    int32_t coveredFrames = 0;
    int32_t highestState = 0;
    int32_t startLives = 0;
    int32_t startLevel = 0;
    static inline LevelSimulation* active = nullptr;
};

}  // namespace simtest
