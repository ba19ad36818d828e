// Text sprites on the headless device, whose fonts measure with fixed metrics (font 0: 10 pixels
// a character, 16 a line): when the layout runs, wrapping in a box, the shadow under the text,
// placement through a parent, and the facade's seven fonts.
#include "engine/gfx/sprites/CTextSprite.h"

#include "GfxTestWorld.h"
#include "engine/gfx/frame/CDorvoGfx.h"

#include <gtest/gtest.h>

#include <cwchar>

using dorvo::gfx::CDorvoGfx;
using dorvo::gfx::CSprite;
using dorvo::gfx::CTextSprite;
using dorvo::gfx::STextStyle;
using plat::devicedebug::CallKind;

namespace
{
// Components are red, green, blue, alpha. Packed for the device, kBlue reads 0xFF0000FF, as the
// shadow test checks.
constexpr float kBlue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
constexpr float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};

class TextSpriteTest : public gfxtest::HeadlessGfx
{
protected:
    // Draws the sprite with call logging on and keeps only the DrawText calls, so a pending layout
    // shows up as one extra measuring call ahead of the drawing calls.
    std::vector<plat::devicedebug::LoggedCall> TextCalls(CTextSprite& text)
    {
        DrawLogged(text);
        return gfxtest::CallsOf(CallKind::DrawText);
    }
};
} // namespace

TEST_F(TextSpriteTest, ItsSizeChangesOnlyWithTheNextLayout)
{
    const int position[2] = {100, 50};
    // The constructor lays the text out at once: "Hello" is 5 × 10 = 50 pixels plus kRightMargin,
    // and the rectangle starts at the position.
    CTextSprite text("Hello", STextStyle(0, kBlue), position, 0);
    EXPECT_FALSE(text.IsDirty()) << "laid out at once";
    EXPECT_FLOAT_EQ(text.GetWidth(), 50.0f + CTextSprite::kRightMargin);
    EXPECT_FLOAT_EQ(text.GetHeight(), 16.0f);
    EXPECT_EQ(text.GetTextRect().left, 100);
    EXPECT_EQ(text.GetTextRect().top, 50);

    text.SetText("Hello world");
    EXPECT_TRUE(text.IsDirty());
    // SetText only marks the sprite dirty. The width stays 62, the old 50 plus the 12-pixel
    // margin, until the next draw lays out again.
    EXPECT_FLOAT_EQ(text.GetWidth(), 62.0f) << "the last layout's size";
    const auto calls = TextCalls(text);
    ASSERT_EQ(calls.size(), 2u) << "measured, then drawn";
    // The first call carries the new text with the measuring flags, and the second call, whose
    // flags differ, draws it.
    EXPECT_EQ(calls[0].flags, 0x550u);
    EXPECT_EQ(calls[0].text, L"Hello world");
    EXPECT_EQ(calls[1].flags, 0x150u);
    EXPECT_FALSE(text.IsDirty());
    // Eleven characters: 110 + 12 = 122.
    EXPECT_FLOAT_EQ(text.GetWidth(), 122.0f);

    // Drawn again unchanged: no new measurement.
    EXPECT_EQ(TextCalls(text).size(), 1u);
    // Identical text is compared and skipped, while any position change dirties the layout.
    text.SetText("Hello world");
    EXPECT_FALSE(text.IsDirty()) << "the same text changes nothing";
    text.SetPosition(0, 0);
    EXPECT_TRUE(text.IsDirty());
}

TEST_F(TextSpriteTest, ABox200WideWrapsAndTheRectangleEnds12PixelsPastTheText)
{
    const int position[2] = {100, 50};
    // 10 pixels a character: "The quick brown fox" (190), "jumps over the lazy" (190),
    // "dog again and again" (190); a fourth word more would pass 200.
    CTextSprite text("The quick brown fox jumps over the lazy dog again and again", STextStyle(0, kBlue),
                     position, 200);
    // With a box, the right edge is the box's edge plus the margin (100 + 200 + 12), not the
    // 190-pixel text's edge, and the rectangle is three 16-pixel lines tall.
    EXPECT_EQ(text.GetTextRect().right, 100 + 200 + CTextSprite::kRightMargin);
    EXPECT_EQ(text.GetTextRect().bottom, 50 + 3 * 16);

    // Width 0 removes the box. All 59 characters are measured on one line of 590 pixels, and the
    // rectangle ends one margin past that measurement.
    text.SetBoxWidth(0);
    EXPECT_EQ(text.GetBoxHeight(), 0);
    const auto calls = TextCalls(text);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].rectOut.right - calls[0].rectOut.left, 590) << "no box: one line";
    EXPECT_EQ(text.GetTextRect().right, calls[0].rectOut.right + CTextSprite::kRightMargin);
    EXPECT_FLOAT_EQ(text.GetHeight(), 16.0f);
}

