// Widget data on the game's own widgets and star objects: the saved form of every record class,
// create-puzzle mode, and what a record pushes into its object (frictions, density and its
// texture, the linked field's look and scale, the accelerator's texture scroll); the linked
// objects' GobIDComp (carrying the field along, killing it with its owner).
#include "GameTestWorld.h"

#include "LogCapture.h"
#include "common/XmlUtil.h"
#include "engine/Gob.h"
#include "engine/GobManager.h"
#include "engine/POVComp.h"
#include "engine/gfx/core/CTextureHandle.h"
#include "engine/gfx/mesh/CGfxUnit.h"
#include "engine/gfx/mesh/GfxModelComp.h"
#include "engine/phy/CollisionComp.h"
#include "engine/phy/CollisionHull.h"
#include "engine/phy/PhysicsComp.h"
#include "engine/phy/SphereHull.h"
#include "game/app/CQUORB.h"
#include "game/files/WriteEnum.h"
#include "game/nodes/GobIDComp.h"
#include "game/room/FindComp.h"
#include "game/room/GobDescription.h"
#include "game/widgets/CAcceleratorData.h"
#include "game/widgets/CBarData.h"
#include "game/widgets/CGravitySwitchData.h"
#include "game/widgets/CMagnetData.h"
#include "game/widgets/CPlatformData.h"
#include "game/widgets/CQUORBData.h"
#include "game/widgets/IWidgetData.h"
#include "game/widgets/WidgetDataComp.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using gametest::GameTestWorld;
using QUORB::FindComp;
using QUORB::IWidgetData;

