#include "frontend/menus/ContextMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/BasicLinkIterator.h"
#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/Camera.h"
#include "engine/media/FloatRect.h"
#include "engine/media/QelInput.h"
#include "engine/media/Renderable.h"
#include "engine/media/VirtualSize.h"
#include "frontend/menus/MenuNavLink.h"
#include "frontend/menus/Navigable.h"
#include "language/Language.h"

ClassInfo& ContextMenu::classInfo = engineClass(EngineClass::ContextMenu);

namespace {

// The keys and pad inputs of one navigation direction: a keyboard scan code and the direction of pads 0
// and 1.
struct DirectionKeys {
    int32_t direction;
    int32_t key;
    int32_t pad0;
    int32_t pad1;
    Vector3 vector;
};

// In the order in which several directions of one frame are searched: the last one found decides.
constexpr DirectionKeys kDirections[] = {
    {ContextMenu::NAV_UP, 200, 256, 304, {0, 1, 0}},
    {ContextMenu::NAV_DOWN, 208, 257, 305, {0, -1, 0}},
    {ContextMenu::NAV_LEFT, 203, 258, 306, {-1, 0, 0}},
    {ContextMenu::NAV_RIGHT, 205, 259, 307, {1, 0, 0}},
};

// Return, and button 0 of pads 0 and 1.
constexpr int32_t kSelectKeys[] = {28, 272, 320};
// Button 1 of pads 0 and 1.
constexpr int32_t kBackKeys[] = {273, 321};

constexpr Vector3 kNoPoint(-1, -1, -1);

bool isDown(const QelInput& input, int32_t code, bool previous) {
    const auto& state = previous ? input.keyStatePrev : input.keyState;
    return (state[size_t(code)] & 0x80) != 0;
}

template <size_t N>
bool anyPressed(const QelInput& input, const int32_t (&codes)[N]) {
    return std::any_of(std::begin(codes), std::end(codes), [&](int32_t code) { return input.isKeyPressed(code); });
}

template <size_t N>
bool anyReleased(const QelInput& input, const int32_t (&codes)[N]) {
    return std::any_of(std::begin(codes), std::end(codes),
                       [&](int32_t code) { return !isDown(input, code, false) && isDown(input, code, true); });
}

float dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace

ContextMenu::ContextMenu() {
    const VirtualSize size = currentVirtualSize();
    layoutHalfWidth = int32_t(size.width) / 2 + itemSpacing / 2 - marginX;
    layoutHalfHeight = int32_t(size.height) / 2 - marginY;
    savedPointerPosition = Vector3(size.width / 2, size.height, 0);
    const bool rightToLeft = qel && qel->pLanguage && qel->pLanguage->bRTL == 1;
    captionLocationBefore = rightToLeft ? 6 : 4;
    xDirection = rightToLeft ? -1.0f : 1.0f;
}

ContextMenu::~ContextMenu() {
    navigationLinks.destroyChildren();
}

void* ContextMenu::create() {
    return new ContextMenu();
}

void ContextMenu::installFactory() {
    classInfo.setFactory(&ContextMenu::create);
}

void ContextMenu::addItem(Renderable* item, int32_t) {
    appendChild(item);
    (pNavigationOwner ? pNavigationOwner : this)->addNavigationLink(item);
}

MenuNavLink* ContextMenu::addNavigationLink(Renderable* item) {
    auto* link = new MenuNavLink(item);
    navigationLinks.appendChild(link);
    return link;
}

void ContextMenu::setMenuNavigationMode(int32_t mode) {
    if (mode == navigationMode) return;
    logMethod("ContextMenu::setMenuNavigationMode", format(u"Setting menu navigation mode to %d", mode));
    navigationMode = mode;
    navigationModeFrame = qel ? int32_t(qel->frameCounter) : 0;
}

float ContextMenu::navigationScore(const Vector3& from, const Vector3& to, int32_t direction) {
    const Vector3 d = to - from;
    const float distance = vec3Length(d);
    if (direction == NAV_NEAREST) return 256.0f / std::max(1.0f, distance);
    // Points this close are where the pointer already is.
    if (distance < 4.0f) return -1.0f;
    return 256.0f * dot(d * (1.0f / distance), kDirections[direction].vector) / distance;
}

template <typename Visit>
void ContextMenu::forEachNavigationPoint(Visit visit) {
    for (BasicLinkIterator it(&navigationLinks, BasicLinkIterator::DESTROY_DEAD); !it.isDone(); it.next()) {
        auto* link = static_cast<MenuNavLink*>(it.current());
        QelBase* target = link->link.target;
        if (!target) {
            // The item is gone: the walk destroys the link once it has passed it.
            link->dead = true;
            continue;
        }
        auto* item = dynamic_cast<Renderable*>(target);
        auto* navigable = dynamic_cast<Navigable*>(target);
        if (!item || !navigable || item->hidden) continue;
        for (int32_t index = 0;; ++index) {
            Vector3 point;
            navigable->getNavigationPoint(point, index);
            if (point == kNoPoint) break;
            visit(point);
        }
    }
}

Vector3 ContextMenu::findNavigationTarget(const Vector3& from, int32_t direction) {
    const VirtualSize size = currentVirtualSize();
    bool found = false;
    Vector3 best = kNoPoint;
    forEachNavigationPoint([&](const Vector3& point) {
        // The left and top edges belong to the screen, the right and bottom edges do not.
        if (!(point.x >= 0 && point.x < size.width && point.y > 0 && point.y <= size.height)) return;
        const float score = navigationScore(from, point, direction);
        if (score <= 0) return;
        // Only a strictly better score replaces the best point, so ties keep the earlier one.
        if (!found || score > navigationScore(from, best, direction)) {
            best = point;
            found = true;
        }
    });
    return found ? best : from;
}

Vector3 ContextMenu::worldToPointer(const Context* screen, const Vector3& world) {
    const Camera& camera = *screen->camera;
    const ViewRect view = camera.getViewRect(camera.target.z);
    const float s = (world.z - camera.position.z) / (currentVirtualSize().width / 2);
    return {(world.x - view.left) / s, (world.y - view.bottom) / s, world.z};
}

Vector3 ContextMenu::pointerToWorld(const Context* screen, const Vector3& pointer) {
    const Camera& camera = *screen->camera;
    const ViewRect view = camera.getViewRect(camera.target.z);
    const float s = (pointer.z - camera.position.z) / (currentVirtualSize().width / 2);
    return {pointer.x * s + view.left, pointer.y * s + view.bottom, pointer.z};
}

void ContextMenu::tickContents(double time, double dt) {
    // The items see hover and clicks before the navigation below moves the pointer.
    Context::tickContents(time, dt);
    QelInput* input = qel ? qel->pQelInput : nullptr;
    if (!input) return;
    // After a change of mode the keys rest for the rest of that frame and the whole next one.
    if (bKeyboardNavigation && navigationModeFrame < qel->frameCounter - 1) handleNavigationKeys(*input);
    const Vector3 motion = input->pointerMotion;
    if (navigationMode == NAVIGATION_KEYS && dot(motion, motion) > 4.0f) setMenuNavigationMode(NAVIGATION_POINTER);
}

void ContextMenu::handleNavigationKeys(QelInput& input) {
    if (anyPressed(input, kBackKeys) && escapeCloses && !confirmOnEscape) closeRequested = true;
    if (anyPressed(input, kSelectKeys)) bSelectPressed = true;
    const bool selectReleased = anyReleased(input, kSelectKeys);
    bool moved = false;
    const Vector3 from = input.pointerPos;
    Vector3 target = from;
    for (const DirectionKeys& keys : kDirections) {
        if (!input.isKeyPressed(keys.key) && !input.isKeyPressed(keys.pad0) && !input.isKeyPressed(keys.pad1)) continue;
        // Every search starts from the pointer and replaces the target, found or not.
        target = findNavigationTarget(from, keys.direction);
        moved = true;
    }
    if (!moved && !selectReleased) return;
    setMenuNavigationMode(NAVIGATION_KEYS);
    input.setInputMode(QelInput::MOUSE);
    input.setMousePosition(target.x, target.y, target.z);
    // Only a select key that went down on this menu taps: one held over from another screen does not.
    if (selectReleased && bSelectPressed) input.simulateTap();
}

void ContextMenu::renderContents() {
    Context::renderContents();
    if (qel && !qel->bRelease) drawNavigationPoints();
}

void ContextMenu::drawNavigationPoints() {
    // In key mode the marks blink five times a second.
    const bool lit = navigationMode == NAVIGATION_KEYS && (int64_t(time * 5) % 2) == 1;
    const UColor colour(lit ? 0xFFFF00FFu : 0xFF000000u);
    forEachNavigationPoint([&](const Vector3& point) {
        const Vector3 world = pointerToWorld(this, point);
        FloatRect{world.x - 5, world.y + 5, world.x + 5, world.y - 5}.drawOutline(colour);
    });
}

void ContextMenu::onActivate(bool first) {
    Context::onActivate(first);
    bSelectPressed = false;
    QelInput* input = qel ? qel->pQelInput : nullptr;
    if (!input) return;
    if (navigationMode == NAVIGATION_POINTER) {
        // A finger is not on the screen: the pointer waits at the middle of the top edge.
        if (input->inputMode == QelInput::TOUCH) {
            const Vector3 top = worldToPointer(this, Vector3(0, currentVirtualSize().height / 2, 0));
            input->setMousePosition(top.x, top.y, top.z);
        }
        return;
    }
    input->setMousePosition(savedPointerPosition.x, savedPointerPosition.y, savedPointerPosition.z);
    updatePointer();
    const Vector3 target = findNavigationTarget(input->pointerPos, NAV_NEAREST);
    input->setInputMode(QelInput::MOUSE);
    input->setMousePosition(target.x, target.y, target.z);
}

void ContextMenu::onDeactivate(bool closing) {
    Context::onDeactivate(closing);
    savedPointerPosition = worldToPointer(this, pointerPosition);
}

void ContextMenu::onInputModeChange() {
    Context::onInputModeChange();
    if (qel && qel->pQelInput && qel->pQelInput->inputMode == QelInput::TOUCH)
        setMenuNavigationMode(NAVIGATION_POINTER);
}
