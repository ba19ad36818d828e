// The frame facade as the graphics folders below it see it: the lists their units and components
// enter and leave, the fonts the text sprites draw with, the render flags with the
// post-processor's scene targets, and the folders the files are read from. The facade (gfx/frame) is the one
// implementation; it makes itself the alive frame when it is made and stops being it when it is destroyed at
// exit, so code that may run before it exists or after it is gone (destructors at exit, components made in
// tests) asks IfAlive and does without.
#pragma once

#include "platform/d3dx9.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace dorvo
{
namespace gfx
{
class CGfxUnit;
class Gfx2DComp;
class IGfxUnit;

class IGfxFrame
{
public:
    // The render flags: which parts of the frame run.
    enum ERenderFlag : std::uint32_t
    {
        RF_MODELS = 0x1,               // opaque and transparent scene graphs, also in the water maps
        RF_PARTICLES = 0x2,            // particle pass after the scene
        RF_UNUSED_4 = 0x4,             // set by default, read by nothing
        RF_UNUSED_8 = 0x8,             // set by default, read by nothing
        RF_TERRAIN = 0x10,             // the terrain scene graph
        RF_WATER = 0x20,               // water test, underwater effect, water maps, water scene graph
        RF_UNUSED_40 = 0x40,           // set by default, read by nothing
        RF_DUMP_REFLECTION = 0x80,     // save each reflection map as "RefMap.png"
        RF_DUMP_REFRACTION = 0x100,    // save each refraction map as "RefracMap.png"
        RF_LINES = 0x200,              // draw the line strips in the 2D layer
        RF_SPRITES = 0x20000,          // draw the sorted 2D units in one sprite batch
        RF_VIEWPORT0 = 0x80000,        // the pass of viewport record 0
        RF_VIEWPORT1 = 0x100000,       // ... record 1 (the core's second-viewport flag set)
        RF_VIEWPORT2 = 0x200000,       // ... record 2
        RF_VIEWPORT3 = 0x400000,       // ... record 3
        RF_POST_PROCESSING = 0x800000, // scene into the post-processing targets, then the chain
    };
    // Models, particles, terrain, water and sprites in viewport 0. The unused bits stay set, as
    // they always were: the flags can be read back.
    static constexpr std::uint32_t kDefaultRenderFlags = RF_MODELS | RF_PARTICLES | RF_UNUSED_4 |
                                                         RF_UNUSED_8 | RF_TERRAIN | RF_WATER | RF_UNUSED_40 |
                                                         RF_SPRITES | RF_VIEWPORT0;

    // The text fonts, by index: 0 Arial, 1 Arial bold, 2 Times New Roman, 3 its bold, 4 Ravie
    // (25 px), 5 Ravie (40 px), 6 a narrower Arial.
    static constexpr std::size_t kFontCount = 7;
    using FontTable = std::array<plat::ID3DXFont*, kFontCount>;

    // The facade while it lives; null before it is made and once it has been destroyed at exit.
    static IGfxFrame* IfAlive();

    // Units that own device buffers (animated models, water, terrain, cloth) follow device loss
    // and reset through the frame. A unit enters itself when it makes its buffers and leaves
    // when it lets them go; entering twice counts once.
    virtual void RegisterDeviceUnit(CGfxUnit* unit) = 0;
    virtual void UnregisterDeviceUnit(CGfxUnit* unit) = 0;
    // The units of the attached terrain components, drawn as the terrain scene graph.
    virtual void AddTerrainUnit(IGfxUnit* unit) = 0;
    virtual void RemoveTerrainUnit(IGfxUnit* unit) = 0;
    // The units of the attached water components, drawn as the water scene graph.
    virtual void AddWaterUnit(IGfxUnit* unit) = 0;
    virtual void RemoveWaterUnit(IGfxUnit* unit) = 0;
    // The 2D components by owner id; a component enters itself when it initialises and leaves
    // when it goes.
    virtual void Register2DComp(Gfx2DComp* component, std::uint32_t id) = 0;
    virtual void Unregister2DComp(Gfx2DComp* component, std::uint32_t id) = 0;

    // Entries are null before the fonts are made and after they are released.
    virtual const FontTable& GetFonts() const = 0;
    virtual std::uint32_t GetRenderFlags() const = 0;
    // While RF_POST_PROCESSING is set the renderer draws pass p of a technique into the
    // post-processor's scene target p (0 to 3).
    virtual void SelectSceneTarget(unsigned pass) = 0;
    // The folders texture and effect files are read from, as the engine configuration names
    // them (relative to the working folder, ending in "/"); empty before the frame's start-up.
    virtual const std::string& GetTexturePath() const = 0;
    virtual const std::string& GetEffectPath() const = 0;

protected:
    IGfxFrame() = default;
    // Never deleted through this face.
    ~IGfxFrame() = default;
    IGfxFrame(const IGfxFrame&) = delete;
    IGfxFrame& operator=(const IGfxFrame&) = delete;

    // The implementation makes itself the alive frame when made and gives null when it goes.
    static void SetAlive(IGfxFrame* frame);
};
} // namespace gfx
} // namespace dorvo