namespace
{
// Renders a node with TinyXML's printer, which indents each child level by four spaces and ends
// every element with a newline; several tests compare these strings exactly, so the expected text
// must keep that layout.
std::string Print(const TiXmlNode& node)
{
    TiXmlPrinter printer;
    node.Accept(&printer);
    return printer.Str();
}

// Saves the record under a throwaway "Parent" element and prints that parent, so the result holds
// the record's own element, tag included; a failed Serialize is recorded as a test failure without
// stopping the caller.
std::string Print(const IWidgetData& data)
{
    TiXmlElement parent("Parent");
    EXPECT_TRUE(data.Serialize(&parent));
    return Print(parent);
}

// "value-name" for every value element below `node`, depth first: the saved order.
void Names(const TiXmlElement* node, std::vector<std::string>& out)
{
    // Walks only element children, so text nodes are skipped; an element without a name attribute,
    // such as the base block, shows as its bare tag, e.g. "WidgetDataBase", while a value shows as
    // "float:Density".
    for (const TiXmlElement* child = node->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        const char* name = child->Attribute("name");
        out.push_back(child->ValueStr() + (name ? std::string(":") + name : std::string()));
        // A Vector's inner elements are not listed, so a direction counts as one saved field,
        // "Vector:Direction", in the expected lists.
        if (child->ValueStr() != "Vector")
            Names(child, out);
    }
}

// Every record class with each field away from its default, and the saved order it must have.
struct RecordCase
{
    // Serves as the tag the record writes, the value GetTypeName must return and the key given to
    // CreateByTypeName, so all three must agree.
    const char* typeName;
    // Builds a record with its fields moved away from what a fresh record holds, so a read or a
    // clone that dropped a field would show in the printed comparison.
    std::function<std::unique_ptr<IWidgetData>()> make;
    // Entries use the "tag:name" form that Names produces; empty for a class that saves only the
    // base block.
    std::vector<std::string> own; // after the base block
};

// Not modifiable, magnetism 1, no collision with the ball and density 1.2 all differ from a fresh
// record's values (modifiable, colliding, density 1.0, as the reading test shows), so the
// read-back checks see each of them.
void SetBase(IWidgetData& data)
{
    data.SetModifiable(false);
    data.SetMagnetism(1);
    data.SetCollideWithQUORB(false);
    data.SetDensity(1.2f);
}

// Six cases, built anew on each call so every loop iteration works on records no earlier step has
// touched.
std::vector<RecordCase> RecordCases()
{
    return {
        {"GravitySwitch",
         []
         {
             // A null owner keeps the record free of any component; the clone check then compares
             // two null owners.
             auto data = std::make_unique<QUORB::CGravitySwitchData>(nullptr);
             SetBase(*data);
             data->direction = math::Vector3(1.0f, 0.0f, 0.0f);
             return data;
         },
         {"Vector:Direction"}},
        {"Platform",
         []
         {
             auto data = std::make_unique<QUORB::CPlatformData>(nullptr);
             SetBase(*data);
             // 0.9 and 0.85 are away from the platform defaults 0.5 and 0.45 that other tests in
             // this file read.
             data->SetStaticFriction(0.9f);
             data->SetKineticFriction(0.85f);
             return data;
         },
         {"float:StaticFriction", "float:KineticFriction"}},
        {"Bar",
         []
         {
             // Bar has no fields of its own, so only the five base entries are expected.
             auto data = std::make_unique<QUORB::CBarData>(nullptr);
             SetBase(*data);
             return data;
         },
         {}},
        {"Magnet",
         []
         {
             auto data = std::make_unique<QUORB::CMagnetData>(nullptr);
             SetBase(*data);
             // The only magnet field; 2.0 is also the strength whose field scale the magnetism
             // test traces.
             data->strength = 2.0f;
             return data;
         },
         {"float:Strength"}},
        {"Accelerator",
         []
         {
             auto data = std::make_unique<QUORB::CAcceleratorData>(nullptr);
             SetBase(*data);
             data->direction = math::Vector3(0.0f, 0.0f, -1.0f);
             // Saved after the direction as "float:SpeedSetting".
             data->SetSpeedSetting(24.0f);
             return data;
         },
         {"Vector:Direction", "float:SpeedSetting"}},
        {"QUORB",
         []
         {
             auto data = std::make_unique<QUORB::CQUORBData>(nullptr);
             SetBase(*data);
             // The same friction pair the ball's collision test sets, here checked only through
             // saving and reading.
             data->SetStaticFriction(0.1f);
             data->SetKineticFriction(0.05f);
             return data;
         },
         {"float:StaticFriction", "float:KineticFriction"}},
    };
}

// Returns null when the object has no model; ScrollU dereferences the result without a check, so
// it is only called on objects known to have one.
dorvo::gfx::GfxModelComp* Model(Gob* gob)
{
    return FindComp<dorvo::gfx::GfxModelComp>(gob);
}

// Each step falls back to null, so an object lacking a model, a unit or a first texture yields
// "(none)", a string no test expects, and the comparison fails instead of dereferencing null.
std::string Texture(Gob* gob)
{
    dorvo::gfx::GfxModelComp* model = Model(gob);
    dorvo::gfx::CGfxUnit* unit = model ? model->GetUnit() : nullptr;
    dorvo::gfx::CTextureHandle* texture = unit ? unit->GetTexture(0) : nullptr;
    return texture ? texture->GetFileName() : std::string("(none)");
}

// Index 0 of the render record's animation is the u scroll rate; the accelerator test separately
// checks that index 1, the v rate, stays 0.
float ScrollU(Gob* gob)
{
    return Model(gob)->GetUnit()->GetRenderRecord()->uvAnimation[0];
}

// Null when the object has no widget data component or the component holds no record.
IWidgetData* Data(Gob* gob)
{
    QUORB::WidgetDataComp* component = QUORB::WidgetDataComp::Of(gob);
    return component ? component->GetData() : nullptr;
}

// A widget and a field object linked the way widget creation links them.
Gob* Linked(const std::string& widget, const std::string& field)
{
    // Both objects are made from archetype names; the two GobIDComp lookups are used unchecked, so
    // both archetypes must carry that component.
    Gob* owner = GobManager::Instance().CreateGob(widget);
    Gob* linked = GobManager::Instance().CreateGob(field);
    // If only one of the two was made, it is left alive and the caller gets null, which every
    // caller asserts against.
    if (owner == nullptr || linked == nullptr)
        return nullptr;
    // Each side names the other's id, so either can reach its partner through GetLinkedGob.
    FindComp<QUORB::GobIDComp>(owner)->SetLinkedID(linked->GetID());
    FindComp<QUORB::GobIDComp>(linked)->SetLinkedID(owner->GetID());
    return owner;
}

// Fixture for tests that need a booted game: a fresh world per test, run for two frames before the
// body starts.
class WidgetDataWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An assertion failure here stops the test before its body runs, so no test works on a
        // world that did not boot.
        ASSERT_TRUE(world.Booted());
        world.Frames(2);
    }
    GameTestWorld world;
};
} // namespace

