#include "game/room/GobDescription.h"

#include "common/HashName.h"
#include "common/XmlQuietNumbers.h"
#include "common/XmlUtil.h"
#include "engine/Component.h"
#include "engine/Gob.h"
#include "engine/GobManager.h"
#include "engine/POVComp.h"
#include "game/app/CQUORB.h"
#include "game/files/GameFileReport.h"
#include "game/objectives/ObjectiveComp.h"
#include "game/widgets/WidgetDataComp.h"

#include "common/math/MathUtil.h"

#include <array>
#include <sstream>
#include <vector>

namespace QUORB
{
namespace
{
// A rotation: four finite numbers, not all (nearly) zero.
bool IsUsableRotation(const math::Quaternion& q)
{
    constexpr float kSmallestLengthSquared = 1e-6f;
    return math::IsValidFloat(q.w) && math::IsValidFloat(q.x) && math::IsValidFloat(q.y) &&
           math::IsValidFloat(q.z) && q.LengthSquared() > kSmallestLengthSquared;
}

// The value kept, for the report line: a rotation in the file's order, w last.
std::string KeptText(const math::Vector3& v)
{
    std::ostringstream text;
    text << v;
    return text.str();
}

std::string KeptText(const math::Quaternion& q)
{
    std::ostringstream text;
    text << "(x " << q.x << ", y " << q.y << ", z " << q.z << ", w " << q.w << ")";
    return text.str();
}

// Whether the node is a widget data's "IsModifiable" in create-puzzle mode: the mode reads every
// widget modifiable, so the author can edit them, and writes each fixed, so what the author
// places stays fixed for the player (IWidgetData::Deserialize, Serialize). The field is the
// mode's there, not the file's.
bool IsSetByCreateMode(const TiXmlNode* node)
{
    const TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    if (element == nullptr || element->ValueStr() != "bool" || !IsCreatePuzzleMode())
        return false;
    const char* name = element->Attribute("name");
    const TiXmlNode* parent = element->Parent();
    return name != nullptr && std::string(name) == "IsModifiable" && parent != nullptr &&
           parent->ValueStr() == "WidgetDataBase";
}

// The orientation of a description: taken only when the element reads whole and holds a usable
// rotation (its four numbers only mean something together); otherwise one line names the file,
// the line and the field, and the field keeps what it had (a fresh description's no turn). A
// missing element is said by the caller's count of what it read.
template <typename Value, typename Reader, typename Usable>
void ReadTransformField(const TiXmlNode* node, Value& field, const char* fieldName, const char* want,
                        Reader read, Usable usable)
{
    if (node == nullptr)
        return;
    Value value = field;
    const common::XmlQuietNumbers quiet; // the line below is the one about this field
    if (read(node, &value) && usable(value))
    {
        field = value;
        return;
    }
    ReportGameFileFault("GobDescription::Read", node,
                        std::string("the description's ") + fieldName + " is not " + want + "; " +
                            KeptText(field) + " is kept");
}

// A position or a scale, coordinate by coordinate: one that is missing or no number within
// +-1e6 keeps the field's (a fresh description's origin, scale 1) and the others are read, so one
// damaged coordinate does not move an object along the other two. One line names the
// coordinates kept.
void ReadVectorField(const TiXmlNode* node, math::Vector3& field, const char* fieldName)
{
    if (node == nullptr)
        return;
    const common::XmlQuietNumbers quiet; // the line below is the one about this field
    const unsigned kept = XmlReadUsableCoordinates(node, {&field.x, &field.y, &field.z});
    const char* const axes[] = {"x", "y", "z"};
    std::string keptAxes;
    int keptCount = 0;
    for (unsigned i = 0; i < 3; ++i)
        if (kept & (1u << i))
        {
            keptAxes += std::string(keptCount > 0 ? ", " : "") + axes[i];
            ++keptCount;
        }
    if (keptCount == 3)
        ReportGameFileFault("GobDescription::Read", node,
                            std::string("the description's ") + fieldName +
                                " is not three numbers within +-1e6; " + KeptText(field) + " is kept");
    else if (keptCount > 0)
        ReportGameFileFault("GobDescription::Read", node,
                            std::string("the description's ") + fieldName + " " + keptAxes +
                                (keptCount == 1 ? " is not a number" : " are not numbers") +
                                " within +-1e6; the other coordinates are read and " + KeptText(field) +
                                " is used");
}
} // namespace

bool GobDescription::IsWidgetDataType(const std::string& typeName)
{
    return IWidgetData::IsTypeName(typeName);
}

bool GobDescription::IsObjectiveType(std::uint32_t flag)
{
    return flag == 1 || flag == 2 || flag == 4 || flag == 8 || flag == 16 || flag == 32;
}

void GobDescription::FromGob(Gob* gob, GobDescription& description)
{
    if (gob == nullptr)
        return;
    description.archetypeName = gob->GetArchetypeName();
    if (POVComp* pov = GetPOVComp(gob))
    {
        description.position = pov->GetPosition();
        description.orientation = pov->GetOrientation();
        description.scale = pov->GetScale();
    }
    if (const WidgetDataComp* data = WidgetDataComp::Of(gob))
    {
        // The copy belongs to the description, not to the component.
        description.widgetData.reset(data->GetData() != nullptr ? data->GetData()->Clone() : nullptr);
        if (description.widgetData)
            description.widgetData->SetOwner(nullptr);
    }
    if (const ObjectiveComp* objectives = ObjectiveComp::Of(gob))
    {
        // The copy belongs to the description, not to the component.
        description.objective.reset(
            objectives->GetObjective() != nullptr ? objectives->GetObjective()->Clone() : nullptr);
        if (description.objective)
            description.objective->SetOwner(nullptr);
    }
}

Gob* GobDescription::CreateGob(const GobDescription& description)
{
    Gob* gob = GobManager::Instance().CreateGob(description.archetypeName);
    if (gob == nullptr)
        return nullptr;
    if (POVComp* pov = GetPOVComp(gob))
    {
        pov->SetPosition(description.position, true);
        pov->SetOrientation(description.orientation, false);
        pov->SetScale(description.scale, true);
    }
    ApplyToGob(gob, description);
    return gob;
}

void GobDescription::ApplyToGob(Gob* gob, const GobDescription& description)
{
    if (description.widgetData)
        if (WidgetDataComp* data = WidgetDataComp::Of(gob))
        {
            data->SetData(description.widgetData.clone());
            data->GetData()->ApplyToGob();
        }
    if (description.objective)
        if (ObjectiveComp* objectives = ObjectiveComp::Of(gob))
        {
            objectives->SetObjective(description.objective.clone());
            objectives->GetObjective()->ApplyToGob();
        }
}

std::string GobDescription::WhatGobCannotHold(Gob* gob, const GobDescription& description)
{
    // What a save would write of the gob, from a description that holds nothing of its own.
    GobDescription back;
    FromGob(gob, back);
    std::vector<const char*> lost;
    const math::Quaternion& a = back.orientation;
    const math::Quaternion& b = description.orientation;
    const bool samePlace = back.position == description.position && back.scale == description.scale &&
                           a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    // A gob with its POVComp has a component for its place; whether it stands where its file says
    // is WhereSaveDiffers' to tell, which compares the place of every gob.
    if (GetPOVComp(gob) == nullptr && !samePlace)
        lost.push_back("its place");
    if (description.widgetData &&
        (!back.widgetData || back.widgetData->GetTypeName() != description.widgetData->GetTypeName()))
        lost.push_back("its widget data");
    if (description.objective &&
        (!back.objective || back.objective->GetType() != description.objective->GetType()))
        lost.push_back("its objective");
    std::string words;
    for (std::size_t i = 0; i < lost.size(); ++i)
        words += std::string(i == 0 ? "" : i + 1 == lost.size() ? " and " : ", ") + lost[i];
    return words;
}

common::XmlDifference GobDescription::WhereSaveDiffers(Gob* gob, const GobDescription& description,
                                                       const TiXmlNode* element,
                                                       const std::function<bool(const TiXmlNode*)>& damaged)
{
    // The place is compared as every other field: no creator of the game's objects puts one
    // elsewhere than its description says (every shipped puzzle and every test room reads whole
    // so), so a place that differs is the file's, which a save would lose. What moves an object
    // later (a re-snap, a bar rebuilt for its face) comes after this and does not count.
    GobDescription back;
    FromGob(gob, back);
    // A description without them leaves the gob the template's own (ApplyToGob), which is what
    // the file means by none; a save writes that same data out.
    if (!description.widgetData)
        back.widgetData.reset();
    if (!description.objective)
        back.objective.reset();
    TiXmlElement scratch("File");
    std::string role;
    const bool named = XmlReadNameAttribute(element, &role);
    if (!Write(&scratch, role, back))
        return common::XmlDifference{element, "the object could not be written"};
    TiXmlElement* written = scratch.FirstChildElement();
    if (!named)
        written->RemoveAttribute("name");
    return common::XmlFirstDifference(element, written,
                                      [&damaged](const TiXmlNode* node)
                                      { return (damaged && damaged(node)) || IsSetByCreateMode(node); });
}

bool GobDescription::Read(const TiXmlNode* node, GobDescription& description)
{
    const TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    if (element == nullptr)
        return false;
    const TiXmlNode* child = XmlFirstChildElement(element);
    if (child == nullptr)
    {
        ReportGameFileFault("GobDescription::Read", element,
                            "the object description <" + element->ValueStr() +
                                "> is empty; nothing is read from it");
        return false;
    }
    XmlReadString(child, &description.archetypeName);
    // Nothing that is not a finite number of sensible size reaches the world.
    ReadVectorField(child = XmlNextSiblingElement(child), description.position, "Position");
    ReadTransformField(child = XmlNextSiblingElement(child), description.orientation, "Orientation",
                       "a rotation (four numbers within +-1e6, not all zero)", XmlReadQuaternion,
                       IsUsableRotation);
    ReadVectorField(child = XmlNextSiblingElement(child), description.scale, "Scale");

    bool hasWidgetData = false;
    XmlReadBool(child = XmlNextSiblingElement(child), &hasWidgetData);
    if (hasWidgetData)
    {
        std::string typeName;
        XmlReadString(child = XmlNextSiblingElement(child), &typeName);
        description.widgetData = IWidgetData::CreateByTypeName(typeName, nullptr);
        if (description.widgetData)
        {
            // The record's own element follows its kind.
            const TiXmlNode* data = child = XmlNextSiblingElement(child);
            description.widgetData->Deserialize(data);
        }
        else if (child != nullptr)
            ReportGameFileFault("GobDescription::Read", child,
                                "widget data type \"" + typeName +
                                    "\" names no kind of widget data; the object has none");
    }

    bool hasObjective = false;
    XmlReadBool(child = XmlNextSiblingElement(child), &hasObjective);
    if (hasObjective)
    {
        unsigned int flag = 0;
        XmlReadUint(child = XmlNextSiblingElement(child), &flag);
        description.objective.reset(IObjective::Create(flag));
        if (description.objective)
            description.objective->Deserialize(XmlNextSiblingElement(child));
        else if (child != nullptr)
            ReportGameFileFault("GobDescription::Read", child,
                                "objective id " + std::to_string(flag) +
                                    " names no kind of objective; the object has none");
    }
    return true;
}

bool GobDescription::Write(TiXmlNode* parent, const std::string& role, const GobDescription& description)
{
    if (parent == nullptr || parent->ToElement() == nullptr)
        return false;
    TiXmlElement element("GobDescription");
    element.SetAttribute("name", role);
    XmlWriteString(&element, description.archetypeName, "Archetype");
    XmlWriteVector3(&element, description.position, "Position");
    XmlWriteQuaternion(&element, description.orientation, "Orientation");
    XmlWriteVector3(&element, description.scale, "Scale");
    XmlWriteBool(&element, static_cast<bool>(description.widgetData), "HasWidgetData");
    if (description.widgetData)
    {
        XmlWriteString(&element, description.widgetData->GetTypeName(), "Type");
        description.widgetData->Serialize(&element);
    }
    XmlWriteBool(&element, static_cast<bool>(description.objective), "HasObjective");
    if (description.objective)
    {
        XmlWriteInt(&element, static_cast<int>(description.objective->GetType()), "ObjectiveID");
        description.objective->Serialize(&element);
    }
    return parent->InsertEndChild(element) != nullptr;
}
} // namespace QUORB
