// The light and colour elements the room and skin files store, and the two small managers that
// hold the scene light and the atmosphere.
#include "engine/gfx/core/LightXml.h"

#include "engine/gfx/core/CAtmosphereManager.h"
#include "engine/gfx/core/CLightsManager.h"
#include "engine/gfx/core/ColorXml.h"
#include "platform/frame_driver.h"
#include "platform/headless.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>
#include <string>
#include <vector>

using namespace dorvo::gfx;

namespace
{
// The element's children as (element name, "name" attribute, text).
std::vector<std::string> Children(const TiXmlElement* element)
{
    // Only element children are walked, so text and comment nodes never appear in the list.
    std::vector<std::string> out;
    for (const TiXmlElement* c = element->FirstChildElement(); c; c = c->NextSiblingElement())
    {
        // A missing name attribute or text becomes an empty part. For example, <float
        // name='g'>255</float> gives "float g 255", while a Color child, which holds elements
        // rather than text, gives just "Color Diffuse".
        const char* name = c->Attribute("name");
        const char* text = c->GetText();
        out.push_back(std::string(c->Value()) + " " + (name ? name : "") +
                      (text ? std::string(" ") + text : ""));
    }
    return out;
}

// A spot light with every field set to a non-zero value that prints briefly in the XML. A round
// trip can then be compared field by field, and the type shows up as "enum Type 2" in the written
// form.
plat::D3DLIGHT9 SampleLight()
{
    plat::D3DLIGHT9 light;
    light.Type = plat::D3DLIGHT_SPOT;
    light.Diffuse = {0.25f, 0.5f, 0.75f, 1.0f};
    light.Specular = {1.0f, 0.0f, 0.5f, 0.5f};
    light.Ambient = {0.125f, 0.25f, 0.375f, 1.0f};
    light.Position = {1.5f, -2.0f, 30.0f};
    light.Direction = {0.0f, -0.6f, 0.8f};
    light.Range = 120.0f;
    light.Falloff = 1.25f;
    light.Attenuation0 = 0.5f;
    light.Attenuation1 = 0.0625f;
    light.Attenuation2 = 0.001f;
    light.Theta = 0.3f;
    light.Phi = 0.9f;
    return light;
}
} // namespace

// A colour is stored as four float children, each channel multiplied by 255, and read back divided
// by 255.
TEST(ColorXml, AColourIsWrittenTimes255AndReadBackUnchanged)
{
    TiXmlElement parent("Skin");
    // The 0.5 channel is written as 127.5, not rounded to a byte, which is why it reads back as
    // exactly 0.5.
    ASSERT_TRUE(WriteColor(&parent, plat::D3DXCOLOR(0.5f, 1.0f, 0.0f, 1.0f), "SpriteColor"));
    const TiXmlElement* color = parent.FirstChildElement();
    ASSERT_NE(color, nullptr);
    EXPECT_STREQ(color->Value(), "Color");
    EXPECT_STREQ(color->Attribute("name"), "SpriteColor");
    EXPECT_EQ(Children(color),
              (std::vector<std::string>{"float r 127.5", "float g 255", "float b 0", "float a 255"}));

    // Every channel starts at 9, so each expectation below proves that the read overwrote that
    // channel: 127.5 / 255 = 0.5, 255 / 255 = 1 and 0 / 255 = 0.
    plat::D3DXCOLOR read(9, 9, 9, 9);
    ASSERT_TRUE(ReadColor(color, read));
    EXPECT_FLOAT_EQ(read.r, 0.5f);
    EXPECT_FLOAT_EQ(read.g, 1.0f);
    EXPECT_FLOAT_EQ(read.b, 0.0f);
    EXPECT_FLOAT_EQ(read.a, 1.0f);
}