TEST(WidgetData, EveryClassSavesItsFieldsInOrderAndReadsThemBack)
{
    for (const RecordCase& c : RecordCases())
    {
        SCOPED_TRACE(c.typeName);
        std::unique_ptr<IWidgetData> data = c.make();
        EXPECT_EQ(data->GetTypeName(), c.typeName);
        TiXmlElement parent("Parent");
        ASSERT_TRUE(data->Serialize(&parent));
        // The record writes exactly one element, named after its type, with nothing beside it.
        const TiXmlElement* element = parent.FirstChildElement();
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->ValueStr(), c.typeName);
        EXPECT_EQ(element->NextSiblingElement(), nullptr);
        std::vector<std::string> names;
        Names(element, names);
        // The base block always comes first with its four values in this order; the class's own
        // fields follow it.
        std::vector<std::string> expected = {"WidgetDataBase", "bool:IsModifiable", "enum:Magnetism",
                                             "bool:CollideWithQUORB", "float:Density"};
        expected.insert(expected.end(), c.own.begin(), c.own.end());
        EXPECT_EQ(names, expected);

        // A fresh record of the class reads every field back; names are not looked at.
        TiXmlElement renamed(*element);
        // The tag and every direct child's name attribute are overwritten with "x" (the base
        // block's inner values keep theirs), so a successful read shows that Deserialize goes by
        // position, not by name.
        renamed.SetValue("Renamed");
        for (TiXmlElement* child = renamed.FirstChildElement(); child; child = child->NextSiblingElement())
            child->SetAttribute("name", "x");
        std::unique_ptr<IWidgetData> read = IWidgetData::CreateByTypeName(c.typeName, nullptr);
        ASSERT_NE(read, nullptr);
        ASSERT_TRUE(read->Deserialize(&renamed));
        // Comparing printed forms checks every field at once; the tag printed comes from the fresh
        // record, so "Renamed" does not appear.
        EXPECT_EQ(Print(*read), Print(*data));
        EXPECT_FALSE(read->IsModifiable());
        EXPECT_EQ(read->GetMagnetism(), 1);

        // A clone copies every field and the owner.
        std::unique_ptr<IWidgetData> clone(data->Clone());
        EXPECT_EQ(Print(*clone), Print(*data));
        EXPECT_EQ(clone->GetTypeName(), c.typeName);
        EXPECT_EQ(clone->GetOwner(), data->GetOwner());

        // A null element is refused with false in both directions.
        EXPECT_FALSE(data->Serialize(nullptr));
        EXPECT_FALSE(read->Deserialize(nullptr));
    }
    EXPECT_EQ(IWidgetData::CreateByTypeName("Teleporter", nullptr), nullptr);
    // Lookup is by exact, case-sensitive name; an unknown name gives null.
    EXPECT_EQ(IWidgetData::CreateByTypeName("platform", nullptr), nullptr) << "names match exactly";
}

TEST(WidgetData, ReadingKeepsWhatIsMissingAndRefusesNumbersThatAreNotFinite)
{
    // A platform element cut short after the density, with a corrupt static friction.
    const char* text = "<Platform><WidgetDataBase><bool>false</bool><enum>2</enum></WidgetDataBase>"
                       "<float>nan</float></Platform>";
    TiXmlDocument document;
    document.Parse(text);
    QUORB::CPlatformData platform(nullptr);
    platform.SetStaticFriction(0.9f);
    testsupport::LogCapture logged;
    // Deserialize still reports success; values it cannot find keep the record's current ones, and
    // the refused NaN is logged with the field's name.
    EXPECT_TRUE(platform.Deserialize(document.RootElement()));
    const std::string lines = logged.Text();
    EXPECT_FALSE(platform.IsModifiable());
    EXPECT_EQ(platform.GetMagnetism(), 2);
    // Collision and density were missing, so the fresh record's true and 1.0 stay.
    EXPECT_TRUE(platform.GetCollideWithQUORB());
    EXPECT_FLOAT_EQ(platform.GetDensity(), 1.0f);
    EXPECT_FLOAT_EQ(platform.GetStaticFriction(), 0.9f) << "a NaN friction is refused";
    // Never in the text, so the default kinetic friction 0.45 stays.
    EXPECT_FLOAT_EQ(platform.GetKineticFriction(), 0.45f);
    EXPECT_NE(lines.find("StaticFriction"), std::string::npos) << lines;

    // The accelerator's direction sign is never saved: a clone keeps it, a read record has 1.
    QUORB::CAcceleratorData accelerator(nullptr);
    // Turns the sign to -1, which Clone copies but Serialize does not write.
    accelerator.ReverseDirection();
    std::unique_ptr<QUORB::CAcceleratorData> clone(accelerator.Clone());
    EXPECT_EQ(clone->GetDirectionSign(), -1.0f);
    TiXmlElement parent("Parent");
    accelerator.Serialize(&parent);
    QUORB::CAcceleratorData read(nullptr);
    read.Deserialize(parent.FirstChildElement());
    // The sign read back is 1, the value a fresh record has, since no saved element carries it.
    EXPECT_EQ(read.GetDirectionSign(), 1.0f);

    TiXmlElement enumParent("Parent");
    // A negative value is written as it stands into an "enum" element carrying the given name.
    EXPECT_TRUE(QUORB::WriteEnum(&enumParent, -3, "Magnetism"));
    EXPECT_EQ(Print(enumParent), "<Parent>\n    <enum name=\"Magnetism\">-3</enum>\n</Parent>\n");
    EXPECT_FALSE(QUORB::WriteEnum(nullptr, 1, "Magnetism"));
    TiXmlText notAnElement("text");
    // A node that is not an element is refused like a null parent.
    EXPECT_FALSE(QUORB::WriteEnum(&notAnElement, 1, "Magnetism"));
}

