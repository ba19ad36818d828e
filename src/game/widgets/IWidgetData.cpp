/*
 * Holds the state every widget shares (editability, magnetism, collision with the QUORB, density)
 * and reaches the owner gob and the gob linked to it. Serialize writes an element named by the
 * type's name, with a "WidgetDataBase" child of four fields, then the subclass's fields through
 * WriteOwnFields. Deserialize reads the base back by position and hands the next sibling to
 * ReadOwnFields. CreateByTypeName maps a name back to a fresh subclass. The magnetism look goes to
 * the linked gob, the density and its texture to the owner gob.
 */
#include "game/widgets/IWidgetData.h"

#include "common/XmlUtil.h"
#include "common/math/MathUtil.h"
#include "engine/Gob.h"
#include "engine/GobManager.h"
#include "engine/gfx/core/CTextureHandle.h"
#include "engine/gfx/mesh/CGfxUnit.h"
#include "engine/gfx/mesh/GfxModelComp.h"
#include "engine/phy/FiniteXml.h"
#include "engine/phy/PhysicsComp.h"
#include "game/app/CQUORB.h"
#include "game/files/WriteEnum.h"
#include "game/nodes/GobIDComp.h"
#include "game/room/FindComp.h"
#include "game/widgets/CAcceleratorData.h"
#include "game/widgets/CBarData.h"
#include "game/widgets/CGravitySwitchData.h"
#include "game/widgets/CMagnetData.h"
#include "game/widgets/CPlatformData.h"
#include "game/widgets/CQUORBData.h"
#include "game/widgets/WidgetDataComp.h"

#include <tinyxml.h>

