// What the model, cloth and terrain components say, beside the fields every unit's component
// shares (GfxUnitFields), about how their unit is drawn: the technique, the texture tiling, the
// wireframe switch and the material. Each component lists the ones it saves at its own places in
// its XML (the water has its own set).
#pragma once

#include "engine/gfx/core/GfxUnitFields.h"
#include "engine/gfx/core/SMaterial.h"

#include <string>
#include <utility>

namespace dorvo
{
namespace gfx
{
class GfxLookFields : public GfxUnitFields
{
public:
    const std::string& GetTechnique() const { return m_Technique; }
    void SetTechnique(const std::string& technique) { m_Technique = technique; }
    // Texture repeats across the surface, usually 1.
    float GetTileFactor() const { return m_TileFactor; }
    void SetTileFactor(float factor) { m_TileFactor = factor; }
    // Not saved: the render queue draws the unit in lines while set.
    bool IsWireframe() const { return m_Wireframe; }
    void SetWireframe(bool wireframe) { m_Wireframe = wireframe; }
    const SMaterial& GetMaterial() const { return m_Material; }
    void SetMaterial(const SMaterial& material) { m_Material = material; }

protected:
    // The technique drawn with until one is read or set ("RenderTerrain", say).
    explicit GfxLookFields(std::string technique = std::string()) : m_Technique(std::move(technique)) {}
    // Never deleted through this base: the component owns it.
    ~GfxLookFields() = default;

    std::string m_Technique;
    float m_TileFactor = 1.0f;
    bool m_Wireframe = false;
    SMaterial m_Material;
};
} // namespace gfx
} // namespace dorvo
