/*
 * Reads a scene description from XML and builds it in the engine. Load parses Template, Object and
 * Camera elements into m_templates, m_objects and the camera fields. Build then registers
 * component types, loads each template through a rewritten temporary copy, creates one Gob per
 * object, places it and sets the view camera. m_gobs stays index-aligned with m_objects, which is
 * how Find maps names to gobs. The set of loaded templates is static, so every scene in the
 * process shares it.
 */
#include "WorldScene.h"

#include "common/COctTree.h"
#include "common/XmlFile.h"
#include "engine/Gob.h"
#include "engine/GobManager.h"
#include "engine/POVComp.h"
#include "engine/RegisterCoreComponentTypes.h"
#include "engine/gfx/core/CGFXCore.h"
#include "engine/gfx/frame/CDorvoGfx.h"
#include "platform/files.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

#include <unistd.h>

namespace worldscene
{
namespace
{
constexpr float kPi = 3.14159265f;

// Parses count whitespace-separated floats into out. It fails on null text or when fewer than
// count numbers parse, and ignores any trailing text; for example "1 2" with count 3 fails.
bool ReadNumbers(const char* text, float* out, int count)
{
    if (!text)
        return false;
    std::istringstream in(text);
    for (int i = 0; i < count; ++i)
        if (!(in >> out[i]))
            return false;
    return true;
}

// out is assigned only when all three numbers parse, so a failure leaves the previous value in
// place.
bool ReadVector(const TiXmlElement& element, const char* name, math::Vector3& out)
{
    float v[3];
    if (!ReadNumbers(element.Attribute(name), v, 3))
        return false;
    out = math::Vector3(v[0], v[1], v[2]);
    return true;
}

// Template files already loaded in this process (the GobManager keeps their first load).
std::set<std::string>& LoadedTemplates()
{
    static std::set<std::string> loaded;
    return loaded;
}
} // namespace

// Data paths are built under DORVO_SOURCE_DIR/data/, with a fixed effect list and one directional
// light in slot 0.
dorvo::SEngineConfigInfo SceneConfig(unsigned width, unsigned height)
{
    const std::string data = std::string(DORVO_SOURCE_DIR) + "/data/";
    dorvo::SEngineConfigInfo config;
    config.useDefaults = false;
    config.screenWidth = static_cast<int>(width);
    config.screenHeight = static_cast<int>(height);
    config.deviceOption = false;
    config.meshPath = data + "meshes/";
    config.texturePath = data + "textures/";
    config.fxPath = data + "fx/";
    config.fxFiles = {"TextureMapping.fx",        "PickedEffect.fx", "Glow.fx",     "AnimatedGlow.fx",
                      "TextureMappingNoLight.fx", "Terrain.fx",      "Membrane.fx", "Water2.fx"};
    dorvo::SEngineLight light;
    light.index = 0;
    light.light.Type = plat::D3DLIGHT_DIRECTIONAL;
    light.light.Ambient = {0.35f, 0.35f, 0.4f, 1.0f};
    light.light.Diffuse = {0.9f, 0.88f, 0.8f, 1.0f};
    light.light.Specular = {1.0f, 1.0f, 1.0f, 1.0f};
    light.light.Direction = {-0.4f, -1.0f, 0.6f};
    config.lights.push_back(light);
    return config;
}

WorldScene::WorldScene() = default;

WorldScene::~WorldScene()
{
    Destroy();
}

bool WorldScene::Load(const std::string& sceneFile)
{
    // Both lists are cleared so that loading again does not append to the previous scene; the
    // camera fields are only overwritten when a Camera element is present.
    m_templates.clear();
    m_objects.clear();
    TiXmlDocument document;
    if (!XmlLoadFile(sceneFile, document, m_error))
        return false;
    const TiXmlElement* root = document.FirstChildElement("Scene");
    if (!root)
    {
        m_error = sceneFile + ": no \"Scene\" root element";
        return false;
    }
    m_folder = std::filesystem::path(sceneFile).parent_path().string() + "/";
    for (const TiXmlElement* element = root->FirstChildElement(); element;
         element = element->NextSiblingElement())
    {
        const std::string kind = element->ValueStr();
        // Prefix for error messages, such as "scene.xml:12: ", taken from the element's row in the
        // file.
        const std::string where = sceneFile + ":" + std::to_string(element->Row()) + ": ";
        if (kind == "Template")
        {
            const char* file = element->Attribute("file");
            if (!file)
            {
                m_error = where + "a Template without a file";
                return false;
            }
            // Absolute template paths are kept; relative ones are joined to the scene file's
            // folder (m_folder ends with "/").
            m_templates.push_back(std::filesystem::path(file).is_absolute() ? std::string(file)
                                                                            : m_folder + file);
        }
        else if (kind == "Object")
        {
            SceneObject object;
            const char* archetype = element->Attribute("archetype");
            if (!archetype)
            {
                m_error = where + "an Object without an archetype";
                return false;
            }
            object.archetype = archetype;
            if (const char* name = element->Attribute("name"))
                object.name = name;
            // Each present attribute is parsed, and ok stays false once any parse fails; the
            // object is rejected as a whole below.
            bool ok = true;
            if (element->Attribute("position"))
                ok = ReadVector(*element, "position", object.position) && ok;
            if (element->Attribute("scale"))
                ok = ReadVector(*element, "scale", object.scale) && ok;
            float q[4];
            // When both attributes are present, orientation wins and yaw is ignored.
            if (element->Attribute("orientation"))
            {
                ok = ReadNumbers(element->Attribute("orientation"), q, 4) && ok;
                object.orientation = math::Quaternion(q[0], q[1], q[2], q[3]);
            }
            else if (element->Attribute("yaw"))
            {
                ok = ReadNumbers(element->Attribute("yaw"), q, 1) && ok;
                // Yaw is in degrees about y, halved for the quaternion: yaw 90 gives half = pi/4,
                // so the quaternion is (0.7071, 0, 0.7071, 0).
                const float half = q[0] * kPi / 360.0f;
                object.orientation = math::Quaternion(std::cos(half), 0.0f, std::sin(half), 0.0f);
            }
            if (!ok)
            {
                m_error = where + "an Object with a value that is not three (or four) numbers";
                return false;
            }
            m_objects.push_back(object);
        }
        else if (kind == "Camera")
        {
            // fov is optional and defaults to 45 degrees; eye and lookAt are required.
            float fov = 45.0f;
            if (!ReadVector(*element, "eye", m_eye) || !ReadVector(*element, "lookAt", m_lookAt) ||
                (element->Attribute("fov") && !ReadNumbers(element->Attribute("fov"), &fov, 1)))
            {
                m_error = where + "a Camera needs an eye and a lookAt of three numbers each";
                return false;
            }
            // Stored in radians: 45 degrees becomes about 0.785.
            m_fieldOfView = fov * kPi / 180.0f;
        }
        else
        {
            // Any other element kind fails the whole load.
            m_error = where + "\"" + kind + "\" is not a part of a scene";
            return false;
        }
    }
    return true;
}

bool WorldScene::LoadTemplate(const std::string& file)
{
    // The normalized absolute path is the key, so two different spellings of one file load it only
    // once.
    const std::string full = std::filesystem::absolute(file).lexically_normal().string();
    if (LoadedTemplates().count(full))
        return true;
    // The template's archetype files are named relative to it; the GobManager opens them from
    // the working folder, so they are made absolute in a copy.
    TiXmlDocument document;
    if (!XmlLoadFile(full, document, m_error))
        return false;
    const std::string folder = std::filesystem::path(full).parent_path().string() + "/";
    // The archetypes are read from there, outside any run folder.
    plat::AllowDataFolder(folder);
    TiXmlElement* root = document.FirstChildElement("File");
    // Walks File / Template / list name="Archetypes" / pair. The second string child of each pair
    // is an archetype path, and relative ones are replaced with the template folder prefixed.
    for (TiXmlElement* tmpl = root ? root->FirstChildElement("Template") : nullptr; tmpl;
         tmpl = tmpl->NextSiblingElement("Template"))
        for (TiXmlElement* list = tmpl->FirstChildElement("list"); list;
             list = list->NextSiblingElement("list"))
        {
            if (list->Attribute("name") == nullptr || std::string(list->Attribute("name")) != "Archetypes")
                continue;
            for (TiXmlElement* pair = list->FirstChildElement("pair"); pair;
                 pair = pair->NextSiblingElement("pair"))
            {
                TiXmlElement* second = pair->FirstChildElement("string");
                second = second ? second->NextSiblingElement("string") : nullptr;
                // Absolute paths and pairs with fewer than two string children are left as they
                // are.
                if (second && second->GetText() && std::filesystem::path(second->GetText()).is_relative())
                {
                    const std::string path = folder + second->GetText();
                    // The text is replaced by clearing the element and linking a new text node.
                    second->Clear();
                    second->LinkEndChild(new TiXmlText(path));
                }
            }
        }
    // The process id keeps test processes running side by side from writing and removing
    // each other's copy.
    const std::string copy =
        (std::filesystem::temp_directory_path() /
         ("dorvo_scene_" + std::to_string(::getpid()) + "_" + std::to_string(LoadedTemplates().size()) + "_" +
          std::filesystem::path(full).filename().string()))
            .string();
    // The count of already loaded templates in the copy's name keeps copies within one process
    // apart.
    if (!document.SaveFile(copy))
    {
        m_error = copy + ": the template copy could not be written";
        return false;
    }
    // The copy is removed once the manager has read it, and only then is the template marked as
    // loaded.
    GobManager::Instance().LoadTemplate(copy);
    std::remove(copy.c_str());
    LoadedTemplates().insert(full);
    return true;
}

bool WorldScene::Build(unsigned width, unsigned height)
{
    // Gobs from an earlier Build are destroyed first, so Build can be repeated after another Load.
    Destroy();
    RegisterCoreComponentTypes();
    dorvo::gfx::CDorvoGfx::Instance().RegisterComponentCreators();
    common::COctTree& tree = common::COctTree::Global();
    // The octree is rebuilt only when it has no root yet.
    if (!tree.GetRoot())
        tree.Rebuild();
    // The first template that fails ends Build with m_error set; gobs already made stay in m_gobs
    // until the next Destroy.
    for (const std::string& file : m_templates)
        if (!LoadTemplate(file))
            return false;
    GobManager& manager = GobManager::Instance();
    for (const SceneObject& object : m_objects)
    {
        Gob* gob = manager.CreateGob(object.archetype);
        if (!gob)
        {
            m_error = "no template or archetype \"" + object.archetype + "\"";
            return false;
        }
        if (POVComp* pov = GetPOVComp(gob))
        {
            // Scale and orientation are applied first; only the position call, made last, passes
            // true.
            pov->SetScale(object.scale, false);
            pov->SetOrientation(object.orientation, false);
            pov->SetPosition(object.position, true);
        }
        // Only named objects are registered with the manager.
        if (!object.name.empty())
        {
            gob->SetName(object.name);
            manager.RegisterName(gob);
        }
        m_gobs.push_back(gob);
    }
    // The camera has no rigid body (an empty shared_ptr).
    m_pCamera = std::make_unique<dorvo::CDorvoCamera>(boost::shared_ptr<dorvo::phy::CRigidBody>());
    m_pCamera->SetPosition(m_eye.x, m_eye.y, m_eye.z);
    m_pCamera->SetLookAt(m_lookAt);
    // The aspect ratio is width over height, so 800 by 600 gives 1.333; the near plane is 0.5 and
    // the far plane 200.
    m_pCamera->SetProjection(m_fieldOfView, static_cast<float>(width) / static_cast<float>(height), 0.5f,
                             200.0f);
    ApplyCamera();
    return true;
}

void WorldScene::ApplyCamera()
{
    if (m_pCamera)
        dorvo::gfx::CGFXCore::Instance().SetViewCamera(*m_pCamera, 0);
}

// Order: gobs update, then graphics update, then the camera is applied again just before the frame
// renders.
void WorldScene::Frame(double time, float dt)
{
    GobManager::Instance().Update(dt);
    dorvo::gfx::CDorvoGfx& gfx = dorvo::gfx::CDorvoGfx::Instance();
    gfx.Update(time, dt);
    ApplyCamera();
    gfx.RenderFrame(time, dt);
}

Gob* WorldScene::Find(const std::string& name) const
{
    // Index i pairs m_objects[i] with m_gobs[i]; the bound by both sizes covers a Build that
    // stopped partway. The first object with the name wins.
    for (std::size_t i = 0; i < m_objects.size() && i < m_gobs.size(); ++i)
        if (m_objects[i].name == name)
            return m_gobs[i];
    return nullptr;
}

void WorldScene::Destroy()
{
    // The manager is asked to destroy all gobs only when this scene holds some.
    if (!m_gobs.empty())
        GobManager::Instance().DestroyAllGobs();
    m_gobs.clear();
}
} // namespace worldscene
