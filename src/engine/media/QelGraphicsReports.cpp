// What the graphics service writes to the log about the adapter: its identity, its capability record, and
// the names and bit counts of pixel formats.
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/Qel.h"
#include "engine/media/DeviceCaps.h"
#include "engine/media/QelGraphics.h"

namespace {

// One named constant of the Direct3D headers. The name points at a string literal, so a Flag owns
// nothing and can be copied freely.
struct Flag {
    const char16_t* name;
    uint32_t value;
};
using FlagList = std::vector<Flag>;

// The flag names each capability member lists, with their values, in the report's order.
const FlagList kDevTypes{
    {u"D3DDEVTYPE_HAL", kDevTypeHal}, {u"D3DDEVTYPE_REF", kDevTypeRef}, {u"D3DDEVTYPE_SW", kDevTypeSw}};
// A bit that is set in the value but has no entry in its list is not mentioned in the log at all;
// this holds for each flag list here.
const FlagList kCaps{{u"D3DCAPS_READ_SCANLINE", 0x00020000u}};
const FlagList kCaps2{{u"D3DCAPS2_CANCALIBRATEGAMMA", 0x00100000u}, {u"D3DCAPS2_FULLSCREENGAMMA", 0x00020000u}};
// These are single bits, not a count of intervals: three is 4 and four is 8. The value 0x80000001
// therefore reads as IMMEDIATE and ONE.
const FlagList kIntervals{{u"D3DPRESENT_INTERVAL_IMMEDIATE", 0x80000000u},
                          {u"D3DPRESENT_INTERVAL_ONE", 1},
                          {u"D3DPRESENT_INTERVAL_TWO", 2},
                          {u"D3DPRESENT_INTERVAL_THREE", 4},
                          {u"D3DPRESENT_INTERVAL_FOUR", 8}};
const FlagList kCursor{{u"D3DCURSORCAPS_COLOR", 1}, {u"D3DCURSORCAPS_LOWRES", 2}};
// The order of the entries is the order of the names in the log line. It is alphabetical by name,
// not by bit, so a new flag can go in anywhere without changing the test made on it.
const FlagList kDevCaps{{u"D3DDEVCAPS_CANBLTSYSTONONLOCAL", 0x00020000u},
                        {u"D3DDEVCAPS_CANRENDERAFTERFLIP", 0x00000800u},
                        {u"D3DDEVCAPS_DRAWPRIMTLVERTEX", 0x00000400u},
                        {u"D3DDEVCAPS_EXECUTESYSTEMMEMORY", 0x00000010u},
                        {u"D3DDEVCAPS_EXECUTEVIDEOMEMORY", 0x00000020u},
                        {u"D3DDEVCAPS_HWRASTERIZATION", 0x00080000u},
                        {u"D3DDEVCAPS_HWTRANSFORMANDLIGHT", kDevCapsHwTransformAndLight},
                        {u"D3DDEVCAPS_NPATCHES", 0x01000000u},
                        {u"D3DDEVCAPS_PUREDEVICE", 0x00100000u},
                        {u"D3DDEVCAPS_QUINTICRTPATCHES", 0x00200000u},
                        {u"D3DDEVCAPS_RTPATCHES", 0x00400000u},
                        {u"D3DDEVCAPS_RTPATCHHANDLEZERO", 0x00800000u},
                        {u"D3DDEVCAPS_SEPARATETEXTUREMEMORIES", 0x00004000u},
                        {u"D3DDEVCAPS_TEXTURENONLOCALVIDMEM", 0x00001000u},
                        {u"D3DDEVCAPS_TEXTURESYSTEMMEMORY", 0x00000100u},
                        {u"D3DDEVCAPS_TEXTUREVIDEOMEMORY", 0x00000200u},
                        {u"D3DDEVCAPS_TLVERTEXSYSTEMMEMORY", 0x00000040u},
                        {u"D3DDEVCAPS_TLVERTEXVIDEOMEMORY", 0x00000080u}};
const FlagList kMisc{{u"D3DPMISCCAPS_BLENDOP", 0x800},     {u"D3DPMISCCAPS_CLIPPLANESCALEDPOINTS", 0x100},
                     {u"D3DPMISCCAPS_CLIPTLVERTS", 0x200}, {u"D3DPMISCCAPS_COLORWRITEENABLE", 0x80},
                     {u"D3DPMISCCAPS_CULLCCW", 0x40},      {u"D3DPMISCCAPS_CULLCW", 0x20},
                     {u"D3DPMISCCAPS_CULLNONE", 0x10},     {u"D3DPMISCCAPS_MASKZ", 0x2},
                     {u"D3DPMISCCAPS_TSSARGTEMP", 0x400}};
const FlagList kRaster{{u"D3DPRASTERCAPS_ANISOTROPY", 0x20000},   {u"D3DPRASTERCAPS_COLORPERSPECTIVE", 0x400000},
                       {u"D3DPRASTERCAPS_DITHER", 0x1},           {u"D3DPRASTERCAPS_FOGRANGE", 0x10000},
                       {u"D3DPRASTERCAPS_FOGTABLE", 0x100},       {u"D3DPRASTERCAPS_FOGVERTEX", 0x80},
                       {u"D3DPRASTERCAPS_MIPMAPLODBIAS", 0x2000}, {u"D3DPRASTERCAPS_WBUFFER", 0x40000},
                       {u"D3DPRASTERCAPS_WFOG", 0x100000},        {u"D3DPRASTERCAPS_ZBUFFERLESSHSR", 0x8000},
                       {u"D3DPRASTERCAPS_ZFOG", 0x200000},        {u"D3DPRASTERCAPS_ZTEST", 0x10}};
// Shared by the depth and the alpha comparison members. The eight entries together cover exactly
// 0xFF.
const FlagList kCmp{{u"D3DPCMPCAPS_ALWAYS", 0x80},  {u"D3DPCMPCAPS_EQUAL", 0x4},
                    {u"D3DPCMPCAPS_GREATER", 0x10}, {u"D3DPCMPCAPS_GREATEREQUAL", 0x40},
                    {u"D3DPCMPCAPS_LESS", 0x2},     {u"D3DPCMPCAPS_LESSEQUAL", 0x8},
                    {u"D3DPCMPCAPS_NEVER", 0x1},    {u"D3DPCMPCAPS_NOTEQUAL", 0x20}};
// Shared by the source and destination blend members, so a change here alters two lines of the
// report.
const FlagList kBlend{{u"D3DPBLENDCAPS_BOTHINVSRCALPHA", 0x1000},
                      {u"D3DPBLENDCAPS_BOTHSRCALPHA", 0x800},
                      {u"D3DPBLENDCAPS_DESTALPHA", 0x40},
                      {u"D3DPBLENDCAPS_DESTCOLOR", 0x100},
                      {u"D3DPBLENDCAPS_INVDESTALPHA", 0x80},
                      {u"D3DPBLENDCAPS_INVDESTCOLOR", 0x200},
                      {u"D3DPBLENDCAPS_INVSRCALPHA", 0x20},
                      {u"D3DPBLENDCAPS_INVSRCCOLOR", 0x8},
                      {u"D3DPBLENDCAPS_ONE", 0x2},
                      {u"D3DPBLENDCAPS_SRCALPHA", 0x10},
                      {u"D3DPBLENDCAPS_SRCALPHASAT", 0x400},
                      {u"D3DPBLENDCAPS_SRCCOLOR", 0x4},
                      {u"D3DPBLENDCAPS_ZERO", 0x1}};
const FlagList kShade{{u"D3DPSHADECAPS_ALPHAGOURAUDBLEND", 0x4000},
                      {u"D3DPSHADECAPS_COLORGOURAUDRGB", 0x8},
                      {u"D3DPSHADECAPS_FOGGOURAUD", 0x80000},
                      {u"D3DPSHADECAPS_SPECULARGOURAUDRGB", 0x200}};
// Some of these bits state a restriction rather than an ability: POW2 and SQUAREONLY limit the
// texture sizes a device accepts. When such a name appears on the "(unsupported)" line, the device
// lacks the limit, not a feature.
const FlagList kTexture{{u"D3DPTEXTURECAPS_ALPHA", 0x4},
                        {u"D3DPTEXTURECAPS_ALPHAPALETTE", 0x80},
                        {u"D3DPTEXTURECAPS_CUBEMAP", 0x800},
                        {u"D3DPTEXTURECAPS_CUBEMAP_POW2", 0x20000},
                        {u"D3DPTEXTURECAPS_MIPCUBEMAP", 0x10000},
                        {u"D3DPTEXTURECAPS_MIPMAP", 0x4000},
                        {u"D3DPTEXTURECAPS_MIPVOLUMEMAP", 0x8000},
                        {u"D3DPTEXTURECAPS_NONPOW2CONDITIONAL", 0x100},
                        {u"D3DPTEXTURECAPS_PERSPECTIVE", 0x1},
                        {u"D3DPTEXTURECAPS_POW2", 0x2},
                        {u"D3DPTEXTURECAPS_PROJECTED", 0x400},
                        {u"D3DPTEXTURECAPS_SQUAREONLY", 0x20},
                        {u"D3DPTEXTURECAPS_TEXREPEATNOTSCALEDBYSIZE", 0x40},
                        {u"D3DPTEXTURECAPS_VOLUMEMAP", 0x2000},
                        {u"D3DPTEXTURECAPS_VOLUMEMAP_POW2", 0x40000}};
// Shared by the plain, cube and volume texture filter members. The minifying, mip and magnifying
// filters sit in separate bytes of the value, from 0x100, 0x10000 and 0x01000000 upwards.
const FlagList kFilter{{u"D3DPTFILTERCAPS_MAGFANISOTROPIC", 0x04000000u},
                       {u"D3DPTFILTERCAPS_MAGFLINEAR", 0x02000000u},
                       {u"D3DPTFILTERCAPS_MAGFPOINT", 0x01000000u},
                       {u"D3DPTFILTERCAPS_MINFANISOTROPIC", 0x400},
                       {u"D3DPTFILTERCAPS_MINFLINEAR", 0x200},
                       {u"D3DPTFILTERCAPS_MINFPOINT", 0x100},
                       {u"D3DPTFILTERCAPS_MIPFLINEAR", 0x20000},
                       {u"D3DPTFILTERCAPS_MIPFPOINT", 0x10000}};
// Shared by the plain and the volume texture address members.
const FlagList kAddress{{u"D3DPTADDRESSCAPS_BORDER", 0x8},         {u"D3DPTADDRESSCAPS_CLAMP", 0x4},
                        {u"D3DPTADDRESSCAPS_INDEPENDENTUV", 0x10}, {u"D3DPTADDRESSCAPS_MIRROR", 0x2},
                        {u"D3DPTADDRESSCAPS_MIRRORONCE", 0x20},    {u"D3DPTADDRESSCAPS_WRAP", 0x1}};
const FlagList kLine{{u"D3DLINECAPS_ALPHACMP", 0x8},
                     {u"D3DLINECAPS_BLEND", 0x4},
                     {u"D3DLINECAPS_FOG", 0x10},
                     {u"D3DLINECAPS_TEXTURE", 0x1},
                     {u"D3DLINECAPS_ZTEST", 0x2}};
const FlagList kStencil{{u"D3DSTENCILCAPS_DECR", 0x80},   {u"D3DSTENCILCAPS_DECRSAT", 0x10},
                        {u"D3DSTENCILCAPS_INCR", 0x40},   {u"D3DSTENCILCAPS_INCRSAT", 0x8},
                        {u"D3DSTENCILCAPS_INVERT", 0x20}, {u"D3DSTENCILCAPS_KEEP", 0x1},
                        {u"D3DSTENCILCAPS_REPLACE", 0x4}, {u"D3DSTENCILCAPS_ZERO", 0x2}};
// Only the flags above the low word are named here. The low word of the same member holds a number
// and is reported by a LowWord entry of its own.
const FlagList kFvf{{u"D3DFVFCAPS_DONOTSTRIPELEMENTS", 0x80000}, {u"D3DFVFCAPS_PSIZE", 0x100000}};
const FlagList kTexOp{{u"D3DTEXOPCAPS_ADD", 0x40},
                      {u"D3DTEXOPCAPS_ADDSIGNED", 0x80},
                      {u"D3DTEXOPCAPS_ADDSIGNED2X", 0x100},
                      {u"D3DTEXOPCAPS_ADDSMOOTH", 0x400},
                      {u"D3DTEXOPCAPS_BLENDCURRENTALPHA", 0x8000},
                      {u"D3DTEXOPCAPS_BLENDDIFFUSEALPHA", 0x800},
                      {u"D3DTEXOPCAPS_BLENDFACTORALPHA", 0x2000},
                      {u"D3DTEXOPCAPS_BLENDTEXTUREALPHA", 0x1000},
                      {u"D3DTEXOPCAPS_BLENDTEXTUREALPHAPM", 0x4000},
                      {u"D3DTEXOPCAPS_BUMPENVMAP", 0x200000},
                      {u"D3DTEXOPCAPS_BUMPENVMAPLUMINANCE", 0x400000},
                      {u"D3DTEXOPCAPS_DISABLE", 0x1},
                      {u"D3DTEXOPCAPS_DOTPRODUCT3", 0x800000},
                      {u"D3DTEXOPCAPS_LERP", 0x2000000},
                      {u"D3DTEXOPCAPS_MODULATE", 0x8},
                      {u"D3DTEXOPCAPS_MODULATE2X", 0x10},
                      {u"D3DTEXOPCAPS_MODULATE4X", 0x20},
                      {u"D3DTEXOPCAPS_MODULATEALPHA_ADDCOLOR", 0x20000},
                      {u"D3DTEXOPCAPS_MODULATECOLOR_ADDALPHA", 0x40000},
                      {u"D3DTEXOPCAPS_MODULATEINVALPHA_ADDCOLOR", 0x80000},
                      {u"D3DTEXOPCAPS_MODULATEINVCOLOR_ADDALPHA", 0x100000},
                      {u"D3DTEXOPCAPS_MULTIPLYADD", 0x1000000},
                      {u"D3DTEXOPCAPS_PREMODULATE", 0x10000},
                      {u"D3DTEXOPCAPS_SELECTARG1", 0x2},
                      {u"D3DTEXOPCAPS_SELECTARG2", 0x4},
                      {u"D3DTEXOPCAPS_SUBTRACT", 0x200}};
const FlagList kVertexProcessing{
    {u"D3DVTXPCAPS_DIRECTIONALLIGHTS", 0x8}, {u"D3DVTXPCAPS_LOCALVIEWER", 0x20}, {u"D3DVTXPCAPS_MATERIALSOURCE7", 0x2},
    {u"D3DVTXPCAPS_POSITIONALLIGHTS", 0x10}, {u"D3DVTXPCAPS_TEXGEN", 0x1},       {u"D3DVTXPCAPS_TWEENING", 0x40}};

// Selects the low 16 bits of FVFCaps, where the count of texture coordinate sets is kept. With
// 0x00100001 the mask gives 1, whatever flags stand above it.
constexpr uint32_t kTexCoordCountMask = 0xFFFFu;

// One line (or two) of the capability report.
struct CapsEntry {
    // The kind decides which pointers below are set and how dumpDeviceCaps prints the value. Type
    // and Flags need whole and flags; Whole, LowWord and Version need whole alone; Real needs real
    // alone.
    enum Kind { Type, Flags, Whole, LowWord, Real, Version };
    Kind kind;
    const char16_t* name;
    // A pointer to a member rather than to a value, so the table can be built once without a
    // DeviceCaps object and applied to the graphics service's own record later. It is null for
    // Real entries.
    uint32_t DeviceCaps::*whole;
    // Null for each kind but Real; reading through it for another kind is undefined behaviour.
    float DeviceCaps::*real;
    // Not owned. logFlags dereferences it without a test, so it must be set for Type and Flags
    // entries.
    const FlagList* flags;
};

// Keeps the address of the list, not a copy. The list must outlive the entry, which is why the
// callers pass the namespace constants; a list built in the call itself would leave a dangling
// pointer.
CapsEntry flags(const char16_t* name, uint32_t DeviceCaps::*member, const FlagList& list) {
    return {CapsEntry::Flags, name, member, nullptr, &list};
}
CapsEntry whole(const char16_t* name, uint32_t DeviceCaps::*member) {
    return {CapsEntry::Whole, name, member, nullptr, nullptr};
}
// Leaves the integer member pointer null, so an entry made here must be printed by the Real case
// only.
CapsEntry real(const char16_t* name, float DeviceCaps::*member) {
    return {CapsEntry::Real, name, nullptr, member, nullptr};
}
// Differs from whole only in its kind, which makes the value print in hexadecimal: Direct3D packs
// the major and minor shader version into separate bytes, and these are unreadable as one decimal
// number.
CapsEntry version(const char16_t* name, uint32_t DeviceCaps::*member) {
    return {CapsEntry::Version, name, member, nullptr, nullptr};
}

// The table order is the line order of the report. The table is built on the first call and then
// shared; each entry points at the flag lists above, so those must stay unchanged and alive for as
// long as it is used.
const std::vector<CapsEntry>& capsEntries() {
    using C = DeviceCaps;
    // The entries not made by a helper are the two kinds that occur once: the device type, and the
    // low word of FVFCaps, which is listed a second time under a label that shows the mask.
    static const std::vector<CapsEntry> entries{
        {CapsEntry::Type, u"DeviceType", &C::DeviceType, nullptr, &kDevTypes},
        whole(u"AdapterOrdinal", &C::AdapterOrdinal),
        flags(u"Caps", &C::Caps, kCaps),
        flags(u"Caps2", &C::Caps2, kCaps2),
        flags(u"PresentationIntervals", &C::PresentationIntervals, kIntervals),
        flags(u"CursorCaps", &C::CursorCaps, kCursor),
        flags(u"DevCaps", &C::DevCaps, kDevCaps),
        flags(u"PrimitiveMiscCaps", &C::PrimitiveMiscCaps, kMisc),
        flags(u"RasterCaps", &C::RasterCaps, kRaster),
        flags(u"ZCmpCaps", &C::ZCmpCaps, kCmp),
        flags(u"SrcBlendCaps", &C::SrcBlendCaps, kBlend),
        flags(u"DestBlendCaps", &C::DestBlendCaps, kBlend),
        flags(u"AlphaCmpCaps", &C::AlphaCmpCaps, kCmp),
        flags(u"ShadeCaps", &C::ShadeCaps, kShade),
        flags(u"TextureCaps", &C::TextureCaps, kTexture),
        flags(u"TextureFilterCaps", &C::TextureFilterCaps, kFilter),
        flags(u"CubeTextureFilterCaps", &C::CubeTextureFilterCaps, kFilter),
        flags(u"VolumeTextureFilterCaps", &C::VolumeTextureFilterCaps, kFilter),
        flags(u"TextureAddressCaps", &C::TextureAddressCaps, kAddress),
        flags(u"VolumeTextureAddressCaps", &C::VolumeTextureAddressCaps, kAddress),
        flags(u"LineCaps", &C::LineCaps, kLine),
        whole(u"MaxTextureWidth", &C::MaxTextureWidth),
        whole(u"MaxTextureHeight", &C::MaxTextureHeight),
        whole(u"MaxVolumeExtent", &C::MaxVolumeExtent),
        whole(u"MaxTextureRepeat", &C::MaxTextureRepeat),
        whole(u"MaxTextureAspectRatio", &C::MaxTextureAspectRatio),
        whole(u"MaxAnisotropy", &C::MaxAnisotropy),
        real(u"MaxVertexW", &C::MaxVertexW),
        real(u"GuardBandLeft", &C::GuardBandLeft),
        real(u"GuardBandTop", &C::GuardBandTop),
        real(u"GuardBandRight", &C::GuardBandRight),
        real(u"GuardBandBottom", &C::GuardBandBottom),
        real(u"ExtentsAdjust", &C::ExtentsAdjust),
        flags(u"StencilCaps", &C::StencilCaps, kStencil),
        flags(u"FVFCaps", &C::FVFCaps, kFvf),
        {CapsEntry::LowWord, u"FVFCaps & D3DFVFCAPS_TEXCOORDCOUNTMASK", &C::FVFCaps, nullptr, nullptr},
        flags(u"TextureOpCaps", &C::TextureOpCaps, kTexOp),
        whole(u"MaxTextureBlendStages", &C::MaxTextureBlendStages),
        whole(u"MaxSimultaneousTextures", &C::MaxSimultaneousTextures),
        flags(u"VertexProcessingCaps", &C::VertexProcessingCaps, kVertexProcessing),
        whole(u"MaxActiveLights", &C::MaxActiveLights),
        whole(u"MaxUserClipPlanes", &C::MaxUserClipPlanes),
        whole(u"MaxVertexBlendMatrices", &C::MaxVertexBlendMatrices),
        whole(u"MaxVertexBlendMatrixIndex", &C::MaxVertexBlendMatrixIndex),
        real(u"MaxPointSize", &C::MaxPointSize),
        whole(u"MaxPrimitiveCount", &C::MaxPrimitiveCount),
        whole(u"MaxVertexIndex", &C::MaxVertexIndex),
        whole(u"MaxStreams", &C::MaxStreams),
        whole(u"MaxStreamStride", &C::MaxStreamStride),
        version(u"VertexShaderVersion", &C::VertexShaderVersion),
        whole(u"MaxVertexShaderConst", &C::MaxVertexShaderConst),
        version(u"PixelShaderVersion", &C::PixelShaderVersion),
        real(u"PixelShader1xMaxValue", &C::PixelShader1xMaxValue),
    };
    return entries;
}

// Writes a line without the method name that logMethod takes. When the engine object or its logger
// does not exist, the line is dropped silently, so a report can be asked for at any time.
template <typename... Args>
void logPlain(std::u16string_view fmt, const Args&... args) {
    if (qel && qel->pLogger) qel->pLogger->log(fmt, args...);
}

// Sorts the names of the entry's list into those present in the value and those absent, then
// writes one line for each group. The entry must be of kind Type or Flags.
void logFlags(const CapsEntry& entry, uint32_t value) {
    std::u16string set, unset;
    for (const Flag& flag : *entry.flags) {
        // A device type is a number, not a set of bits. Direct3D numbers HAL, REF and SW as 1, 2
        // and 3, so a mask test on the value 3 would match all three; hence the comparison for
        // equality. For flags, every bit of the listed constant must be present, not just one of
        // them.
        bool isSet = entry.kind == CapsEntry::Type ? value == flag.value : (value & flag.value) == flag.value;
        std::u16string& list = isSet ? set : unset;
        // The space goes before each name, which is why the format below has none after its colon:
        // one flag gives "Caps2: NAME", with no blank left at the end.
        list += u' ';
        list += flag.name;
    }
    // Written even when nothing is set, so each member keeps its line in the report; the text then
    // ends at the colon.
    logPlain(u"\t%s:%s", std::u16string(entry.name), set);
    // Left out for a device type, where the names that do not match are merely other types, and
    // when the value contains every listed flag.
    if (entry.kind == CapsEntry::Flags && !unset.empty()) logPlain(u"\t%s %s", std::u16string(u"(unsupported)"), unset);
}

// The leading numbers of a version text such as "4.5 (Compatibility Profile) Mesa 23.2.1", at most four.
std::array<uint16_t, 4> versionParts(const std::string& text) {
    // Starts as zeros, so parts that the text does not have read as 0.
    std::array<uint16_t, 4> parts{};
    size_t i = 0;
    // Stops at the first part that does not begin with a digit. "4.5 (Compatibility Profile)"
    // gives 4, 5, 0, 0, because a blank follows the 5, and a text that starts with a letter gives
    // four zeros. The cast is needed because isdigit is undefined for negative char values, which
    // UTF-8 bytes can be.
    for (size_t part = 0; part < parts.size() && i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
         ++part) {
        uint32_t value = 0;
        // The limit is applied after each digit, so the intermediate value never exceeds 65535 *
        // 10 + 9 and cannot overflow 32 bits. "70000" ends as 65535. Digits past the limit are
        // still consumed, so they do not spill into the next part.
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
            value = std::min<uint32_t>(value * 10 + static_cast<uint32_t>(text[i] - '0'), 0xFFFFu);
        // Loses nothing, as the loop has already limited the value to 16 bits.
        parts[part] = static_cast<uint16_t>(value);
        // Skips a single dot. After "4..5" has given 4, the second dot is not a digit and ends the
        // parsing with 4, 0, 0, 0.
        if (i < text.size() && text[i] == '.') ++i;
    }
    return parts;
}

}  // namespace

