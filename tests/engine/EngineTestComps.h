// Small components for the object-model tests: fields that serialise, by-name functions of
// every argument kind the console types, and destructors and updates that call back into the
// GobManager. Registered under names no game data uses, beside the real "POVComp".
#pragma once

#include "common/XmlUtil.h"
#include "common/loki/Functor.h"
#include "common/math/Vector3.h"
#include "engine/ComponentBase.h"
#include "engine/DefaultCompCreator.h"
#include "engine/Gob.h"
#include "engine/GobController.h"
#include "engine/GobManager.h"
#include "engine/POVComp.h"

#include <tinyxml.h>

#include <string>
#include <utility>
#include <vector>

namespace enginetest
{
// Fields in file order: "uint" Value, "float" Speed, "string" Label.
class CounterComp : public ComponentBase<CounterComp>
{
public:
    // m_Value, m_Speed and m_Label are the only fields Serialize writes and Deserialize reads; the
    // members below them are counters and records that the tests read directly and that no file
    // sets.
    unsigned m_Value = 0;
    float m_Speed = 0.0f;
    std::string m_Label;
    // Only Move writes this, together with m_MoveFlag, so a test can see both arguments a console
    // line passed through the registered functor.
    math::Vector3 m_Moved{0.0f, 0.0f, 0.0f};
    bool m_MoveFlag = false;
    // Rises once per Update, and m_LastDt keeps the latest step, so a test can tell whether the
    // manager reached this object in a pass and with what dt.
    int m_Updates = 0;
    float m_LastDt = 0.0f;
    // Counts Initialize calls. The archetype test expects 1, so an object built from an archetype
    // snapshot is initialised exactly once.
    int m_Initializations = 0;

    // Writes a "Component" element named after the type, with three children in a fixed order.
    // Deserialize depends on that order, not on the children's names. A parent that is not an
    // element is refused.
    bool Serialize(TiXmlNode* parent) override
    {
        if (parent == nullptr || parent->ToElement() == nullptr)
            return false;
        TiXmlElement element("Component");
        element.SetAttribute("name", GetTypeName());
        // The children go under the copy that InsertEndChild returns, not under the local element,
        // which only serves as the model for that copy.
        TiXmlNode* node = parent->InsertEndChild(element);
        XmlWriteUint(node, m_Value, "Value");
        XmlWriteFloat(node, m_Speed, "Speed");
        XmlWriteString(node, m_Label, "Label");
        return true;
    }
    bool Deserialize(const TiXmlNode* node) override
    {
        if (node == nullptr || node->ToElement() == nullptr)
            return false;
        // Reads by position: the first child element goes into m_Value, the next sibling into
        // m_Speed and the one after into m_Label. A missing child leaves the remaining fields as
        // they were, and extra children are ignored.
        const TiXmlNode* child = XmlFirstChildElement(node);
        if (child != nullptr)
            XmlReadUint(child, &m_Value);
        // The assignment inside the condition advances child. Once it is null, every later step is
        // skipped.
        if (child != nullptr && (child = XmlNextSiblingElement(child)) != nullptr)
            XmlReadFloat(child, &m_Speed);
        if (child != nullptr && (child = XmlNextSiblingElement(child)) != nullptr)
            XmlReadString(child, &m_Label);
        return true;
    }
    bool Initialize(Gob* owner) override
    {
        ++m_Initializations;
        // The count rises before the base Initialize runs, so it counts every call, whatever the
        // base returns.
        return Component::Initialize(owner);
    }
    void Update(float dt) override
    {
        ++m_Updates;
        m_LastDt = dt;
    }

    void SetValue(unsigned value) { m_Value = value; }
    unsigned GetValue() const { return m_Value; }
    // Taken by value, so the registered functor's parameter is a plain std::string that a console
    // line can supply.
    void SetLabel(std::string label) { m_Label = label; }
    void Move(math::Vector3 by, bool flag)
    {
        m_Moved = by;
        m_MoveFlag = flag;
    }

    // Files the four functions under their exact names for this type id. release hands the raw
    // functor over, so it is not freed when the statement ends.
    static void RegisterFunctions(GobController* controller)
    {
        controller->RegisterComponentFunction(
            "SetValue", Loki::NewObjFunctor(&CounterComp::SetValue).release(), StaticTypeID());
        controller->RegisterComponentFunction(
            "GetValue", Loki::NewObjFunctor(&CounterComp::GetValue).release(), StaticTypeID());
        controller->RegisterComponentFunction(
            "SetLabel", Loki::NewObjFunctor(&CounterComp::SetLabel).release(), StaticTypeID());
        controller->RegisterComponentFunction("Move", Loki::NewObjFunctor(&CounterComp::Move).release(),
                                              StaticTypeID());
    }
};

// One "string" field, Tag; registers "GetTag" and, to collide with CounterComp, "setvalue".
class TagComp : public ComponentBase<TagComp>
{
public:
    // "default" is the value the tests expect after a missing or refused archetype file, which
    // shows that no file overwrote it.
    std::string m_Tag = "default";
    int m_SetValueCalls = 0;