TEST(WidgetData, TheComponentSavesTheKindAndTheRecordAndMakesTheRecordTheKindNames)
{
    QUORB::WidgetDataComp component;
    TiXmlElement empty("Parent");
    // A component without a record saves only its own "Component" element, named by its attribute.
    ASSERT_TRUE(component.Serialize(&empty));
    EXPECT_EQ(Print(empty), "<Parent>\n    <Component name=\"WidgetDataComp\" />\n</Parent>\n");

    auto magnet = std::make_unique<QUORB::CMagnetData>(nullptr);
    magnet->strength = 2.0f;
    // SetData takes the record over and makes the component its owner.
    component.SetData(std::move(magnet));
    EXPECT_EQ(component.GetData()->GetOwner(), &component);
    // Each As...Data accessor yields the record only when it is of that class, and null otherwise.
    EXPECT_NE(component.AsMagnetData(), nullptr);
    EXPECT_EQ(component.AsPlatformData(), nullptr);
    TiXmlElement parent("Parent");
    ASSERT_TRUE(component.Serialize(&parent));
    const TiXmlElement* saved = parent.FirstChildElement();
    ASSERT_NE(saved, nullptr);
    EXPECT_STREQ(saved->Attribute("name"), "WidgetDataComp");
    ASSERT_NE(saved->FirstChildElement(), nullptr);
    // The first child names the kind as a "Type" string; reading uses it to choose the class to
    // make.
    EXPECT_EQ(Print(*saved->FirstChildElement()), "<string name=\"Type\">Magnet</string>\n");

    QUORB::WidgetDataComp read;
    // Reading makes a record of the named kind, fills it and sets this component as its owner.
    ASSERT_TRUE(read.Deserialize(saved));
    ASSERT_NE(read.AsMagnetData(), nullptr);
    EXPECT_EQ(read.GetData()->GetOwner(), &read);
    EXPECT_FLOAT_EQ(read.AsMagnetData()->strength, 2.0f);

    // A kind that names no class leaves the component without a record.
    TiXmlElement unknown(*saved);
    // Replaces only the text of the "Type" element, leaving the saved magnet fields after it.
    unknown.FirstChildElement()->FirstChild()->SetValue("Teleporter");
    testsupport::LogCapture logged;
    // Still returns true: the record read earlier is dropped, none is made, and one logged line
    // quotes the kind.
    EXPECT_TRUE(read.Deserialize(&unknown));
    const std::string line = logged.Text();
    EXPECT_EQ(read.GetData(), nullptr);
    EXPECT_NE(line.find("widget data type \"Teleporter\""), std::string::npos) << line;
    EXPECT_FALSE(read.Deserialize(nullptr));
    EXPECT_FALSE(read.Serialize(nullptr));
}

TEST_F(WidgetDataWorld, CreatePuzzleModeSavesWidgetsFixedAndReadsThemEditable)
{
    QUORB::CQUORB& game = world.Game();
    QUORB::CPlatformData platform(nullptr);
    ASSERT_TRUE(platform.IsModifiable());
    // The mode is held by the game: while it is on, Serialize writes IsModifiable as false
    // whatever the record holds.
    game.SetCreatePuzzleMode(true);
    TiXmlElement parent("Parent");
    ASSERT_TRUE(platform.Serialize(&parent));
    EXPECT_NE(Print(parent).find("<bool name=\"IsModifiable\">false</bool>"), std::string::npos)
        << Print(parent);
    EXPECT_TRUE(platform.IsModifiable()) << "the record itself is not changed";

    game.SetCreatePuzzleMode(false);
    QUORB::CPlatformData outside(nullptr);
    // With the mode off, the false written is read as it stands.
    outside.Deserialize(parent.FirstChildElement());
    EXPECT_FALSE(outside.IsModifiable());

    game.SetCreatePuzzleMode(true);
    QUORB::CPlatformData inside(nullptr);
    inside.Deserialize(parent.FirstChildElement());
    // With the mode on, the record reads as modifiable although the file says false.
    EXPECT_TRUE(inside.IsModifiable());
    // Turns the mode off again so the world is left as this test found it.
    game.SetCreatePuzzleMode(false);
}