namespace QUORB
{
// The owner may be null, as IsTypeName passes; every lookup through GetOwnerGob then finds
// nothing.
IWidgetData::IWidgetData(WidgetDataComp* owner) : m_pOwner(owner) {}

IWidgetData::~IWidgetData() = default;

bool IWidgetData::IsModifiable() const
{
    return m_isModifiable;
}

void IWidgetData::SetModifiable(bool modifiable)
{
    m_isModifiable = modifiable;
}

int IWidgetData::GetMagnetism() const
{
    return m_magnetism;
}

void IWidgetData::SetMagnetism(int magnetism)
{
    m_magnetism = magnetism;
    // The look follows at once; a value other than the three known ones leaves the field as it
    // was.
    UpdateMagneticFieldLook();
}

// clang-format off
const CGravitySwitchData* IWidgetData::AsGravitySwitchData() const { return nullptr; }
// Each subclass overrides its own pair to return this, as CMagnetData does, so a caller tests the
// result for null instead of casting.
CGravitySwitchData* IWidgetData::AsGravitySwitchData() { return nullptr; }
const CPlatformData* IWidgetData::AsPlatformData() const { return nullptr; }
CPlatformData* IWidgetData::AsPlatformData() { return nullptr; }
const CBarData* IWidgetData::AsBarData() const { return nullptr; }
CBarData* IWidgetData::AsBarData() { return nullptr; }
const CMagnetData* IWidgetData::AsMagnetData() const { return nullptr; }
CMagnetData* IWidgetData::AsMagnetData() { return nullptr; }
const CAcceleratorData* IWidgetData::AsAcceleratorData() const { return nullptr; }
CAcceleratorData* IWidgetData::AsAcceleratorData() { return nullptr; }
const CQUORBData* IWidgetData::AsQUORBData() const { return nullptr; }
CQUORBData* IWidgetData::AsQUORBData() { return nullptr; }
// clang-format on

bool IWidgetData::Serialize(TiXmlNode* parent) const
{
    if (parent == nullptr || parent->ToElement() == nullptr)
        return false;
    TiXmlElement element(GetTypeName());
    TiXmlElement base("WidgetDataBase");
    // What a puzzle author places stays fixed for the player.
    XmlWriteBool(&base, IsCreatePuzzleMode() ? false : m_isModifiable, "IsModifiable");
    // The four base fields are read back by position, so their order here must match Deserialize.
    WriteEnum(&base, m_magnetism, "Magnetism");
    XmlWriteBool(&base, m_collideWithQUORB, "CollideWithQUORB");
    XmlWriteFloat(&base, m_density, "Density");
    element.InsertEndChild(base);
    // On failure nothing reaches the parent, since the element is still local.
    if (!WriteOwnFields(&element))
        return false;
    return parent->InsertEndChild(element) != nullptr;
}

bool IWidgetData::Deserialize(const TiXmlNode* node)
{
    if (node == nullptr || node->ToElement() == nullptr)
        return false;
    const std::string where = GetTypeName();
    const TiXmlNode* base = XmlFirstChildElement(node);
    const TiXmlNode* field = XmlFirstChildElement(base);
    XmlReadBool(field, &m_isModifiable);
    // The author can edit every widget of a puzzle.
    if (IsCreatePuzzleMode())
        m_isModifiable = true;
    // Magnetism is taken as any int, unchecked, and the look is not refreshed here.
    XmlReadInt(field = XmlNextSiblingElement(field), &m_magnetism);
    XmlReadBool(field = XmlNextSiblingElement(field), &m_collideWithQUORB);
    // Density is read only when a fourth field follows; without it the value stays as it was.
    if (const TiXmlNode* density = XmlNextSiblingElement(field))
        dorvo::phy::XmlReadFiniteFloat(density, &m_density, where, "Density");
    // The subclass's fields start at the element after the base; the subclasses shown do nothing
    // when it is null.
    ReadOwnFields(XmlNextSiblingElement(base));
    return true;
}

// Names must match exactly, case included; an unknown one gives null.
std::unique_ptr<IWidgetData> IWidgetData::CreateByTypeName(const std::string& typeName, WidgetDataComp* owner)
{
    // In the order the component compares them.
    if (typeName == "GravitySwitch")
        return std::make_unique<CGravitySwitchData>(owner);
    if (typeName == "Platform")
        return std::make_unique<CPlatformData>(owner);
    if (typeName == "Bar")
        return std::make_unique<CBarData>(owner);
    if (typeName == "Accelerator")
        return std::make_unique<CAcceleratorData>(owner);
    if (typeName == "Magnet")
        return std::make_unique<CMagnetData>(owner);
    if (typeName == "QUORB")
        return std::make_unique<CQUORBData>(owner);
    return nullptr;
}

bool IWidgetData::IsTypeName(const std::string& typeName)
{
    // A throwaway object with no owner is built only to test the name, so any type added to
    // CreateByTypeName counts here too.
    return CreateByTypeName(typeName, nullptr) != nullptr;
}

void IWidgetData::UpdateMagneticFieldLook()
{
    dorvo::gfx::GfxModelComp* field = ModelOf(GetLinkedGob());
    if (field == nullptr)
        return;
    switch (m_magnetism)
    {
    case kMagnetismNone:
        field->SetVisible(false);
        break;
    case kMagnetismPositive:
        field->SetVisible(true);
        LoadModelTexture(GetLinkedGob(), kPositiveFieldTexture);
        break;
    case kMagnetismNegative:
        field->SetVisible(true);
        LoadModelTexture(GetLinkedGob(), kNegativeFieldTexture);
        break;
    default:
        break;
    }
}

void IWidgetData::RefreshMagnetism()
{
    UpdateMagneticFieldLook();
    // Only a magnet also rescales its field after the look is set.
    if (CMagnetData* magnet = AsMagnetData())
        magnet->UpdateFieldScale();
}

void IWidgetData::SetDensity(float density)
{
    m_density = density;
    Gob* gob = GetOwnerGob();
    if (auto* physics = FindComp<dorvo::phy::PhysicsComp>(gob))
        physics->SetDensity(density);
    // The texture changes only for the two known densities, compared with FloatEqual; any other
    // density keeps the current texture, while the physics component still takes it.
    if (math::FloatEqual(density, kWoodDensity))
        LoadModelTexture(gob, kWoodTexture);
    else if (math::FloatEqual(density, kMetalDensity))
        LoadModelTexture(gob, kMetalTexture);
}

Gob* IWidgetData::GetOwnerGob() const
{
    return m_pOwner != nullptr ? m_pOwner->GetOwner() : nullptr;
}

Gob* IWidgetData::GetLinkedGob() const
{
    // The linked gob is whichever one the owner's GobIDComp points at; no owner, no component or
    // no link gives null.
    const GobIDComp* link = FindComp<GobIDComp>(GetOwnerGob());
    return link != nullptr ? link->GetLinkedGob() : nullptr;
}

// Nothing to write by default, and success, so Serialize goes on to insert the element.
bool IWidgetData::WriteOwnFields(TiXmlNode*) const
{
    return true;
}

void IWidgetData::ReadOwnFields(const TiXmlNode*) {}

dorvo::gfx::GfxModelComp* IWidgetData::ModelOf(Gob* gob)
{
    return FindComp<dorvo::gfx::GfxModelComp>(gob);
}

void IWidgetData::LoadModelTexture(Gob* gob, const std::string& file)
{
    dorvo::gfx::GfxModelComp* model = ModelOf(gob);
    dorvo::gfx::CGfxUnit* unit = model != nullptr ? model->GetUnit() : nullptr;
    if (unit == nullptr)
        return;
    // A fresh handle is made on each call and, once it holds a texture, handed over to the unit's
    // slot 0.
    auto handle = std::make_unique<dorvo::gfx::CTextureHandle>();
    handle->Load(file);
    // The texture cache has said why the file could not be read; the old texture stays.
    if (handle->GetTexture() == nullptr)
        return;
    unit->SetTexture(std::move(handle), 0);
}
} // namespace QUORB
