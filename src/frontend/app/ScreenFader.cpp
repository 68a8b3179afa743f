/*
 * Steps a fade amount towards its target and draws it as black triangle strips around the centre
 * of the screen. Rendering turns the amount into an iris radius and a rotation, then fills one
 * vertex buffer up to twice: first with a blended soft edge when high detail is on, then with the
 * opaque ring outside it. Both passes use the same wobble and angles, so they meet along one wavy
 * outline.
 */
#include "frontend/app/ScreenFader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/foundation/maths/Matrix4.h"
#include "engine/media/GraphicsAccess.h"
#include "engine/media/QelGraphics.h"
#include "engine/media/VertexBuffer.h"
#include "engine/media/VirtualSize.h"

namespace {

constexpr int kSteps = 128;       // vertex pairs around the circle
constexpr float kSoftEdge = 32;   // depth of the soft edge and the margin beyond the corners
constexpr float kPi = 3.1415927f;

// The wobbled radius factor of pair i: six waves around the circle.
float wobble(int i) {
    // Ranges from 1.0 to 1.6. One wave spans 128/6, about 21.3 pairs, so pair 128 falls on the
    // same phase as pair 0 and the outline closes.
    return 1.3f + 0.3f * std::sin(2 * kPi * float(i) / (128.0f / 6.0f));
}

float pairAngle(int i, float amount) {
    return 2 * kPi * float(i) / float(kSteps) - 4 * amount;
}

Vertex point(float angle, float radius, UColor colour) {
    return {std::cos(angle) * radius, std::sin(angle) * radius, 0, colour, 0, 0};
}

// Draws a strip of 258 vertices untextured, coloured by its vertices.
void drawStrip(VertexBuffer& strip) {
    strip.write();
    QelGraphics* graphics = currentGraphics();
    if (!graphics) return;
    platform::GpuRenderState& state = graphics->renderState;
    const platform::GpuRenderState saved = state;
    state.colorOp = platform::GpuTextureOp::SelectArg1;
    state.colorArg1 = platform::GpuTextureArg::Diffuse;
    state.alphaOp = platform::GpuTextureOp::SelectArg1;
    state.alphaArg1 = platform::GpuTextureArg::Diffuse;
    strip.draw(nullptr, PRIMITIVE_TRIANGLESTRIP, 0, -1);
    state = saved;
    applyRenderState();
}

}  // namespace

void ScreenFader::tick(double, double dt) {
    const float step = float(dt);
    // Clamping lands exactly on target, which is why render can compare amount with 0 directly.
    if (target > amount)
        amount = std::min(amount + step, target);
    else if (amount > target)
        amount = std::max(amount - step, target);
}

float ScreenFader::outerRadius() {
    const VirtualSize size = currentVirtualSize();
    // A 640 by 480 screen gives halves of 320 and 240, a corner distance of 400 and a radius of
    // 432.
    const float halfWidth = float(int32_t(size.width) / 2);
    const float halfHeight = float(int32_t(size.height) / 2);
    return std::sqrt(halfWidth * halfWidth + halfHeight * halfHeight) + kSoftEdge;
}

float ScreenFader::irisRadius(float amount) {
    const float outer = outerRadius();
    return vec3Interpolate(Vector3(outer, 0, 0), Vector3(), amount, 4).x;
}

void ScreenFader::render() {
    if (amount == 0) return;
    QelGraphics* graphics = currentGraphics();
    if (!graphics) return;
    Matrix4 identity;
    matrixIdentity(identity);
    setDeviceTransform(platform::GpuTransform::World, identity);
    const float outer = outerRadius();
    const float iris = irisRadius(amount);
    // A negative radius would throw the points across the centre, so an iris of 20 gives 0 here,
    // not -12.
    const float soft = std::max(0.0f, iris - kSoftEdge);
    VertexBuffer strip(2 * (kSteps + 1));
    if (graphics->bHighDetail) {
        // The soft edge: opaque at the iris, fading out 32 units further in.
        for (int i = 0; i <= kSteps; ++i) {
            const int k = i % kSteps;
            const float a = pairAngle(k, amount);
            strip.vertices[2 * i] = point(a, iris * wobble(k), 0xFF000000u);
            strip.vertices[2 * i + 1] = point(a, soft * wobble(k), 0x00000000u);
        }
        drawStrip(strip);
    }
    for (int i = 0; i <= kSteps; ++i) {
        const float a = pairAngle(i, amount);
        strip.vertices[2 * i] = point(a, outer, 0xFF000000u);
        strip.vertices[2 * i + 1] = point(a, iris * wobble(i), 0xFF000000u);
    }
    // The solid ring needs no blending; it is drawn opaque.
    const bool blending = graphics->renderState.alphaBlend;
    // drawStrip restores the state it found, this flag included, so blending has to be put back
    // separately afterwards.
    graphics->renderState.alphaBlend = false;
    drawStrip(strip);
    graphics->renderState.alphaBlend = blending;
    applyRenderState();
}