TEST_F(WidgetDataWorld, MagnetismShowsTheLinkedFieldWithItsTexture)
{
    Gob* platform = Linked("Platform", "ChargeField");
    ASSERT_NE(platform, nullptr);
    // Follows the id the helper stored to the field object itself.
    Gob* field = FindComp<QUORB::GobIDComp>(platform)->GetLinkedGob();
    ASSERT_NE(Model(field), nullptr);
    ASSERT_FALSE(Model(field)->IsVisible()) << "the field's archetype hides it";

    struct Step
    {
        int magnetism;
        bool visible;
        const char* texture;
    };
    // Traced in order: 1 shows the field with the negative texture; 3 changes neither look nor
    // texture; 0 hides it, texture kept; 3 again leaves it hidden; 2 shows it with the positive
    // texture. The value itself is stored in every step.
    const Step steps[] = {
        {1, true, IWidgetData::kNegativeFieldTexture},
        {3, true, IWidgetData::kNegativeFieldTexture}, // any other value changes nothing
        {0, false, IWidgetData::kNegativeFieldTexture},
        {3, false, IWidgetData::kNegativeFieldTexture},
        {2, true, IWidgetData::kPositiveFieldTexture},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.magnetism);
        // The setter pushes the look into the linked field at once; no frame runs between steps.
        Data(platform)->SetMagnetism(step.magnetism);
        EXPECT_EQ(Data(platform)->GetMagnetism(), step.magnetism);
        EXPECT_EQ(Model(field)->IsVisible(), step.visible);
        EXPECT_EQ(Texture(field), step.texture);
    }

    // Without a linked object the value is still kept.
    Gob* alone = GobManager::Instance().CreateGob("Bar");
    ASSERT_NE(alone, nullptr);
    // With no linked object there is no field to change, and the value is stored all the same.
    Data(alone)->SetMagnetism(2);
    EXPECT_EQ(Data(alone)->GetMagnetism(), 2);

    // A magnet's field takes its strength as its scale, its depth behind the magnet included; its
    // template makes it 4 units across at scale 1, so at strength 2 it touches what comes within 4
    // units of the magnet.
    Gob* magnet = Linked("Magnet", "MagneticField");
    ASSERT_NE(magnet, nullptr);
    QUORB::CMagnetData* magnetData = Data(magnet)->AsMagnetData();
    ASSERT_NE(magnetData, nullptr);
    magnetData->strength = 2.0f;
    // Strength was set directly on the field of the record, so RefreshMagnetism is needed to push
    // it into the field object's scale.
    magnetData->RefreshMagnetism();
    Gob* magnetField = FindComp<QUORB::GobIDComp>(magnet)->GetLinkedGob();
    EXPECT_EQ(GetPOVComp(magnetField)->GetScale(), math::Vector3(2.0f, 2.0f, 2.0f));
    auto* touch =
        dynamic_cast<dorvo::phy::SphereHull*>(FindComp<dorvo::phy::CollisionComp>(magnetField)->GetHull());
    ASSERT_NE(touch, nullptr);
    // The hull is rebuilt from the body's current scale; radius 2 at scale 1 times strength 2
    // gives the 4 checked.
    touch->UpdateFromBody();
    EXPECT_EQ(touch->sphere.radius, 4.0f);
}

TEST_F(WidgetDataWorld, DensityGivesTheBodyItsMassAndTheModelWoodOrMetal)
{
    Gob* bar = GobManager::Instance().CreateGob("Bar");
    ASSERT_NE(bar, nullptr);
    const std::string original = Texture(bar);
    ASSERT_NE(original, IWidgetData::kWoodTexture);
    auto* body = FindComp<dorvo::phy::PhysicsComp>(bar);
    ASSERT_TRUE(body && body->GetHull());
    body->GetHull()->UpdateFromBody(); // the hull takes its size from the scale
    // Taken once, since density changes mass but not shape; every step's mass is checked against
    // this volume.
    const float volume = body->GetHull()->GetVolume();
    ASSERT_GT(volume, 0.0f);

    struct Step
    {
        float density;
        const char* texture; // null: the texture before
    };
    // Traced: 1.0 keeps the archetype's texture; 0.5 turns it to wood; 1.0 keeps wood; 1.2 turns
    // it to metal; 0.7 keeps metal. Only 0.5 and 1.2 switch the texture here.
    const Step steps[] = {{1.0f, nullptr},
                          {0.5f, IWidgetData::kWoodTexture},
                          {1.0f, IWidgetData::kWoodTexture},
                          {1.2f, IWidgetData::kMetalTexture},
                          {0.7f, IWidgetData::kMetalTexture}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.density);
        Data(bar)->SetDensity(step.density);
        EXPECT_FLOAT_EQ(Data(bar)->GetDensity(), step.density);
        EXPECT_FLOAT_EQ(body->GetDensity(), step.density);
        // Mass must equal volume times density; the tolerance scales with the volume so a large
        // body is not held to an absolute bound.
        EXPECT_NEAR(body->GetMass(), volume * step.density, 1e-4f * volume);
        EXPECT_EQ(Texture(bar), step.texture ? step.texture : original);
    }

    // A gravity switch has no body: the density is kept and the texture follows.
    Gob* gravity = GobManager::Instance().CreateGob("GravitySwitch");
    ASSERT_NE(gravity, nullptr);
    ASSERT_EQ(FindComp<dorvo::phy::PhysicsComp>(gravity), nullptr);
    // With no body only the record and the model change; 0.5 gives wood as on the bar.
    Data(gravity)->SetDensity(0.5f);
    EXPECT_FLOAT_EQ(Data(gravity)->GetDensity(), 0.5f);
    EXPECT_EQ(Texture(gravity), IWidgetData::kWoodTexture);
}