    bool Serialize(TiXmlNode* parent) override
    {
        if (parent == nullptr || parent->ToElement() == nullptr)
            return false;
        TiXmlElement element("Component");
        element.SetAttribute("name", GetTypeName());
        // Inserts the element and writes its one child under the inserted copy in a single step.
        XmlWriteString(parent->InsertEndChild(element), m_Tag, "Tag");
        return true;
    }
    bool Deserialize(const TiXmlNode* node) override
    {
        if (node == nullptr || node->ToElement() == nullptr)
            return false;
        XmlReadString(XmlFirstChildElement(node), &m_Tag);
        return true;
    }
    std::string GetTag() const { return m_Tag; }
    // Ignores its argument and only counts, so a test can prove that the case-colliding "setvalue"
    // never reached this member.
    void SetValueLower(unsigned) { ++m_SetValueCalls; }

    static void RegisterFunctions(GobController* controller)
    {
        controller->RegisterComponentFunction("GetTag", Loki::NewObjFunctor(&TagComp::GetTag).release(),
                                              StaticTypeID());
        // This name differs from CounterComp's "SetValue" only in case. The obj-line test expects
        // it not to be filed, which leaves m_SetValueCalls at 0.
        controller->RegisterComponentFunction(
            "setvalue", Loki::NewObjFunctor(&TagComp::SetValueLower).release(), StaticTypeID());
    }
};

// Kills the object with id m_Victim when it is deleted; creates one object of m_SpawnName on
// its first Update.
class CallbackComp : public ComponentBase<CallbackComp>
{
public:
    std::uint32_t m_Victim = 0;
    std::string m_SpawnName;
    // Shared by every instance and never reset, so tests compare a before-and-after difference
    // rather than an absolute value.
    static inline int s_Destroyed = 0;

    // Killing from the destructor means that deleting one object queues another while the manager
    // is still deleting. The kill-list and DestroyAllGobs tests rely on this.
    ~CallbackComp() override
    {
        ++s_Destroyed;
        if (m_Victim != 0)
            GobManager::Instance().KillGobByID(m_Victim);
    }
    // Both refuse: this component has no fields to file.
    bool Serialize(TiXmlNode*) override { return false; }
    bool Deserialize(const TiXmlNode*) override { return false; }
    void Update(float) override
    {
        if (!m_SpawnName.empty())
        {
            // The name is copied and cleared before CreateGob, so each object spawns once, on its
            // first Update, and later passes see an empty name.
            const std::string name = m_SpawnName;
            m_SpawnName.clear();
            GobManager::Instance().CreateGob(name);
        }
    }
};

// The fixture calls this before every test, so each type is registered again and again. The case
// test expects a later creator under a known id to be ignored.
inline void RegisterTestComponents()
{
    RegisterComponentType<CounterComp>("CounterComp");
    RegisterComponentType<TagComp>("TagComp");
    RegisterComponentType<CallbackComp>("CallbackComp");
    RegisterComponentType<POVComp>("POVComp");
}

// A template file in the working folder; the component list's "size" is its true count unless
// `componentSize` gives another text.
inline void WriteTemplate(const std::string& file, const std::string& type, const std::string& templateName,
                          const std::vector<std::string>& components,
                          const std::vector<std::pair<std::string, std::string>>& archetypes = {},
                          const std::string& componentSize = "", const std::string& archetypeSize = "")
{
    // Builds File/Template holding TypeName, TemplateName, a Components list of unnamed strings
    // and an Archetypes list of First/Second pairs, then saves it under a name relative to the
    // working folder.
    TiXmlDocument document;
    TiXmlElement root("File");
    TiXmlElement templ("Template");
    XmlWriteString(&templ, type, "TypeName");
    XmlWriteString(&templ, templateName, "TemplateName");
    TiXmlNode* list = XmlWriteListElement(&templ, "Components", static_cast<int>(components.size()));
    // Overwrites the size that XmlWriteListElement set from the true count, which lets tests give
    // mismatched or non-numeric sizes such as "x" or "-3".
    if (!componentSize.empty())
        list->ToElement()->SetAttribute("size", componentSize);
    for (const std::string& component : components)
        XmlWriteString(list, component, "");
    TiXmlNode* entries = XmlWriteListElement(&templ, "Archetypes", static_cast<int>(archetypes.size()));
    if (!archetypeSize.empty())
        entries->ToElement()->SetAttribute("size", archetypeSize);
    for (const auto& entry : archetypes)
    {
        TiXmlNode* pair = XmlWritePairElement(entries, "");
        XmlWriteString(pair, entry.first, "First");
        XmlWriteString(pair, entry.second, "Second");
    }
    // InsertEndChild copies the element, so templ must be complete before this line and root
    // before it goes into the document.
    root.InsertEndChild(templ);
    document.InsertEndChild(root);
    document.SaveFile(file);
}
} // namespace enginetest