TEST_F(TextSpriteTest, ADefaultTextSpriteDoesNotWrap)
{
    CTextSprite text;
    EXPECT_EQ(text.GetBoxWidth(), 0);
    // A default sprite starts dirty with no box, so 26 letters and 25 spaces stay on one 510-pixel
    // line.
    EXPECT_TRUE(text.IsDirty());
    EXPECT_EQ(text.GetText(), "");
    text.SetText("a b c d e f g h i j k l m n o p q r s t u v w x y z");
    TextCalls(text);
    EXPECT_FLOAT_EQ(text.GetHeight(), 16.0f);
    EXPECT_FLOAT_EQ(text.GetWidth(), 510.0f + CTextSprite::kRightMargin);
}

// A typed name holds letters beyond ASCII: drawn as the characters they are, each one character
// wide, never as the bytes of their UTF-8 ("ZoÃ«"); a stray byte shows as the replacement mark.
TEST_F(TextSpriteTest, UTF8TextIsDrawnAsItsCharacters)
{
    const int position[2] = {0, 0};
    CTextSprite text("Zo\u00EB \u00C9t\u00E9", STextStyle(0, kBlue), position, 0);
    // Seven characters, not the string's ten bytes, so 70 pixels plus the margin.
    EXPECT_FLOAT_EQ(text.GetWidth(), 70.0f + CTextSprite::kRightMargin);
    const auto calls = TextCalls(text);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, L"Zo\u00EB \u00C9t\u00E9");
    // 0xFF can never start a UTF-8 sequence, so it becomes U+FFFD. back() is the draw that follows
    // the measurement the new text forces.
    text.SetText("a\xFF");
    const auto stray = TextCalls(text);
    ASSERT_FALSE(stray.empty());
    EXPECT_EQ(stray.back().text, L"a\uFFFD");
}

TEST_F(TextSpriteTest, TheShadowIsDrawnFirstMovedByItsOffset)
{
    // The style's format bit 0x1 joins the plain draw flags, so 0x150 becomes 0x151 on both the
    // shadow call and the text call.
    STextStyle style(0, kBlue, 0x1 /* DT_CENTER */);
    style.SetShadow(kRed, 2, 3);
    const int position[2] = {20, 30};
    CTextSprite text("Shadowed", style, position, 0);
    const auto calls = TextCalls(text);
    ASSERT_EQ(calls.size(), 2u);
    const plat::RECT& rect = text.GetTextRect();
    // kRed packs to 0xFFFF0000. The shadow call comes first, with its whole rectangle shifted by
    // the offset (2, 3).
    EXPECT_EQ(calls[0].color, 0xFFFF0000u);
    EXPECT_EQ(calls[0].rect.left, rect.left + 2);
    EXPECT_EQ(calls[0].rect.right, rect.right + 2);
    EXPECT_EQ(calls[0].rect.top, rect.top + 3);
    EXPECT_EQ(calls[0].rect.bottom, rect.bottom + 3);
    EXPECT_EQ(calls[0].flags, 0x151u);
    EXPECT_EQ(calls[1].color, 0xFF0000FFu);
    EXPECT_EQ(calls[1].rect.left, rect.left);
    EXPECT_EQ(calls[1].rect.top, rect.top);
    EXPECT_EQ(calls[1].flags, 0x151u);
    // Font index 0 is the facade's first font, which is Arial.
    EXPECT_EQ(calls[1].name, "Arial");

    // Hiding the sprite stops both the shadow call and the text call.
    text.SetVisible(false, false);
    EXPECT_TRUE(TextCalls(text).empty()) << "invisible: nothing drawn";
}

