// The device core's bindings of a unit's draw on the headless device: which texture slot and
// which value reach which parameter for each technique (every texture parameter of the effect
// checked, so a binding too many shows as well as one missing), the object matrices and the
// material, and slots past an effect's handle table.
#include "EffectTestWorld.h"

#include "LogCapture.h"
#include "engine/gfx/core/CAtmosphereManager.h"
#include "engine/gfx/core/MatrixConvert.h"
#include "engine/gfx/core/SMaterial.h"
#include "engine/gfx/core/SRenderRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

using dorvo::gfx::CAtmosphereManager;
using dorvo::gfx::FXHandleTable;
using dorvo::gfx::SMaterial;
using dorvo::gfx::SRenderRecord;

namespace
{
// Where a texture parameter's value should come from after the bindings.
enum Source
{
    // T0 to T5 name record texture slots 0 to 5 and also index the fixture's textures array, so a
    // case that wants T3 expects the very texture SetUp put in record.textures[3].
    T0,
    T1,
    T2,
    T3,
    T4,
    T5,
    TerrainBlend,
    Sky,
    EnvironmentMap,
    WaterReflection, // the record's water maps
    WaterRefraction,
    // Cleared comes last, so its value is the count of the other sources and sizes the textures
    // array; a case that wants it expects null and never indexes the array with it.
    Cleared, // null
};

// Loads ten effects on the headless device and fills one render record whose every texture and
// value differs from what each effect is preset to, so each binding shows up as a changed
// parameter.
class CGFXCoreEffectsTest : public fxtest::HeadlessEffects
{
protected:
    void SetUp() override
    {
        HeadlessEffects::SetUp();
        // Each source gets its own 1x1 texture, so comparing pointers is enough to tell which
        // source reached a parameter.
        for (plat::IDirect3DTexture9*& texture : textures)
            texture = MakeTexture();
        // A separate texture that no source uses: each case loads it into every texture parameter
        // first, so a parameter left alone stays distinguishable from one set to a source or to
        // null.
        stale = MakeTexture();
        // The environment map reaches effects from the atmosphere manager rather than from the
        // record; the EnvrMapping case expects this texture in g_EnvMap.
        CAtmosphereManager::Instance().SetEnvironmentMap(textures[EnvironmentMap]);

        fxtest::CopyAuthored("TextureMapping.fx");
        fxtest::CopyAuthored("PickedEffect.fx");
        fxtest::CopyAuthored("Glow.fx");
        fxtest::CopyAuthored("AnimatedGlow.fx");
        fxtest::CopyAuthored("TextureMappingNoLight.fx");
        fxtest::CopyFixture("Water2.fx");
        const std::string common = fxtest::kCommonParameters;
        // These effects are written with just the common parameters plus those their techniques
        // bind; g_HeightScale starts at 0.5, the value NormalMapping is expected to leave and
        // ParallaxMapping to replace with 0.03.
        fxtest::WriteFx("NormalMapping.fx",
                        common + "texture g_Texture1; texture g_SpecularMap; texture g_NormalMap;"
                                 " texture g_HeightMap; float g_HeightScale = 0.5;\n");
        fxtest::WriteFx("Terrain.fx",
                        common + "texture g_TerrainBase1; texture g_TerrainBase2; texture g_TerrainBase3;"
                                 " texture g_TerrainBlend; texture g_SpecularMap;\n");
        fxtest::WriteFx("SkyDome.fx",
                        common + "texture g_CloundTex0; float g_CloudDensity; float g_HorizonFadeFactor;"
                                 " float4 g_SunVec; float4 g_SunColor; float4 g_SkyColor;\n");
        // g_Twelfth is bound by nothing that works: the first test expects it to keep the stale
        // texture while EnvrMapping's slot 12 is reported as past this effect's table.
        fxtest::WriteFx("EnvMapping.fx", common + "texture g_EnvMap; texture g_Twelfth;\n");
        fx.LoadEffects({"TextureMapping.fx", "PickedEffect.fx", "Glow.fx", "AnimatedGlow.fx",
                        "TextureMappingNoLight.fx", "Water2.fx", "NormalMapping.fx", "Terrain.fx",
                        "SkyDome.fx", "EnvMapping.fx"});
        // One effect per file; a file that failed to load shows up here, before any case looks for
        // it.
        ASSERT_EQ(fx.GetEffectCount(), 10u);

        // The record points at the fixture's string, so a test picks the technique by assigning to
        // technique and the record follows.
        record.technique = &technique;
        // Tile factor 3 differs from the 1 each case presets; the UV animation is non-zero so the
        // cases can expect it for plain techniques and the preset zeros for the Cloth variants and
        // unknown names.
        record.tileFactor = 3.0f;
        record.uvAnimation = {0.25f, -0.5f};
        for (unsigned i = 0; i < SRenderRecord::kTextureSlots; ++i)
            record.textures[i] = textures[i];
        record.terrainBlend = textures[TerrainBlend];
        record.skyTexture = textures[Sky];
        // In order these become the RenderPlanarWater case's g_BumpScale 0.45,
        // g_ReflectionUVDistortion 0.07, g_FresnelBias 0.15, g_FresnelPower 2.5, g_dir1 (0.6, 0.8)
        // and g_dir2 (-0.8, 0.6).
        record.water = {0.45f, 0.07f, 0.15f, 2.5f, 0.6f, 0.8f, -0.8f, 0.6f}; // none a default of Water2.fx
        record.reflectionMap = textures[WaterReflection];
        record.refractionMap = textures[WaterRefraction];
    }

