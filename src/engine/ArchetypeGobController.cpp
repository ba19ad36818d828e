#include "engine/ArchetypeGobController.h"

#include "common/XmlFile.h"
#include "common/XmlUtil.h"
#include "engine/GobComposite.h"
#include "engine/TemplateGobController.h"
#include "platform/files.h"
#include "platform/log.h"

#include <tinyxml.h>

ArchetypeGobController::ArchetypeGobController(TemplateGobController* base, const std::string& fileName,
                                               const std::string& name)
    : m_pBase(base), m_FileName(fileName), m_Name(name), m_pSnapshotDocument(new TiXmlDocument(fileName))
{
    // Named after the file, so what a later object's components say of the snapshot names it.
    m_pSnapshot = m_pSnapshotDocument->InsertEndChild(TiXmlElement("Gob"))->ToElement();
}

ArchetypeGobController::~ArchetypeGobController() = default;

const std::string& ArchetypeGobController::GetTypeName() const
{
    return m_pBase->GetTypeName();
}

Gob* ArchetypeGobController::CreateGob(std::uint32_t id)
{
    Gob* gob = m_pBase->CreateGob(id);
    if (!m_Loaded)
        LoadFile(gob);
    else if (m_FileRead)
        gob->Deserialize(XmlFirstChildElement(m_pSnapshot));
    // else the file was refused: like the first, every object keeps the template's defaults,
    // and nothing is read (a default read back would be reported as bad data, with no file).
    static_cast<GobComposite*>(gob)->SetArchetype(this);
    return gob;
}

void ArchetypeGobController::LoadFile(Gob* gob)
{
    TiXmlDocument document;
    std::string error;
    const TiXmlElement* root = nullptr;
    // The name comes from a template file: one that leaves the run folder is never opened.
    if (!plat::IsConfinedName(m_FileName))
        error = m_FileName.substr(0, 64) + (m_FileName.size() > 64 ? "..." : "") +
                ": the name leaves the run folder";
    else if (XmlLoadFile(m_FileName, document, error))
    {
        root = document.FirstChildElement("File");
        if (root == nullptr)
            error = m_FileName + ": no \"File\" root element";
    }
    if (root != nullptr)
        gob->Deserialize(XmlFirstChildElement(root));
    else
        DORVO_LOG("ArchetypeGobController::LoadFile: %s; the objects of archetype \"%s\" start from the "
                  "template's defaults",
                  error.c_str(), m_Name.c_str());
    gob->Serialize(m_pSnapshot);
    m_FileRead = root != nullptr;
    m_Loaded = true;
}
