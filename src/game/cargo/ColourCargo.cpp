/*
 * Builds a colour item whose kind number serves as both its type and its frame.
 */
#include "game/cargo/ColourCargo.h"

#include "engine/foundation/text/TextUtils.h"

ColourCargo::ColourCargo(int32_t kind) {
    type = kind;
    setSkin(format(u"cargo:%d", kind));
}