TEST_F(WidgetDataWorld, FrictionsReachTheCollisionComponent)
{
    Gob* platform = GobManager::Instance().CreateGob("Platform");
    Gob* ball = GobManager::Instance().CreateGob("QUORBBall");
    ASSERT_TRUE(platform && ball);
    auto* platformHull = FindComp<dorvo::phy::CollisionComp>(platform);
    auto* ballHull = FindComp<dorvo::phy::CollisionComp>(ball);
    ASSERT_TRUE(platformHull && ballHull);

    QUORB::CPlatformData* platformData = Data(platform)->AsPlatformData();
    ASSERT_NE(platformData, nullptr);
    // Platform setters push each friction into the collision component at once.
    platformData->SetStaticFriction(0.1f);
    platformData->SetKineticFriction(0.05f);
    EXPECT_FLOAT_EQ(platformHull->staticFriction, 0.1f);
    EXPECT_FLOAT_EQ(platformHull->kineticFriction, 0.05f);
    // Overwriting the hull's values and then applying the record shows ApplyToGob restores the
    // platform's frictions.
    platformHull->staticFriction = platformHull->kineticFriction = 1.0f;
    platformData->ApplyToGob();
    EXPECT_FLOAT_EQ(platformHull->staticFriction, 0.1f) << "a platform applies its frictions";
    EXPECT_FLOAT_EQ(platformHull->kineticFriction, 0.05f);

    QUORB::CQUORBData* ballData = Data(ball)->AsQUORBData();
    ASSERT_NE(ballData, nullptr);
    ballData->SetStaticFriction(0.9f);
    ballData->SetKineticFriction(0.85f);
    EXPECT_FLOAT_EQ(ballHull->staticFriction, 0.9f);
    EXPECT_FLOAT_EQ(ballHull->kineticFriction, 0.85f);
    ballHull->staticFriction = ballHull->kineticFriction = 1.0f;
    ballData->ApplyToGob();
    // The ball's ApplyToGob leaves the overwritten 1.0 in place.
    EXPECT_FLOAT_EQ(ballHull->staticFriction, 1.0f)
        << "a star object's frictions go only through the setters";

    // A star object's record made without a description has the platform's frictions.
    QUORB::CQUORBData fresh(nullptr);
    // 0.5 and 0.45 are the same values the platform template gives.
    EXPECT_FLOAT_EQ(fresh.GetStaticFriction(), 0.5f);
    EXPECT_FLOAT_EQ(fresh.GetKineticFriction(), 0.45f);
}

TEST_F(WidgetDataWorld, AcceleratorScrollsItsTextureByFaceSpeedAndDirection)
{
    QUORB::CQUORB& game = world.Game();
    Gob* accelerator = GobManager::Instance().CreateGob("Accelerator");
    ASSERT_NE(accelerator, nullptr);
    QUORB::CAcceleratorData* data = Data(accelerator)->AsAcceleratorData();
    ASSERT_NE(data, nullptr);

    // The belt shown is the one whose chevrons point the way the picture moves: a positive u
    // rate moves it towards -u, where the reversed belt's chevrons point.
    const std::string belt = "widgets/accelerator/accelerator_diffuse.png";
    const std::string reversed = "widgets/accelerator/accelerator_reversed_diffuse.png";
    // Picks the texture expected for a given u rate: the reversed belt when the rate is positive,
    // the plain belt otherwise.
    auto beltFor = [&](float u) { return u > 0.0f ? reversed : belt; };
    struct Case
    {
        int face;
        float u; // SpeedSetting 12, sign 1
    };
    // Setting 12 with sign 1 gives a rate of magnitude 2: negative on faces 0 and 3, positive on
    // faces 1 and 2, and 0 with no face focused (-1).
    for (const Case& c : {Case{0, -2.0f}, Case{1, 2.0f}, Case{2, 2.0f}, Case{3, -2.0f}, Case{-1, 0.0f}})
    {
        SCOPED_TRACE(c.face);
        game.SetFocusedFace(c.face);
        // Set after the face is chosen, so the rate is recomputed for that face.
        data->SetSpeedSetting(12.0f);
        EXPECT_FLOAT_EQ(ScrollU(accelerator), c.u);
        EXPECT_EQ(Model(accelerator)->GetUnit()->GetRenderRecord()->uvAnimation[1], 0.0f);
        EXPECT_EQ(Texture(accelerator), beltFor(c.u));
        // Reversing negates the rate and swaps the texture; the second reverse brings the sign
        // back to 1 for the next case.
        data->ReverseDirection();
        EXPECT_FLOAT_EQ(ScrollU(accelerator), -c.u);
        EXPECT_EQ(Texture(accelerator), beltFor(-c.u));
        data->ReverseDirection();
    }
    game.SetFocusedFace(0);
    data->SetSpeedSetting(24.0f);
    // Doubling the setting to 24 doubles the rate: -4 on face 0.
    EXPECT_FLOAT_EQ(ScrollU(accelerator), -4.0f);
    // ApplySpeed sets the rate from its argument, giving -1 rather than the setting's -4;
    // ApplyToGob then goes back to the setting.
    data->ApplySpeed(1.0f);
    EXPECT_FLOAT_EQ(ScrollU(accelerator), -1.0f);
    data->ApplyToGob();
    EXPECT_FLOAT_EQ(ScrollU(accelerator), -4.0f);
}