TEST(ColorXml, ReadersRefuseWhatIsNotAWholeColour)
{
    TiXmlElement parent("P");
    TiXmlText text("words");
    // Writing needs an element to append to; a null node and a text node are both refused.
    EXPECT_FALSE(WriteColor(nullptr, plat::D3DCOLORVALUE(), "c"));
    EXPECT_FALSE(WriteColor(&text, plat::D3DCOLORVALUE(), "c"));

    TiXmlDocument document;
    // Three channels are numbers but b is "x", so the colour as a whole must be refused rather
    // than read in part.
    document.Parse("<Color name='c'><float name='r'>51</float><float name='g'>102</float>"
                   "<float name='b'>x</float><float name='a'>255</float></Color>");
    // Sentinel values: each refused case below must leave them exactly as they were, so a failed
    // read writes no channel at all.
    plat::D3DCOLORVALUE color{0.1f, 0.2f, 0.3f, 0.4f};
    struct Case
    {
        const char* name;
        const TiXmlNode* node;
    };
    // A Color element with no float children, so no channel can be found.
    TiXmlElement empty("Color");
    // Channels beyond the float bound would overflow the lighting: 1e38, an infinity, no number.
    TiXmlDocument huge;
    huge.Parse("<Color name='c'><float name='r'>1e38</float><float name='g'>0</float>"
               "<float name='b'>0</float><float name='a'>255</float></Color>");
    TiXmlDocument infinite;
    infinite.Parse("<Color name='c'><float name='r'>0</float><float name='g'>inf</float>"
                   "<float name='b'>0</float><float name='a'>255</float></Color>");
    TiXmlDocument notANumber;
    notANumber.Parse("<Color name='c'><float name='r'>0</float><float name='g'>0</float>"
                     "<float name='b'>nan</float><float name='a'>255</float></Color>");
    // Every case must make ReadColor return false and leave the sentinels unchanged; the name is
    // printed by SCOPED_TRACE when an expectation fails.
    const Case cases[] = {{"no node", nullptr},
                          {"a text node", &text},
                          {"a channel not a number", document.RootElement()},
                          {"no channels", &empty},
                          {"a channel of 1e38", huge.RootElement()},
                          {"an infinite channel", infinite.RootElement()},
                          {"a channel nan", notANumber.RootElement()}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ReadColor(c.node, color));
        EXPECT_FLOAT_EQ(color.r, 0.1f) << "unchanged";
        EXPECT_FLOAT_EQ(color.b, 0.3f);
    }
}

// A written light is a Light element whose thirteen children come in a fixed order: the type,
// three colours, two vectors, then seven floats.
TEST(LightXml, ALightKeepsItsThirteenFieldsInTheirOrder)
{
    TiXmlElement room("Room");
    // The third argument becomes the element's name attribute.
    ASSERT_TRUE(WriteLight(&room, SampleLight(), "RoomLight"));
    const TiXmlElement* element = room.FirstChildElement("Light");
    ASSERT_NE(element, nullptr);
    EXPECT_STREQ(element->Attribute("name"), "RoomLight");
    // The colour and vector children carry their own children rather than text, so only their tag
    // and name appear here.
    EXPECT_EQ(
        Children(element),
        (std::vector<std::string>{"enum Type 2", "Color Diffuse", "Color Specular", "Color Ambient",
                                  "Vector Position", "Vector Direction", "float Range 120",
                                  "float Falloff 1.25", "float Attenuation0 0.5", "float Attenuation1 0.0625",
                                  "float Attenuation2 0.001", "float Theta 0.3", "float Phi 0.9"}));

    plat::D3DLIGHT9 read;
    ASSERT_TRUE(ReadLight(element, read));
    const plat::D3DLIGHT9 expected = SampleLight();
    EXPECT_EQ(read.Type, expected.Type);
    // The 25 read values (three colours of four channels, two vectors of three, seven scalars) are
    // laid out in the same order as want, so a mismatch is reported by its index.
    const float got[] = {
        read.Diffuse.r,    read.Diffuse.g,    read.Diffuse.b,    read.Diffuse.a,  read.Specular.r,
        read.Specular.g,   read.Specular.b,   read.Specular.a,   read.Ambient.r,  read.Ambient.g,
        read.Ambient.b,    read.Ambient.a,    read.Position.x,   read.Position.y, read.Position.z,
        read.Direction.x,  read.Direction.y,  read.Direction.z,  read.Range,      read.Falloff,
        read.Attenuation0, read.Attenuation1, read.Attenuation2, read.Theta,      read.Phi};
    const float want[] = {
        expected.Diffuse.r,    expected.Diffuse.g,    expected.Diffuse.b,    expected.Diffuse.a,
        expected.Specular.r,   expected.Specular.g,   expected.Specular.b,   expected.Specular.a,
        expected.Ambient.r,    expected.Ambient.g,    expected.Ambient.b,    expected.Ambient.a,
        expected.Position.x,   expected.Position.y,   expected.Position.z,   expected.Direction.x,
        expected.Direction.y,  expected.Direction.z,  expected.Range,        expected.Falloff,
        expected.Attenuation0, expected.Attenuation1, expected.Attenuation2, expected.Theta,
        expected.Phi};
    for (std::size_t i = 0; i < sizeof got / sizeof got[0]; ++i)
        EXPECT_FLOAT_EQ(got[i], want[i]) << "value " << i;
}