// What this device offers: fixed-function drawing with one texture stage, no shaders, the driver's
// texture size limit, and transform and lighting by the driver.
DeviceCaps DeviceCaps::fromAdapter(const platform::GpuAdapterInfo& adapter) {
    // Members that are not assigned below, such as MaxVertexW, the guard band and the shader
    // versions, keep what the definition of DeviceCaps gives them, and the report prints that.
    DeviceCaps c;
    c.DeviceType = kDevTypeHal;
    c.Caps2 = 0x00020000u;                  // full-screen gamma
    // The listed intervals for two, three and four refreshes stay clear and are reported as
    // unsupported.
    c.PresentationIntervals = 0x80000001u;  // immediate, one
    c.CursorCaps = 0x1;                     // colour cursor
    // The constant sets HWRASTERIZATION (0x80000) and the eight bits from 0x10 to 0x800: execute,
    // transformed vertex and texture memory, DRAWPRIMTLVERTEX and CANRENDERAFTERFLIP. Transform
    // and lighting is the only one that depends on the adapter.
    c.DevCaps = 0x00080FF0u | (adapter.hardwareTransform ? kDevCapsHwTransformAndLight : 0);
    // In order: MASKZ, CULLNONE, CULLCW, CULLCCW, COLORWRITEENABLE and BLENDOP. The report lists
    // the other three names of kMisc as unsupported.
    c.PrimitiveMiscCaps = 0x2 | 0x10 | 0x20 | 0x40 | 0x80 | 0x800;
    // In order: DITHER, ZTEST, FOGVERTEX, FOGTABLE and MIPMAPLODBIAS.
    c.RasterCaps = 0x1 | 0x10 | 0x80 | 0x100 | 0x2000;
    // All eight comparison functions, for depth and alpha alike, so neither member gets an
    // "(unsupported)" line.
    c.ZCmpCaps = c.AlphaCmpCaps = 0xFF;
    // The eleven factors from ZERO (0x1) to SRCALPHASAT (0x400). The two BOTH factors, 0x800 and
    // 0x1000, lie just above the value and are reported as unsupported.
    c.SrcBlendCaps = c.DestBlendCaps = 0x7FF;
    // Exactly the four flags in kShade.
    c.ShadeCaps = 0x8 | 0x200 | 0x4000 | 0x80000;
    // In order: PERSPECTIVE, ALPHA, TEXREPEATNOTSCALEDBYSIZE, PROJECTED and MIPMAP. POW2 and
    // SQUAREONLY stay clear, which declares no such limit on texture sizes.
    c.TextureCaps = 0x1 | 0x4 | 0x40 | 0x400 | 0x4000;
    // Point and linear filtering for each of minifying, mip and magnifying. The two anisotropic
    // bits stay clear, which must agree with the MaxAnisotropy of 1 below.
    c.TextureFilterCaps = 0x100 | 0x200 | 0x10000 | 0x20000 | 0x01000000u | 0x02000000u;
    // WRAP, MIRROR, CLAMP, BORDER and INDEPENDENTUV; MIRRORONCE (0x20) is left out.
    c.TextureAddressCaps = 0x1 | 0x2 | 0x4 | 0x8 | 0x10;
    c.LineCaps = 0x1F;
    // The aspect ratio shares the size limit because the narrowest texture is one texel wide: with
    // a limit of 4096, a 4096 by 1 texture has the ratio 4096.
    c.MaxTextureWidth = c.MaxTextureHeight = c.MaxTextureAspectRatio = static_cast<uint32_t>(adapter.maxTextureSize);
    c.MaxAnisotropy = 1;
    c.StencilCaps = 0xFF;
    // Only the count in the low word is set. The report therefore names both flags of kFvf as
    // unsupported and prints 1 on the line for the masked count.
    c.FVFCaps = 1;  // one set of texture coordinates
    // DISABLE, both SELECTARG operations, the three MODULATE strengths, ADD, ADDSIGNED,
    // ADDSIGNED2X, SUBTRACT and, as 0x2000, BLENDFACTORALPHA. The gap before the last value leaves
    // out ADDSMOOTH and the blends by diffuse and texture alpha.
    c.TextureOpCaps = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x200 | 0x2000;
    c.MaxTextureBlendStages = c.MaxSimultaneousTextures = 1;
    c.MaxPointSize = 1.0f;
    c.MaxPrimitiveCount = c.MaxVertexIndex = 0xFFFFFFu;
    c.MaxStreams = 1;
    c.MaxStreamStride = 24;
    return c;
}

