#pragma once
// The screen class under every menu-like screen. Besides its children it keeps a navigation list of weak
// links to the items that the arrow keys and pad directions move the pointer between (an item may live
// anywhere in the object tree and go at any time); the select key becomes a tap at the pointer, so items
// handle mouse, touch and keys through one path. It also owns the program-wide navigation mode and the
// two reading-direction values every menu constructor refreshes from the current language.
#include <cstdint>

#include "engine/foundation/objects/QelBase.h"
#include "engine/media/Context.h"

class MenuNavLink;
class QelInput;
class Renderable;

class ContextMenu : public Context {
public:
    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    enum NavigationDirection : int32_t { NAV_UP = 0, NAV_DOWN = 1, NAV_LEFT = 2, NAV_RIGHT = 3, NAV_NEAREST = 4 };
    enum NavigationMode : int32_t { NAVIGATION_POINTER = 1, NAVIGATION_KEYS = 2 };

    // The layout defaults, key navigation on, an empty navigation list; refreshes the reading direction.
    ContextMenu();
    // The navigation links go first (never the items), then the screen.
    ~ContextMenu() override;

    // The class record's factory: a menu with the defaults.
    static void* create();
    // Installs that factory in the class record; the application object does so before it finalises the
    // class registry.
    static void installFactory();

    // Appends the item as this menu's last child (the menu owns it from then on) and registers it for
    // navigation with pNavigationOwner, or with this menu when that is null. The second argument is unused.
    void addItem(Renderable* item, int32_t unused = 0);
    // Registers an item that lives elsewhere in the tree; returns the new link, owned by the menu.
    MenuNavLink* addNavigationLink(Renderable* item);

    // Changes the program-wide navigation mode, logging it and noting the frame; nothing when unchanged.
    static void setMenuNavigationMode(int32_t mode);
    // The best navigation point from `from` in the direction (pointer coordinates), or `from` itself when
    // no point qualifies. Links whose item is gone are dropped on the way.
    Vector3 findNavigationTarget(const Vector3& from, int32_t direction);
    // 256 cos(angle) / distance towards `to` in the direction; -1 under 4 units; 256 / max(1, distance)
    // for the nearest point.
    static float navigationScore(const Vector3& from, const Vector3& to, int32_t direction);

    // A world point of the screen as pointer coordinates (x from the left edge, y from the bottom).
    static Vector3 worldToPointer(const Context* screen, const Vector3& world);
    // Pointer coordinates as a world point of the screen.
    static Vector3 pointerToWorld(const Context* screen, const Vector3& pointer);

    // The children first, then key and pad navigation; the pointer's motion returns to pointer mode.
    void tickContents(double time, double dt) override;
    // The children; with debugging unlocked also the navigation points.
    void renderContents() override;
    // Forgets a held select key; places the pointer for touch or key navigation.
    void onActivate(bool first) override;
    // Keeps where the pointer was, for a later activation in key mode.
    void onDeactivate(bool closing) override;
    // Touch input returns the navigation to pointer mode.
    void onInputModeChange() override;

    int32_t itemSpacing = 50;
    int32_t marginY = 40;
    int32_t marginX = 40;
    int32_t layoutHalfWidth = 0;   // W/2 + itemSpacing/2 - marginX
    int32_t layoutHalfHeight = 0;  // H/2 - marginY; screens put their corner buttons at -layoutHalfHeight
    bool bKeyboardNavigation = true;
    ContextMenu* pNavigationOwner = nullptr;  // not owned; null: this menu takes its items' links
    QelBase navigationLinks;                  // its children are the MenuNavLinks, in registration order
    Vector3 savedPointerPosition;             // pointer coordinates; the middle of the top edge at first
    bool bSelectPressed = false;              // the select key went down while this menu was on top

    // Program-wide values.
    static inline int32_t navigationMode = NAVIGATION_POINTER;
    static inline int32_t navigationModeFrame = -1;   // frame of the last change
    static inline int32_t captionLocationBefore = 4;  // 4 for left-to-right reading, 6 for right-to-left
    static inline float xDirection = 1.0f;            // -1 for right-to-left reading

private:
    // The keys and pads of one frame, then the pointer moves and the select key taps.
    void handleNavigationKeys(QelInput& input);
    // Visits every navigation point of every listed, visible item; dead links are dropped on the way.
    template <typename Visit>
    void forEachNavigationPoint(Visit visit);
    void drawNavigationPoints();
};
