/*
 * Replaces the camera made by Context's constructor with a BlendCamera, on which the unchecked
 * cast in blendCamera() depends.
 */
#include "engine/media/ContextBlender.h"

#include "engine/foundation/objects/EngineClasses.h"
#include "engine/media/BlendCamera.h"

ClassInfo& ContextBlender::classInfo = engineClass(EngineClass::ContextBlender);

ContextBlender::ContextBlender() {
    delete camera;
    camera = new BlendCamera();
}

BlendCamera* ContextBlender::blendCamera() const {
    return static_cast<BlendCamera*>(camera);
}
