#pragma once
// The capability record of the graphics device, in the layout and flag values the device report names
// (the engine's long-standing names for them). The OpenGL driver has no such record: it is put together
// from what the device offers (fixed-function drawing, one texture stage, no shaders) and the driver's
// largest texture size.
#include <cstdint>

#include "platform/GpuDevice.h"

struct DeviceCaps {
    uint32_t DeviceType = 0;
    uint32_t AdapterOrdinal = 0;
    uint32_t Caps = 0;
    uint32_t Caps2 = 0;
    uint32_t PresentationIntervals = 0;
    uint32_t CursorCaps = 0;
    uint32_t DevCaps = 0;
    uint32_t PrimitiveMiscCaps = 0;
    uint32_t RasterCaps = 0;
    uint32_t ZCmpCaps = 0;
    uint32_t SrcBlendCaps = 0;
    uint32_t DestBlendCaps = 0;
    uint32_t AlphaCmpCaps = 0;
    uint32_t ShadeCaps = 0;
    uint32_t TextureCaps = 0;
    uint32_t TextureFilterCaps = 0;
    uint32_t CubeTextureFilterCaps = 0;
    uint32_t VolumeTextureFilterCaps = 0;
    uint32_t TextureAddressCaps = 0;
    uint32_t VolumeTextureAddressCaps = 0;
    uint32_t LineCaps = 0;
    uint32_t MaxTextureWidth = 0;
    uint32_t MaxTextureHeight = 0;
    uint32_t MaxVolumeExtent = 0;
    uint32_t MaxTextureRepeat = 0;
    uint32_t MaxTextureAspectRatio = 0;
    uint32_t MaxAnisotropy = 0;
    float MaxVertexW = 0;
    float GuardBandLeft = 0;
    float GuardBandTop = 0;
    float GuardBandRight = 0;
    float GuardBandBottom = 0;
    float ExtentsAdjust = 0;
    uint32_t StencilCaps = 0;
    uint32_t FVFCaps = 0;
    uint32_t TextureOpCaps = 0;
    uint32_t MaxTextureBlendStages = 0;
    uint32_t MaxSimultaneousTextures = 0;
    uint32_t VertexProcessingCaps = 0;
    uint32_t MaxActiveLights = 0;
    uint32_t MaxUserClipPlanes = 0;
    uint32_t MaxVertexBlendMatrices = 0;
    uint32_t MaxVertexBlendMatrixIndex = 0;
    float MaxPointSize = 0;
    uint32_t MaxPrimitiveCount = 0;
    uint32_t MaxVertexIndex = 0;
    uint32_t MaxStreams = 0;
    uint32_t MaxStreamStride = 0;
    uint32_t VertexShaderVersion = 0;
    uint32_t MaxVertexShaderConst = 0;
    uint32_t PixelShaderVersion = 0;
    float PixelShader1xMaxValue = 0;

    // The record for the device that the driver describes.
    static DeviceCaps fromAdapter(const platform::GpuAdapterInfo& adapter);
};

// Device types and the flag the engine tests before choosing vertex processing.
constexpr uint32_t kDevTypeHal = 1;
constexpr uint32_t kDevTypeRef = 2;
constexpr uint32_t kDevTypeSw = 3;
constexpr uint32_t kDevCapsHwTransformAndLight = 0x00010000u;