    void TearDown() override
    {
        // The atmosphere manager lets go of the environment map before the textures are released,
        // so it never points at a released texture.
        CAtmosphereManager::Instance().SetEnvironmentMap(nullptr);
        for (plat::IDirect3DTexture9* texture : textures)
            texture->Release();
        stale->Release();
        HeadlessEffects::TearDown();
    }

    // A 1x1 managed texture; EXPECT rather than ASSERT because the helper returns a value, and a
    // failed creation leaves it returning null.
    plat::IDirect3DTexture9* MakeTexture()
    {
        plat::IDirect3DTexture9* texture = nullptr;
        EXPECT_TRUE(plat::SUCCEEDED(device->CreateTexture(1, 1, 1, 0, plat::D3DFMT_A8R8G8B8,
                                                          plat::D3DPOOL_MANAGED, &texture, nullptr)));
        return texture;
    }

    // Every texture parameter of the effect, by name.
    static std::vector<std::string> TextureParameters(plat::ID3DXEffect* effect)
    {
        // Walks the effect's top-level parameters by index and keeps the names of those of texture
        // type, so no texture parameter is missed by the checks.
        std::vector<std::string> names;
        plat::D3DXEFFECT_DESC desc;
        effect->GetDesc(&desc);
        for (plat::UINT i = 0; i < desc.Parameters; ++i)
        {
            plat::D3DXPARAMETER_DESC parameter;
            effect->GetParameterDesc(effect->GetParameter(nullptr, i), &parameter);
            if (parameter.Type == plat::D3DXPT_TEXTURE)
                names.push_back(parameter.Name);
        }
        return names;
    }

    // GetTexture hands back a counted reference; it is released at once because the pointer is
    // only compared, never used.
    static plat::IDirect3DBaseTexture9* TextureOf(plat::ID3DXEffect* effect, const std::string& name)
    {
        plat::IDirect3DBaseTexture9* texture = nullptr;
        effect->GetTexture(name.c_str(), &texture);
        if (texture)
            texture->Release();
        return texture;
    }

    // The three bindings the render queue makes for each unit.
    void BindAll(plat::ID3DXEffect* effect, const FXHandleTable& handles)
    {
        // Same order as the render queue: object matrices and material, then the technique's
        // textures, then its values.
        core.BindObjectParameters(record, effect, handles);
        core.BindTechniqueTextures(record, effect, handles);
        core.BindTechniqueParameters(record, effect, handles);
    }

    plat::IDirect3DTexture9* textures[Cleared] = {};
    plat::IDirect3DTexture9* stale = nullptr; // what every texture parameter holds before
    std::string technique;
    SRenderRecord record;
};
} // namespace

