#include "game/level/ScriptedPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/media/Camera.h"
#include "frontend/app/Global.h"
#include "game/cargo/Cargo.h"
#include "game/cargo/CargoSlot.h"
#include "game/cargo/Chain.h"
#include "game/cargo/Launcher.h"
#include "game/level/GameController.h"
#include "game/level/LevelBase.h"
#include "game/track/Car.h"
#include "game/track/Track.h"
#include "game/track/Train.h"

namespace simtest {

namespace {

// Slots this close to the view's edge count as out of sight.
constexpr float kViewMargin = 24.0f;
// Slots on trains faster than this (units per second) are left until they slow down.
constexpr float kFastestTarget = 250.0f;
// A flying item passing this close to an empty slot (times the level's scale) may land there.
constexpr float kBlockingDistance = 32.0f;
// Frames the player waits for a clear line before trying anyway.
constexpr int32_t kHesitationFrames = 30;
// An item that no slot in view wants is thrown away after this many frames.
constexpr int32_t kPatienceFrames = 150;

float distance(const Vector3& a, const Vector3& b) {
    return vec3Distance(a, b);
}

}  // namespace

PlayerInput ScriptedPlayer::decide() {
    PlayerInput input;
    input.pointer = pointer;
    if (screen.state != GameController::STATE_PLAYING || waitFrames-- > 0) return input;
    const Launcher& launcher = *screen.launcher;
    if (launcher.state == Launcher::STATE_IDLE) return input;
    if (claw(input)) return input;
    const Cargo* loaded = launcher.getLoadedItem();
    if (launcher.state != Launcher::STATE_READY || !loaded) return input;
    if (throwAtClearLine(input, *loaded)) return input;
    // No clear line anywhere for a while: the most wanted slot from where the launcher stands, as a player
    // would try; an item no slot wants goes where it hits nothing.
    const std::vector<CargoSlot*> slots = throwCandidates(*loaded);
    if (++stuckFrames <= (slots.empty() ? kPatienceFrames : kHesitationFrames)) return input;
    press(input, slots.empty() ? emptyDirection() : leadForThrow(*slots.front(), launcher.position), 0);
    ++(slots.empty() ? throwsAway : throws);
    return input;
}

bool ScriptedPlayer::claw(PlayerInput& input) {
    const Chain& chain = *screen.launcher->pChain;
    if (chain.state != Chain::STATE_REST || chain.pItem) return false;
    CargoSlot* wrong = clawTarget();
    if (!wrong) return false;
    pointer = input.pointer = leadForClaw(*wrong) + miss();
    input.button = 1;
    waitFrames = pace.framesAfterPress;  // the wait for a clear line for the loaded item goes on
    ++claws;
    return true;
}

bool ScriptedPlayer::throwAtClearLine(PlayerInput& input, const Cargo& item) {
    const Launcher& launcher = *screen.launcher;
    const std::vector<Vector3>& points = screen.level->launchPoints;
    const size_t count = std::max<size_t>(points.size(), 1);
    for (CargoSlot* target : throwCandidates(item)) {
        // From where the launcher stands first, then from the other launch points in turn.
        for (size_t k = 0; k < count; ++k) {
            const size_t index = (size_t(std::max(launcher.launchPointIndex, 0)) + k) % count;
            const Vector3 from = points.empty() ? launcher.position : points[index];
            const Vector3 aim = leadForThrow(*target, from);
            if (!clearLine(item, *target, from, aim)) continue;
            if (k == 0) {
                press(input, aim, 0);
                ++throws;
                return true;
            }
            // The launcher moves on one launch point per key press, and not while the claw is out.
            input.nextLaunchPoint = launcher.pChain->state == Chain::STATE_REST;
            stuckFrames = 0;
            waitFrames = pace.framesAfterKey;
            return true;
        }
    }
    return false;
}

void ScriptedPlayer::press(PlayerInput& input, const Vector3& at, int32_t button) {
    pointer = input.pointer = at + miss();
    input.button = button;
    stuckFrames = 0;
    waitFrames = pace.framesAfterPress;
}

Vector3 ScriptedPlayer::miss() {
    if (pace.aimError <= 0) return Vector3();
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float angle = unit(misses) * 6.2831853f;
    // The square root spreads the misses evenly over the disc.
    const float length = pace.aimError * std::sqrt(unit(misses));
    return Vector3(std::cos(angle) * length, std::sin(angle) * length, 0);
}

bool ScriptedPlayer::reachable(const CargoSlot& slot) const {
    if (slot.bHidden || !slot.getTrack() || !slot.pCar || slot.pCar->hidden || !slot.pCar->train) return false;
    // A train still running in is too fast to aim at.
    if (std::fabs(slot.pCar->train->body.velocity.x) > kFastestTarget) return false;
    const ViewRect view = screen.worldLayer->camera->getViewRect(0);
    const Vector3& at = slot.boundsCentre;
    return at.x > view.left + kViewMargin && at.x < view.right - kViewMargin &&
           at.y > std::min(view.top, view.bottom) + kViewMargin && at.y < std::max(view.top, view.bottom) - kViewMargin;
}

CargoSlot* ScriptedPlayer::clawTarget() const {
    for (CargoStatsSlot* open : screen.cargoStats.openSlots) {
        auto* slot = dynamic_cast<CargoSlot*>(open);
        if (slot && slot->pItem && !slot->isMatched() && slot->pItem->state == Cargo::kDocked && reachable(*slot))
            return slot;
    }
    return nullptr;
}

std::vector<CargoSlot*> ScriptedPlayer::throwCandidates(const Cargo& item) const {
    std::vector<CargoSlot*> slots;
    for (CargoStatsSlot* open : screen.cargoStats.openSlots) {
        auto* slot = dynamic_cast<CargoSlot*>(open);
        if (!slot || !reachable(*slot)) continue;
        if (item.type == CargoKind::kFireball || (!slot->pItem && item.matches(slot->wantedKind)))
            slots.push_back(slot);
    }
    std::stable_sort(slots.begin(), slots.end(), [](const CargoSlot* a, const CargoSlot* b) {
        return a->getTrack()->tunnelLambda - a->trackPos < b->getTrack()->tunnelLambda - b->trackPos;
    });
    auto* named = dynamic_cast<CargoSlot*>(screen.cargoStats.findSlotFor(item));
    if (const auto it = std::find(slots.begin(), slots.end(), named); it != slots.end()) std::rotate(slots.begin(), it, it + 1);
    return slots;
}

bool ScriptedPlayer::clearLine(const Cargo& item, const CargoSlot& target, const Vector3& from, const Vector3& aim) const {
    if (item.type == CargoKind::kFireball) return true;  // it fills what it meets and flies on
    const float scale = screen.level ? screen.level->scale : 1.0f;
    const float reach = kBlockingDistance * scale;
    const Vector3 line = aim - from;
    const float length = std::sqrt(line.x * line.x + line.y * line.y);
    if (length <= 0) return true;
    const Vector3 dir = line * (1.0f / length);
    for (CargoStatsSlot* open : screen.cargoStats.openSlots) {
        auto* slot = dynamic_cast<CargoSlot*>(open);
        if (!slot || slot == &target || slot->bHidden || (slot->pItem && !slot->pItem->bBonus)) continue;
        if (item.matches(slot->wantedKind)) continue;  // taking it there is as good
        const Vector3 d = slot->boundsCentre - from;
        const float along = d.x * dir.x + d.y * dir.y;
        // Slots right by the target are the target's neighbours, not in the way.
        if (along < 0 || along > length - reach) continue;
        if (std::fabs(d.x * dir.y - d.y * dir.x) < reach) return false;
    }
    return true;
}

Vector3 ScriptedPlayer::ahead(const CargoSlot& slot, float seconds) const {
    const Track* track = slot.getTrack();
    const float speed = slot.pCar->train->body.velocity.x;
    Vector3 now, later;
    track->path.pointAtDistance(slot.trackPos, now, nullptr, nullptr);
    track->path.pointAtDistance(slot.trackPos + speed * seconds, later, nullptr, nullptr);
    return slot.boundsCentre + (later - now);
}

Vector3 ScriptedPlayer::leadForThrow(const CargoSlot& slot, const Vector3& from) const {
    const Launcher& launcher = *screen.launcher;
    const float scale = screen.level ? screen.level->scale : 1.0f;
    const float speed =
        (launcher.speedShotTime > 0 ? Launcher::kSpeedShotThrowSpeed : Launcher::kThrowSpeed) * scale;
    Vector3 aim = slot.boundsCentre;
    // A few rounds of: how long the flight to the aim point takes, and where the slot is by then.
    for (int i = 0; i < 3; ++i) aim = ahead(slot, distance(from, aim) / speed);
    return aim;
}

Vector3 ScriptedPlayer::leadForClaw(const CargoSlot& slot) const {
    const Launcher& launcher = *screen.launcher;
    const Chain& chain = *launcher.pChain;
    const ViewRect view = screen.worldLayer->camera->getViewRect(0);
    Vector3 aim = slot.boundsCentre;
    for (int i = 0; i < 3; ++i) {
        // The head leaves at the speed that stops it at the screen's edge under the chain's pull.
        const float angle = std::atan2(aim.y - launcher.position.y, aim.x - launcher.position.x);
        const Vector3 edge = Global::rayToRectEdge(launcher.position.x, launcher.position.y, launcher.position.z,
                                                   angle, view.left, view.top, view.right, view.bottom);
        const float reach = distance(launcher.position, edge) - chain.restDistance;
        const float along = std::max(distance(launcher.position, aim) - chain.restDistance, 0.0f);
        const float v0 = std::sqrt(std::max(2 * -Chain::kPull * reach, 0.0f));
        const float disc = v0 * v0 + 2 * Chain::kPull * along;
        const float seconds = disc > 0 ? (v0 - std::sqrt(disc)) / -Chain::kPull : reach > 0 ? v0 / -Chain::kPull : 0;
        aim = ahead(slot, seconds);
    }
    return aim;
}

Vector3 ScriptedPlayer::emptyDirection() const {
    const Vector3 from = screen.launcher->position;
    Vector3 best = from + Vector3(0, 200, 0);
    float bestClearance = -1;
    for (int i = 0; i < 16; ++i) {
        const float angle = float(i) * 3.14159265f / 8;
        const Vector3 dir{std::cos(angle), std::sin(angle), 0};
        float clearance = 1e9f;
        for (CargoStatsSlot* open : screen.cargoStats.openSlots) {
            auto* slot = dynamic_cast<CargoSlot*>(open);
            if (!slot) continue;
            const Vector3 d = slot->boundsCentre - from;
            const float along = d.x * dir.x + d.y * dir.y;
            const float across = along > 0 ? std::fabs(d.x * dir.y - d.y * dir.x) : distance(slot->boundsCentre, from);
            clearance = std::min(clearance, across);
        }
        if (clearance > bestClearance) {
            bestClearance = clearance;
            best = from + dir * 200.0f;
        }
    }
    return best;
}

}  // namespace simtest