TEST_F(WidgetDataWorld, AGravitySwitchChangesNothingOnItsObject)
{
    Gob* gravity = GobManager::Instance().CreateGob("GravitySwitch");
    ASSERT_NE(gravity, nullptr);
    QUORB::CGravitySwitchData* data = Data(gravity)->AsGravitySwitchData();
    ASSERT_NE(data, nullptr);
    // Record fields are changed before the first snapshot, so only what ApplyToGob does to the
    // object counts.
    data->SetModifiable(false);
    data->direction = math::Vector3(0.0f, 1.0f, 0.0f);
    // The whole object as it saves itself, minus the record (whose fields were just set).
    auto snapshot = [&]()
    {
        TiXmlElement parent("Parent");
        // Serialize's result is not checked; an empty print in both snapshots would still compare
        // equal.
        gravity->Serialize(&parent);
        return Print(parent) + Texture(gravity) + (Model(gravity)->IsVisible() ? "shown" : "hidden");
    };
    const std::string before = snapshot();
    data->ApplyToGob();
    EXPECT_EQ(snapshot(), before);
}

TEST_F(WidgetDataWorld, ADescriptionWithoutDataKeepsTheTemplatesAndOneWithDataReplacesIt)
{
    QUORB::GobDescription plain;
    plain.archetypeName = "Platform";
    // A description naming only an archetype makes the object with the template's own record.
    Gob* fromPlain = QUORB::GobDescription::CreateGob(plain);
    ASSERT_NE(fromPlain, nullptr);
    ASSERT_NE(Data(fromPlain), nullptr);
    ASSERT_NE(Data(fromPlain)->AsPlatformData(), nullptr) << "the template's record";
    EXPECT_FLOAT_EQ(Data(fromPlain)->AsPlatformData()->GetStaticFriction(), 0.5f);

    // The copy is taken before widgetData is set, so the plain description keeps no record.
    QUORB::GobDescription wooden = plain;
    auto platform = std::make_unique<QUORB::CPlatformData>(nullptr);
    platform->SetDensity(0.5f);
    platform->SetStaticFriction(0.1f);
    wooden.widgetData = std::move(platform);
    Gob* fromWooden = QUORB::GobDescription::CreateGob(wooden);
    ASSERT_NE(fromWooden, nullptr);
    IWidgetData* installed = Data(fromWooden);
    ASSERT_NE(installed, nullptr);
    // The object gets its own copy; the description keeps the record it was given.
    EXPECT_NE(installed, wooden.widgetData.get()) << "a copy is installed";
    EXPECT_EQ(installed->GetOwner(), QUORB::WidgetDataComp::Of(fromWooden));
    // Density 0.5 gives the wood texture and the friction reaches the collision component, both
    // from that installed copy.
    EXPECT_EQ(Texture(fromWooden), IWidgetData::kWoodTexture) << "and applied to the object";
    EXPECT_FLOAT_EQ(FindComp<dorvo::phy::CollisionComp>(fromWooden)->staticFriction, 0.1f);

    // Described again, the object's record comes back without an owner.
    QUORB::GobDescription again;
    // FromGob fills the description with an unowned copy whose printed form matches the record it
    // was made from.
    QUORB::GobDescription::FromGob(fromWooden, again);
    ASSERT_TRUE(again.widgetData);
    EXPECT_EQ(again.widgetData->GetOwner(), nullptr);
    EXPECT_EQ(Print(*again.widgetData), Print(*wooden.widgetData));
}