TEST_F(CGFXCoreEffectsTest, EachTechniqueBindsItsSlotsAndValuesAndNothingElse)
{
    struct Case
    {
        const char* technique;
        const char* file;
        std::map<std::string, Source> textures; // the others keep what they held
        std::map<std::string, std::vector<float>> values;
    };
    const std::vector<Case> cases = {
        {"TextureMapping",
         "TextureMapping.fx",
         {{"g_Texture1", T0}, {"g_SpecularMap", T2}},
         {{"g_UVAniDir", {0.25f, -0.5f}}}},
        {"ClothTextureMapping",
         "TextureMapping.fx",
         {{"g_Texture1", T0}, {"g_SpecularMap", T2}},
         {{"g_UVAniDir", {0.0f, 0.0f}}}},
        {"PickedEffect", "PickedEffect.fx", {{"g_Texture1", T0}}, {{"g_UVAniDir", {0.25f, -0.5f}}}},
        {"ClothPickedEffect", "PickedEffect.fx", {{"g_Texture1", T0}}, {{"g_UVAniDir", {0.0f, 0.0f}}}},
        {"Glow", "Glow.fx", {{"g_Texture1", T0}, {"g_EmisiveMap", T5}}, {}},
        {"ClothGlow", "Glow.fx", {{"g_Texture1", T0}, {"g_EmisiveMap", T5}}, {}},
        {"AnimatedGlow",
         "AnimatedGlow.fx",
         {{"g_Texture1", T0}, {"g_EmisiveMap", T5}, {"g_AnimatedMap", T1}},
         {}},
        {"ClothAnimatedGlow",
         "AnimatedGlow.fx",
         {{"g_Texture1", T0}, {"g_EmisiveMap", T5}, {"g_AnimatedMap", T1}},
         {}},
        {"TextureMappingNoLight", "TextureMappingNoLight.fx", {{"g_Texture1", T0}}, {}},
        {"ClothTextureMappingNoLight", "TextureMappingNoLight.fx", {{"g_Texture1", T0}}, {}},
        {"OverlayTextureMappingNoLight", "TextureMappingNoLight.fx", {{"g_Texture1", T0}}, {}},
        {"ParallaxMapping",
         "NormalMapping.fx",
         {{"g_Texture1", T0}, {"g_SpecularMap", T2}, {"g_NormalMap", T3}, {"g_HeightMap", T4}},
         {{"g_HeightScale", {0.03f}}}},
        {"NormalMapping",
         "NormalMapping.fx",
         {{"g_Texture1", T0}, {"g_SpecularMap", T2}, {"g_NormalMap", T3}},
         {{"g_HeightScale", {0.5f}}}},
        {"RenderTerrain",
         "Terrain.fx",
         {{"g_TerrainBase1", T0},
          {"g_TerrainBase2", T1},
          {"g_TerrainBase3", T3},
          {"g_SpecularMap", T2},
          {"g_TerrainBlend", TerrainBlend}},
         {}},
        {"SkyDome",
         "SkyDome.fx",
         {{"g_CloundTex0", Sky}},
         {{"g_CloudDensity", {0.29f}},
          {"g_HorizonFadeFactor", {0.08f}},
          {"g_SunVec", {0.0f, 1.0f, 0.0f, 1.0f}},
          {"g_SunColor", {1.0f, 1.0f, 1.0f, 1.0f}},
          {"g_SkyColor", {0.0f, 0.5f, 1.0f, 1.0f}}}},
        {"RenderPlanarWater",
         "Water2.fx",
         {{"g_NormalMap", T3}, {"g_ReflectionMap", WaterReflection}, {"g_RefractionMap", WaterRefraction}},
         {{"g_BumpScale", {0.45f}},
          {"g_ReflectionUVDistortion", {0.07f}},
          {"g_FresnelBias", {0.15f}},
          {"g_FresnelPower", {2.5f}},
          {"g_dir1", {0.6f, 0.8f}},
          {"g_dir2", {-0.8f, 0.6f}}}},
        {"RenderSplineWater", "Water2.fx", {{"g_NormalMap", T3}}, {}},
        {"EnvrMapping", "EnvMapping.fx", {{"g_EnvMap", EnvironmentMap}}, {}},
        // Not in the tables (nor in another case): only the common slots.
        {"NoSuchTechnique", "TextureMapping.fx", {}, {{"g_UVAniDir", {0.0f, 0.0f}}}},
        {"textureMapping", "TextureMapping.fx", {}, {{"g_UVAniDir", {0.0f, 0.0f}}}},
    };
    // Captures the log over every case, so the count at the end covers all twenty.
    testsupport::LogCapture logged;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.technique);
        technique = c.technique;
        plat::ID3DXEffect* effect = fx.GetEffect(c.file);
        const FXHandleTable* handles = fx.GetHandles(c.file);
        ASSERT_NE(effect, nullptr);
        ASSERT_NE(handles, nullptr);
        // Several cases share an effect, so every texture and value is reset first and each case
        // starts from the same state whatever ran before it.
        for (const std::string& name : TextureParameters(effect))
            effect->SetTexture(name.c_str(), stale);
        effect->SetFloat("g_TileFactor", 1.0f);
        effect->SetFloatArray("g_UVAniDir", std::vector<float>{0.0f, 0.0f}.data(), 2);
        effect->SetFloat("g_HeightScale", 0.5f);

        BindAll(effect, *handles);

        // A texture parameter missing from the case's map must still hold the stale texture, which
        // catches a binding too many; e.g. RenderTerrain maps g_TerrainBase3 to T3, so it expects
        // textures[3].
        for (const std::string& name : TextureParameters(effect))
        {
            SCOPED_TRACE(name);
            const auto wanted = c.textures.find(name);
            plat::IDirect3DBaseTexture9* expected = stale;
            if (wanted != c.textures.end())
                expected = wanted->second == Cleared ? nullptr : textures[wanted->second];
            EXPECT_EQ(TextureOf(effect, name), expected);
        }
        for (const auto& [name, values] : c.values)
        {
            SCOPED_TRACE(name);
            const std::vector<float> got =
                fxtest::Floats(effect, name.c_str(), static_cast<unsigned>(values.size()));
            for (std::size_t i = 0; i < values.size(); ++i)
                EXPECT_FLOAT_EQ(got[i], values[i]) << "value " << i;
        }
        // Bound by BindObjectParameters or the common slots for any technique, even unknown ones,
        // so it is 3 in all cases.
        EXPECT_EQ(fxtest::Floats(effect, "g_TileFactor", 1)[0], 3.0f)
            << "every technique gets the tile factor";
    }
    const std::string err = logged.Text();
    // "EnvrMapping"'s slot 12 lies past "EnvMapping.fx"'s twelve handles; nothing else did.
    EXPECT_NE(err.find("technique \"EnvrMapping\": it binds parameter 12"), std::string::npos) << err;
    // Only one line logged across all cases: the EnvrMapping report, and nothing else.
    EXPECT_EQ(logged.Lines().size(), 1u) << err;
    EXPECT_EQ(TextureOf(fx.GetEffect("EnvMapping.fx"), "g_Twelfth"), stale);
}