// Reads only the stored adapterInfo, so that must have been filled before the call. The driver's
// vendor text is reported as the driver and its renderer text as the description.
void QelGraphics::dumpAdapterInfo() {
    const char* method = "QelGraphics::dumpAdapterInfo";
    // The parts land in the four labelled fields in reading order: "4.5" prints as Product 4,
    // Version 5, SubVersion 0 and Build 0.
    std::array<uint16_t, 4> v = versionParts(adapterInfo.version);
    logMethod(method, u"Adapter information:");
    logMethod(method, format(u"%s: %s", std::u16string(u"Driver"), utf8ToWString(adapterInfo.vendor)));
    logMethod(method, format(u"%s: %s", std::u16string(u"Description"), utf8ToWString(adapterInfo.renderer)));
    // Four hexadecimal digits are enough for any part, since versionParts limits each one to
    // 0xFFFF.
    logMethod(method, format(u"%s: Product(0x%04x), Version(0x%04x), SubVersion(0x%04x), Build(0x%04x)",
                             std::u16string(u"DriverVersion (hex)"), v[0], v[1], v[2], v[3]));
    logMethod(method, format(u"%s: Product(%d), Version(%d), SubVersion(%d), Build(%d)",
                             std::u16string(u"DriverVersion (decimal)"), v[0], v[1], v[2], v[3]));
    // The driver names no vendor, device, subsystem, revision, identifier or certification.
    for (const char16_t* name : {u"VendorId", u"DeviceId", u"SubSysId", u"Revision"})
        logMethod(method, format(u"%s: 0x%lx", std::u16string(name), 0ul));
    // Eleven numbers follow the label: one long, two short and eight single bytes. The long one
    // needs the ul suffix to match %08lx, and the count has to stay in step with the format.
    logMethod(method, format(u"%s: %08lx-%04x-%04x-%02x%02x%02x%02x%02x%02x%02x%02x",
                             std::u16string(u"DeviceIdentifier"), 0ul, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    logMethod(method, format(u"WHQLLevel: 0x%lx", 0ul));
}

// Walks the table and prints each member of deviceCaps in the form its kind asks for. A new
// capability needs only a table entry; a new kind needs a case here as well.
void QelGraphics::dumpDeviceCaps() {
    for (const CapsEntry& entry : capsEntries()) {
        // There is no default branch, so an entry of a kind without a case would be left out of
        // the report with no message.
        switch (entry.kind) {
            case CapsEntry::Type:
            case CapsEntry::Flags:
                logFlags(entry, deviceCaps.*entry.whole);
                break;
            case CapsEntry::Whole:
                logPlain(u"\t%s: %u", std::u16string(entry.name), deviceCaps.*entry.whole);
                break;
            case CapsEntry::LowWord:
                // The member access binds tighter than the &, so the mask is applied to the value
                // that was read.
                logPlain(u"\t%s: %u", std::u16string(entry.name), deviceCaps.*entry.whole & kTexCoordCountMask);
                break;
            case CapsEntry::Real:
                logPlain(u"\t%s: %f", std::u16string(entry.name), static_cast<double>(deviceCaps.*entry.real));
                break;
            case CapsEntry::Version:
                logPlain(u"\t%s: 0x%x", std::u16string(entry.name), deviceCaps.*entry.whole);
                break;
        }
    }
}

namespace {

// Packs four characters with the first in the lowest byte, as Direct3D numbers its compressed
// formats: 'D', 'X', 'T', '1' gives 0x31545844, or 827611204. The characters are widened to
// unsigned before the shifts to keep them clear of signed overflow. They must be ASCII, since a
// negative char would spread its sign over the higher bytes.
constexpr int32_t fourCC(char a, char b, char c, char d) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b) << 8 |
                                static_cast<uint32_t>(c) << 16 | static_cast<uint32_t>(d) << 24);
}

