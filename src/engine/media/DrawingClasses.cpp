/*
 * Gives the class record of each drawing type listed here a createObject function for that type,
 * so an instance can be made from the record without naming the C++ class.
 */
#include "engine/media/DrawingClasses.h"

#include "engine/media/Camera.h"
#include "engine/media/Context.h"
#include "engine/media/ContextBlender.h"
#include "engine/media/Quad.h"
#include "engine/media/Renderable.h"
#include "engine/media/Skin.h"
#include "engine/media/VertexBuffer.h"

void installDrawingFactories() {
    Camera::classInfo.setFactory(&createObject<Camera>);
    Context::classInfo.setFactory(&createObject<Context>);
    ContextBlender::classInfo.setFactory(&createObject<ContextBlender>);
    Skin::classInfo.setFactory(&createObject<Skin>);
    Quad::classInfo.setFactory(&createObject<Quad>);
    Renderable::classInfo.setFactory(&createObject<Renderable>);
    VertexBuffer::classInfo.setFactory(&createObject<VertexBuffer>);
}