TEST_F(CGFXCoreEffectsTest, ASlotPastTheTableIsSkippedAndReportedOncePerTechniqueAndSlot)
{
    technique = "ClothAnimatedGlow";
    plat::ID3DXEffect* effect = fx.GetEffect("AnimatedGlow.fx");
    FXHandleTable shortTable = *fx.GetHandles("AnimatedGlow.fx");
    // The copied table keeps entries 0 to 12; the binding for slot 13 finds no handle.
    shortTable.resize(13); // slot 13 ("g_AnimatedMap") is gone
    effect->SetTexture("g_AnimatedMap", stale);

    // ClothAnimatedGlow binds twice and AnimatedGlow once; the expected log below has one line
    // each, so the second identical call reports nothing.
    testsupport::LogCapture logged;
    core.BindTechniqueTextures(record, effect, shortTable);
    core.BindTechniqueTextures(record, effect, shortTable);
    technique = "AnimatedGlow";
    core.BindTechniqueTextures(record, effect, shortTable);
    const std::string err = logged.Text();

    // Slots inside the short table are still bound; only the missing one keeps the stale texture.
    EXPECT_EQ(TextureOf(effect, "g_Texture1"), textures[T0]);
    EXPECT_EQ(TextureOf(effect, "g_EmisiveMap"), textures[T5]);
    EXPECT_EQ(TextureOf(effect, "g_AnimatedMap"), stale);
    EXPECT_EQ(
        err,
        "CGFXCore::BindingHandle: technique \"ClothAnimatedGlow\": it binds parameter 13, but its effect's "
        "handle table has only 13 entries; that binding is skipped\n"
        "CGFXCore::BindingHandle: technique \"AnimatedGlow\": it binds parameter 13, but its effect's handle "
        "table has only 13 entries; that binding is skipped\n");

    // A table too short for even the common slots loses those too, and nothing breaks.
    technique = "Glow";
    logged.Clear();
    // An empty table with a real effect, then a real table with a null effect: the test only
    // requires that neither call crashes and that the first reports slot 0 missing.
    BindAll(effect, FXHandleTable{});
    BindAll(nullptr, *fx.GetHandles("Glow.fx"));
    const std::string shortErr = logged.Text();
    EXPECT_NE(shortErr.find("technique \"Glow\": it binds parameter 0,"), std::string::npos) << shortErr;
}