struct FormatName {
    int32_t value;
    const char16_t* name;
};

// The size is written out and must change with the list: an extra entry does not compile, and a
// missing one leaves an empty entry at the end. The order is not strictly by number (80 stands
// before 77), so the table has to be searched from front to back.
constexpr std::array<FormatName, 42> kFormatNames{{
    {0, u"D3DFMT_UNKNOWN"},
    {20, u"D3DFMT_R8G8B8"},
    {21, u"D3DFMT_A8R8G8B8"},
    {22, u"D3DFMT_X8R8G8B8"},
    {23, u"D3DFMT_R5G6B5"},
    {24, u"D3DFMT_X1R5G5B5"},
    {25, u"D3DFMT_A1R5G5B5"},
    {26, u"D3DFMT_A4R4G4B4"},
    {27, u"D3DFMT_R3G3B2"},
    {28, u"D3DFMT_A8"},
    {29, u"D3DFMT_A8R3G3B2"},
    {30, u"D3DFMT_X4R4G4B4"},
    {31, u"D3DFMT_A2B10G10R10"},
    {34, u"D3DFMT_G16R16"},
    {40, u"D3DFMT_A8P8"},
    {41, u"D3DFMT_P8"},
    {50, u"D3DFMT_L8"},
    {51, u"D3DFMT_A8L8"},
    {52, u"D3DFMT_A4L4"},
    {60, u"D3DFMT_V8U8"},
    {61, u"D3DFMT_L6V5U5"},
    {62, u"D3DFMT_X8L8V8U8"},
    {63, u"D3DFMT_Q8W8V8U8"},
    {64, u"D3DFMT_V16U16"},
    {67, u"D3DFMT_A2W10V10U10"},
    {fourCC('U', 'Y', 'V', 'Y'), u"D3DFMT_UYVY"},
    {fourCC('Y', 'U', 'Y', '2'), u"D3DFMT_YUY2"},
    {fourCC('D', 'X', 'T', '1'), u"D3DFMT_DXT1"},
    {fourCC('D', 'X', 'T', '2'), u"D3DFMT_DXT2"},
    {fourCC('D', 'X', 'T', '3'), u"D3DFMT_DXT3"},
    {fourCC('D', 'X', 'T', '4'), u"D3DFMT_DXT4"},
    {fourCC('D', 'X', 'T', '5'), u"D3DFMT_DXT5"},
    {70, u"D3DFMT_D16_LOCKABLE"},
    {71, u"D3DFMT_D32"},
    {73, u"D3DFMT_D15S1"},
    {75, u"D3DFMT_D24S8"},
    {80, u"D3DFMT_D16"},
    {77, u"D3DFMT_D24X8"},
    {79, u"D3DFMT_D24X4S4"},
    {100, u"D3DFMT_VERTEXDATA"},
    {101, u"D3DFMT_INDEX16"},
    {102, u"D3DFMT_INDEX32"},
}};