namespace
{
// Every value of a light in order, the type first, for comparing two lights.
std::vector<float> Values(const plat::D3DLIGHT9& l)
{
    // The type is cast to float so a whole light compares as one vector, and a mismatch shows
    // every field side by side in a single EXPECT_EQ.
    return {static_cast<float>(l.Type),
            l.Diffuse.r,
            l.Diffuse.g,
            l.Diffuse.b,
            l.Diffuse.a,
            l.Specular.r,
            l.Specular.g,
            l.Specular.b,
            l.Specular.a,
            l.Ambient.r,
            l.Ambient.g,
            l.Ambient.b,
            l.Ambient.a,
            l.Position.x,
            l.Position.y,
            l.Position.z,
            l.Direction.x,
            l.Direction.y,
            l.Direction.z,
            l.Range,
            l.Falloff,
            l.Attenuation0,
            l.Attenuation1,
            l.Attenuation2,
            l.Theta,
            l.Phi};
}
} // namespace

// A damaged field (missing, no number, beyond the engine's bound, a type that is none) keeps
// the light's value and is named; every other field is read, a vector's good coordinates too.
TEST(LightXml, ADamagedFieldCostsThatFieldAlone)
{
    TiXmlElement room("Room");
    // The result is not checked here; whole is the pristine element that every case copies before
    // damaging it.
    WriteLight(&room, SampleLight(), "L");
    const TiXmlElement* whole = room.FirstChildElement();
    // The light read over: each value apart from the sample's.
    plat::D3DLIGHT9 before{};
    // Every field differs from SampleLight, so each result field shows whether it came from the
    // XML (the sample's value) or was kept from the light passed in (this value).
    before.Type = plat::D3DLIGHT_POINT;
    before.Diffuse = before.Specular = before.Ambient = {0.1f, 0.1f, 0.1f, 0.1f};
    before.Position = {7.0f, 7.0f, 7.0f};
    before.Direction = {0.0f, 1.0f, 0.0f};
    before.Range = 42.0f;
    before.Falloff = before.Attenuation0 = before.Attenuation1 = before.Attenuation2 = 9.0f;
    before.Theta = before.Phi = 9.0f;

    // The n-th float element ("Range" is the first) and a vector's coordinate.
    auto floatField = [](TiXmlElement& light, int n)
    {
        // Only float children are counted, since the type is an enum and the colours and vectors
        // use other tags: n = 0 is Range and n = 6 is Phi.
        TiXmlElement* field = light.FirstChildElement("float");
        for (int i = 0; i < n; ++i)
            field = field->NextSiblingElement("float");
        return field;
    };
    struct Case
    {
        const char* name;
        std::function<void(TiXmlElement&)> damage;
        std::vector<std::string> unread;
        std::function<void(plat::D3DLIGHT9&)> kept; // the expected light: the sample, the damaged field kept
    };
    // The snapshot that every kept lambda copies its one field from, giving what the damaged field
    // must still hold after the read.
    const plat::D3DLIGHT9 b = before;
    // Each case damages exactly one field. The reader must return false, list exactly that field's
    // name in unread and still take every other field from the XML.
    const Case cases[] = {
        {"abc in Range",
         [&](TiXmlElement& l) { floatField(l, 0)->FirstChild()->SetValue("abc"); },
         {"Range"},
         [&](plat::D3DLIGHT9& l) { l.Range = b.Range; }},
        {"a range of 1e38",
         [&](TiXmlElement& l) { floatField(l, 0)->FirstChild()->SetValue("1e38"); },
         {"Range"},
         [&](plat::D3DLIGHT9& l) { l.Range = b.Range; }},
        {"without its last field",
         [](TiXmlElement& l) { l.RemoveChild(l.LastChild()); },
         {"Phi"},
         [&](plat::D3DLIGHT9& l) { l.Phi = b.Phi; }},
        {"type 7",
         [](TiXmlElement& l) { l.FirstChildElement()->FirstChild()->SetValue("7"); },
         {"Type"},
         [&](plat::D3DLIGHT9& l) { l.Type = b.Type; }},
        {"a diffuse channel nan",
         [](TiXmlElement& l)
         { l.FirstChildElement("Color")->FirstChildElement()->FirstChild()->SetValue("nan"); },
         {"Diffuse"},
         [&](plat::D3DLIGHT9& l) { l.Diffuse = b.Diffuse; }},
        {"a position's y of nan",
         [](TiXmlElement& l) {
             // The second child of the first Vector (Position) is its y. Only that coordinate is
             // named, as "Position.y", and x and z are still read from the XML.
             l.FirstChildElement("Vector")->FirstChildElement()->NextSiblingElement()->FirstChild()->SetValue(
                 "nan");
         },
         {"Position.y"},
         [&](plat::D3DLIGHT9& l) { l.Position.y = b.Position.y; }},
        {"a position of no numbers",
         [](TiXmlElement& l)
         {
             // The Vector's children are replaced by bare text, so it has no coordinate elements
             // left and the whole vector is named and kept.
             TiXmlElement* position = l.FirstChildElement("Vector");
             position->Clear();
             position->LinkEndChild(new TiXmlText("1 2 3"));
         },
         {"Position"},
         [&](plat::D3DLIGHT9& l) { l.Position = b.Position; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The element is copy-constructed with its whole subtree, so each case damages a fresh
        // copy and damage never carries over from an earlier case.
        TiXmlElement damaged(*whole);
        c.damage(damaged);
        plat::D3DLIGHT9 light = before;
        std::vector<std::string> unread;
        // The return is false because something went unread, even though the other twelve fields
        // were still read.
        EXPECT_FALSE(ReadLight(&damaged, light, &unread));
        EXPECT_EQ(unread, c.unread);
        plat::D3DLIGHT9 expected = SampleLight();
        // Expected is the sample with only the damaged field put back to before's value.
        c.kept(expected);
        EXPECT_EQ(Values(light), Values(expected));
    }

    // No node: nothing read, nothing named.
    plat::D3DLIGHT9 light = before;
    std::vector<std::string> unread;
    // A null node returns false, adds nothing to unread and leaves the light untouched.
    EXPECT_FALSE(ReadLight(nullptr, light, &unread));
    EXPECT_TRUE(unread.empty());
    EXPECT_EQ(Values(light), Values(before));
    EXPECT_FALSE(WriteLight(nullptr, light, "L"));
}

TEST(CLightsManager, HoldsNoLightUntilSetAndRunsItsUpdatersEachFrame)
{
    // The destructor sets the flag the test owns, which shows that ClearUpdaters destroyed the
    // updater the manager took ownership of.
    struct Flicker : ILightUpdater
    {
        explicit Flicker(bool* gone) : gone(gone) {}
        ~Flicker() override { *gone = true; }
        void Update(plat::D3DLIGHT9& light, double time, float dt) override
        {
            // Range = time + dt makes both arguments of the call visible: Update(2.0, 0.5f) gives
            // 2.5.
            light.Range = static_cast<float>(time) + dt;
        }
        bool* gone;
    };
    CLightsManager lights;
    // Before any light is set, the held light's type reads as 0.
    EXPECT_EQ(static_cast<int>(lights.GetLight().Type), 0);
    bool gone = false;
    // The unique_ptr hands ownership of the updater to the manager.
    lights.AddUpdater(std::make_unique<Flicker>(&gone));
    lights.Update(2.0, 0.5f);
    EXPECT_FLOAT_EQ(lights.GetLight().Range, 2.5f);
    // Clearing must both empty the list and destroy the updaters, which is checked through gone
    // and the count.
    lights.ClearUpdaters();
    EXPECT_TRUE(gone);
    EXPECT_EQ(lights.GetUpdaterCount(), 0u);
}

TEST(CAtmosphereManager, StartsWithTheSkyDefaultsAndHoldsItsEnvironmentMap)
{
    CAtmosphereManager atmosphere;
    // The fog starts all zero, and the sky values below start at fixed non-zero defaults.
    EXPECT_FLOAT_EQ(atmosphere.GetFogStart(), 0.0f);
    EXPECT_FLOAT_EQ(atmosphere.GetFogEnd(), 0.0f);
    EXPECT_FLOAT_EQ(atmosphere.GetFogDensity(), 0.0f);
    EXPECT_EQ(atmosphere.GetFogColor(), (CAtmosphereManager::Color{0, 0, 0, 0}));
    EXPECT_EQ(atmosphere.GetEnvironmentMap(), nullptr);
    EXPECT_FLOAT_EQ(atmosphere.GetCloudDensity(), 0.29f);
    EXPECT_FLOAT_EQ(atmosphere.GetHorizonFadeFactor(), 0.08f);
    EXPECT_EQ(atmosphere.GetSunVector(), (CAtmosphereManager::Color{0, 1, 0, 1}));
    EXPECT_EQ(atmosphere.GetSunColor(), (CAtmosphereManager::Color{1, 1, 1, 1}));
    EXPECT_EQ(atmosphere.GetSkyColor(), (CAtmosphereManager::Color{0, 0.5f, 1, 1}));

    // A fresh headless device is needed because the environment map must be a real texture whose
    // references and lifetime the device records.
    plat::headless::Reset();
    plat::DXUTInit(false, false, false, true);
    ASSERT_TRUE(plat::SUCCEEDED(plat::DXUTCreateDevice(plat::D3DADAPTER_DEFAULT, true, 64, 64)));
    plat::IDirect3DTexture9* map = nullptr;
    // A 4x4 managed texture with one level and no mip chain; map receives the only reference the
    // test holds.
    plat::DXUTGetD3D9Device()->CreateTexture(4, 4, 1, 0, plat::D3DFMT_A8R8G8B8, plat::D3DPOOL_MANAGED, &map,
                                             nullptr);
    ASSERT_NE(map, nullptr);
    {
        // The holder lives only inside this block, so its destructor runs before the device's
        // records are checked below.
        CAtmosphereManager holder;
        holder.SetEnvironmentMap(map);
        // Release returning 1 means one reference is left, and it is the manager's own, so the
        // texture outlives the test's release.
        EXPECT_EQ(map->Release(), 1u) << "the manager holds its own reference";
    }
    bool released = false;
    // Entries flagged implicit are skipped. The last explicit texture's record must show it no
    // longer live once the holder is gone.
    for (const plat::devicedebug::ResourceInfo& info : plat::headless::Resources())
        if (info.kind == plat::devicedebug::ResourceKind::Texture && !info.implicit)
            released = !info.live;
    EXPECT_TRUE(released) << "the manager let go of the map when it went";
    // The device is reset again so later tests do not see this texture's records.
    plat::headless::Reset();
}