TEST_F(CGFXCoreEffectsTest, ObjectParametersAreTheRecordsMatricesAndMaterial)
{
    technique = "TextureMapping";
    // A world that stretches unevenly, turns and moves; a view that turns and moves.
    math::Matrix4 scale, turn, move;
    scale.SetScale(math::Vector3(2.0f, 0.5f, 4.0f));
    turn.SetRotationAxis(1.0f, 2.0f, 0.5f, 0.7f);
    move.SetTranslation(math::Vector3(3.0f, -1.0f, 5.0f));
    // Scale, then turn, then move, with uneven scale so a wrong inverse transpose would show
    // below.
    record.world = move * turn * scale;
    record.view =
        math::Matrix4::LookAtLH(math::Vector3(0, 5, -10), math::Vector3(0, 0, 0), math::Vector3(0, 1, 0));
    // Deliberately not a real product of world, view and projection: finding 7 and 9 on the
    // diagonal proves the binding copies the record's matrix instead of recomputing it.
    record.worldViewProjection.SetScale(math::Vector3(7.0f, 8.0f, 9.0f)); // the record's own, whatever it is
    plat::ID3DXEffect* effect = fx.GetEffect("TextureMapping.fx");
    const FXHandleTable& handles = *fx.GetHandles("TextureMapping.fx");
    const plat::D3DXVECTOR4 ownDiffuse{0.5f, 0.5f, 0.5f, 0.5f};
    effect->SetVector("g_MaterialDiffuse", &ownDiffuse);

    core.BindObjectParameters(record, effect, handles);

    auto matrix = [&](const char* name)
    {
        plat::D3DXMATRIX m;
        effect->GetMatrix(name, &m);
        return dorvo::gfx::FromD3DXMatrix(m);
    };
    const math::Vector3 p(0.3f, -0.7f, 1.1f);
    // The expected view-space point comes from applying world then view one after the other, so
    // the check holds whatever multiplication order the matrix type uses.
    const math::Vector3 expectedView = record.view.TransformPoint(record.world.TransformPoint(p));
    const math::Vector3 gotView = matrix("g_WorldView").TransformPoint(p);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(gotView[i], expectedView[i], 1e-4f) << "world, then view; axis " << i;
    // The translation of move, (3, -1, 5), gives 3 here.
    EXPECT_EQ(matrix("g_World").GetTranslation().x, 3.0f);
    EXPECT_EQ(matrix("g_WorldViewProjection")[0][0], 7.0f);
    EXPECT_EQ(matrix("g_WorldViewProjection")[2][2], 9.0f);

    // Normals through the inverse transpose stay perpendicular to the surface under an
    // uneven scale: a surface's tangents through the world, its normal through the matrix.
    const math::Matrix4 normals = matrix("g_WorldInverseTranspose");
    // (1, 1, 1) is perpendicular to both tangents: 1 - 1 + 0 = 0 and 0 + 1 - 1 = 0; after
    // transforming, the cosine between normal and each tangent must stay near zero.
    const math::Vector3 normal(1.0f, 1.0f, 1.0f);
    const math::Vector3 tangents[2] = {{1.0f, -1.0f, 0.0f}, {0.0f, 1.0f, -1.0f}};
    const math::Vector3 n = normals.TransformDirection(normal);
    for (const math::Vector3& t : tangents)
    {
        const math::Vector3 tw = record.world.TransformDirection(t);
        EXPECT_NEAR(n.Dot(tw) / (n.Length() * tw.Length()), 0.0f, 1e-5f);
    }
    // Control: the world matrix alone breaks the right angle by more than 0.1, so the check above
    // can fail.
    const math::Vector3 plain = record.world.TransformDirection(normal);
    EXPECT_GT(std::fabs(plain.Dot(record.world.TransformDirection(tangents[0]))), 0.1f)
        << "the world matrix itself would tilt the normal";

    // With no material pointer, the effect's own diffuse of 0.5 survives the binding.
    EXPECT_EQ(fxtest::Floats(effect, "g_MaterialDiffuse", 4), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}))
        << "without a material the effect keeps its own";
    SMaterial material;
    material.ambient = {0.1f, 0.2f, 0.3f, 0.4f};
    material.diffuse = {0.5f, 0.6f, 0.7f, 0.8f};
    material.specular = {0.9f, 1.0f, 0.25f, 0.75f};
    material.specularPower = 17.0f;
    // The record points at the local material, which lives until the end of the test and covers
    // the binding below.
    record.material = &material;
    core.BindObjectParameters(record, effect, handles);
    EXPECT_EQ(fxtest::Floats(effect, "g_MaterialAmbient", 4), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(fxtest::Floats(effect, "g_MaterialDiffuse", 4), (std::vector<float>{0.5f, 0.6f, 0.7f, 0.8f}));
    EXPECT_EQ(fxtest::Floats(effect, "g_MaterialSpecular", 4),
              (std::vector<float>{0.9f, 1.0f, 0.25f, 0.75f}));
    EXPECT_EQ(fxtest::Floats(effect, "g_specular_power", 1)[0], 17.0f);
}