struct FormatBits {
    int32_t value;
    int32_t bits;
};

// Holds only the formats whose bit count can be asked for. Others that have a name above, such as
// the compressed and depth formats, are treated as unhandled by D3DFORMAT2bits.
constexpr std::array<FormatBits, 9> kFormatBits{{
    {D3DFMT_A8R8G8B8, 32},
    {D3DFMT_X8R8G8B8, 32},
    {D3DFMT_A2B10G10R10, 32},
    {D3DFMT_R5G6B5, 16},
    {D3DFMT_X1R5G5B5, 16},
    {D3DFMT_A1R5G5B5, 16},
    {D3DFMT_A4R4G4B4, 16},
    {D3DFMT_A8R3G3B2, 16},
    {D3DFMT_X4R4G4B4, 16},
}};

}  // namespace

// Gives a text for any number, so it can be used in messages about bad formats: 21 gives
// "D3DFMT_A8R8G8B8", and 99, which is not in the table, gives "unknown(99)".
std::u16string QelGraphics::D3DFORMAT2string(int32_t format) {
    for (const FormatName& entry : kFormatNames)
        if (entry.value == format) return entry.name;
    // The :: is needed because the parameter named format hides the function of that name.
    return ::format(u"unknown(%d)", format);
}

// Returns the bits per pixel, or 0 for a format that is not in the table, so a caller must check
// for 0 before dividing by the result. Each such call also writes a log line.
int32_t QelGraphics::D3DFORMAT2bits(int32_t format) {
    for (const FormatBits& entry : kFormatBits)
        if (entry.value == format) return entry.bits;
    logMethod("QelGraphics::D3DFORMAT2bits", ::format(u"Unhandled pixel format: %s", D3DFORMAT2string(format)));
    return 0;
}