TEST_F(WidgetDataWorld, TheLinkCarriesTheFieldAlongOnEveryFace)
{
    QUORB::CQUORB& game = world.Game();
    Gob* owner = GobManager::Instance().CreateGob("QUORBBall");
    Gob* field = GobManager::Instance().CreateGob("QUORBChargeField");
    ASSERT_TRUE(owner && field);
    auto* link = FindComp<QUORB::GobIDComp>(owner);
    ASSERT_NE(link, nullptr);
    // Linked both ways by hand, as the Linked helper does, with these two archetypes.
    link->SetLinkedID(field->GetID());
    FindComp<QUORB::GobIDComp>(field)->SetLinkedID(owner->GetID());
    POVComp* ownerPOV = GetPOVComp(owner);
    POVComp* fieldPOV = GetPOVComp(field);

    // Position and scale follow the owner; orientation is built from the focused face instead.
    link->SetSharePosition(true);
    link->SetShareOrientation(false);
    link->SetShareScale(true);
    math::Quaternion turned;
    ownerPOV->SetPosition(math::Vector3(1.0f, 2.0f, 3.0f), true);
    ownerPOV->SetScale(math::Vector3(1.0f, 2.0f, 3.0f), true);
    struct Case
    {
        int face;
        math::Vector3 scale;
    };
    // Scale x and z trade places on faces 1 and 3, where the field lies turned; y stays 2 on every
    // face.
    for (const Case& c : {Case{0, {1.0f, 2.0f, 3.0f}}, Case{1, {3.0f, 2.0f, 1.0f}},
                          Case{2, {1.0f, 2.0f, 3.0f}}, Case{3, {3.0f, 2.0f, 1.0f}}})
    {
        SCOPED_TRACE(c.face);
        game.SetFocusedFace(c.face);
        math::Vector3 normal;
        ASSERT_TRUE(game.GetFocusedFaceNormal(normal));
        // The owner turned within the face, as a widget on it is.
        turned.SetFromAxisAngle(normal, 0.5f);
        ownerPOV->SetOrientation(turned, true);
        link->Update(1.0f / 30.0f);
        EXPECT_EQ(fieldPOV->GetPosition(), math::Vector3(1.0f, 2.0f, 3.0f));
        EXPECT_EQ(fieldPOV->GetScale(), c.scale);
        // The field lies in the face: its z axis against the face's normal, its x axis along
        // the owner's long axis.
        const math::Quaternion orientation = fieldPOV->GetOrientation();
        // On faces 0 and 2 the owner's x axis is its long axis within the face, on faces 1 and 3
        // its z axis.
        const math::Vector3 along = (c.face == 0 || c.face == 2) ? turned.GetXAxis() : turned.GetZAxis();
        EXPECT_NEAR(DistanceSquared(orientation.GetZAxis(), -normal.GetNormalized()), 0.0f, 1e-6f);
        EXPECT_NEAR(DistanceSquared(orientation.GetXAxis(), along), 0.0f, 1e-6f);
    }

    // Shared orientation copies it; without a focused face a built one keeps what it had.
    link->SetShareOrientation(true);
    link->Update(1.0f / 30.0f);
    EXPECT_NEAR(DistanceSquared(fieldPOV->GetOrientation().GetXAxis(), turned.GetXAxis()), 0.0f, 1e-6f);
    link->SetShareOrientation(false);
    // With no focused face no orientation can be built, so the field keeps the one from the last
    // update; only w and y are compared.
    game.SetFocusedFace(-1);
    const math::Quaternion kept = fieldPOV->GetOrientation();
    link->Update(1.0f / 30.0f);
    EXPECT_EQ(fieldPOV->GetOrientation().w, kept.w);
    EXPECT_EQ(fieldPOV->GetOrientation().y, kept.y);

    // A link that is not the owner moves nothing.
    link->SetIsOwner(false);
    ownerPOV->SetPosition(math::Vector3(5.0f, 5.0f, 5.0f), true);
    link->Update(1.0f / 30.0f);
    EXPECT_EQ(fieldPOV->GetPosition(), math::Vector3(1.0f, 2.0f, 3.0f));

    // The saved form holds the four flags and no id.
    TiXmlElement parent("Parent");
    // Saves the four flags only; the linked id is not written.
    ASSERT_TRUE(link->Serialize(&parent));
    std::vector<std::string> names;
    Names(&parent, names);
    EXPECT_EQ(names, (std::vector<std::string>{"Component:GobIDComp", "bool:IsOwner", "bool:SharePosition",
                                               "bool:ShareOrientation", "bool:ShareScale"}));
    QUORB::GobIDComp read;
    ASSERT_TRUE(read.Deserialize(parent.FirstChildElement()));
    EXPECT_FALSE(read.IsOwner());
    EXPECT_TRUE(read.GetSharePosition());
    EXPECT_FALSE(read.GetShareOrientation());
    EXPECT_TRUE(read.GetShareScale());
    // The id read back is 0, since no saved element carries it.
    EXPECT_EQ(read.GetLinkedID(), 0u);
    EXPECT_FALSE(read.Deserialize(nullptr));
}

TEST_F(WidgetDataWorld, AnOwningLinkKillsTheLinkedObjectAndAnotherDoesNot)
{
    GobManager& manager = GobManager::Instance();
    for (bool owner : {true, false})
    {
        SCOPED_TRACE(owner);
        Gob* widget = manager.CreateGob("Platform");
        Gob* field = manager.CreateGob("ChargeField");
        ASSERT_TRUE(widget && field);
        // The id is kept because the field object may be gone after the frames run.
        const std::uint32_t fieldID = field->GetID();
        FindComp<QUORB::GobIDComp>(widget)->SetLinkedID(fieldID);
        FindComp<QUORB::GobIDComp>(widget)->SetIsOwner(owner);
        manager.KillGob(widget);
        world.Frame(); // deletes the widget
        world.Frame(); // and whatever its destruction killed
        EXPECT_EQ(manager.GetGob(fieldID) != nullptr, !owner);
        // Kills the field that survived, so no leftover object stays in the world for the next
        // iteration.
        if (Gob* survivor = manager.GetGob(fieldID))
            manager.KillGob(survivor);
    }
    // A field whose owner was killed with it does not kill the owner back twice.
    Gob* widget = Linked("Platform", "ChargeField");
    ASSERT_NE(widget, nullptr);
    manager.KillGob(widget);
    manager.KillGob(FindComp<QUORB::GobIDComp>(widget)->GetLinkedGob());
    world.Frames(2);
}