TEST_F(TextSpriteTest, TheTextFollowsItsParent)
{
    CSprite panel;
    panel.SetPosition(40, 30);
    const int position[2] = {5, 6};
    auto* text = new CTextSprite("Label", STextStyle(), position, 0);
    // Adding the sprite to a parent at (40, 30) dirties it, and the next layout puts its rectangle
    // at 40 + 5, 30 + 6 = (45, 36).
    ASSERT_TRUE(panel.AddChild("label", text));
    EXPECT_TRUE(text->IsDirty()) << "its parent moved it";
    TextCalls(*text);
    EXPECT_EQ(text->GetTextRect().left, 45);
    EXPECT_EQ(text->GetTextRect().top, 36);
    // The parent's move is picked up at the next draw: 100 + 5 = 105.
    panel.SetPosition(100, 100);
    TextCalls(*text);
    EXPECT_EQ(text->GetTextRect().left, 105);
    // A default STextStyle colours the sprite opaque black, read back here through the sprite's
    // alpha and red.
    EXPECT_FLOAT_EQ(text->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(text->GetRed(), 0.0f) << "the default style is opaque black";
}

TEST_F(TextSpriteTest, AFontIndexPastTheTableDrawsNothing)
{
    STextStyle style;
    // Index 9 lies past the seven fonts, so the layout gives width 0, nothing is drawn, and an
    // assert report is collected by AssertCapture.
    style.fontIndex = 9;
    const int position[2] = {10, 10};
    testsupport::AssertCapture asserts;
    CTextSprite text("lost", style, position, 0);
    EXPECT_FLOAT_EQ(text.GetWidth(), 0.0f);
    EXPECT_TRUE(TextCalls(text).empty());
    EXPECT_FALSE(asserts.Reports().empty());
}

TEST_F(TextSpriteTest, TheSevenFontsAreMadeAsDescribedAndGoAtRelease)
{
    struct Expected
    {
        int height;
        unsigned width, weight;
        const wchar_t* face;
    };
    // One row per facade font in table order, giving height, width, weight and face. The fields
    // checked after the face are the same for all seven fonts.
    const Expected expected[CDorvoGfx::kFontCount] = {
        {16, 10, 400, L"Arial"},
        {16, 10, 700, L"Arial"},
        {16, 10, 400, L"Times New Roman"},
        {16, 10, 700, L"Times New Roman"},
        {25, 10, 400, L"Ravie"},
        {40, 25, 400, L"Ravie"},
        {16, 8, 400, L"Arial"},
    };
    const CDorvoGfx::FontTable& fonts = gfx.GetFonts();
    for (std::size_t i = 0; i < CDorvoGfx::kFontCount; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_NE(fonts[i], nullptr);
        plat::D3DXFONT_DESCW desc;
        ASSERT_TRUE(plat::SUCCEEDED(fonts[i]->GetDescW(&desc)));
        EXPECT_EQ(desc.Height, expected[i].height);
        EXPECT_EQ(desc.Width, expected[i].width);
        EXPECT_EQ(desc.Weight, expected[i].weight);
        EXPECT_EQ(desc.MipLevels, 1u);
        EXPECT_EQ(desc.Italic, 0);
        EXPECT_EQ(desc.CharSet, 0);
        EXPECT_EQ(desc.OutputPrecision, 8);
        EXPECT_EQ(desc.Quality, 4);
        EXPECT_EQ(desc.PitchAndFamily, 0);
        EXPECT_EQ(std::wcscmp(desc.FaceName, expected[i].face), 0);
    }
    // The fonts' glyph atlases live on the device until the facade lets them go.
    auto liveTextures = []()
    {
        unsigned live = 0;
        for (const plat::devicedebug::ResourceInfo& info : plat::headless::Resources())
            if (info.kind == plat::devicedebug::ResourceKind::Texture && info.live && !info.implicit)
                ++live;
        return live;
    };
    EXPECT_GE(liveTextures(), 1u);
    // Release empties every font slot, clears the shared g_pSprite and frees the glyph atlases, so
    // none stay live.
    gfx.Release();
    for (plat::ID3DXFont* font : gfx.GetFonts())
        EXPECT_EQ(font, nullptr);
    EXPECT_EQ(dorvo::gfx::g_pSprite, nullptr);
    EXPECT_EQ(liveTextures(), 0u);
}
