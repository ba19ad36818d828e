/*
 * Draws a string with one of the frame's fonts into the sprite batch, optionally over a shadow.
 * UpdateLayout measures the string's screen rectangle in absolute coordinates and caches it.
 * Changes to text, style, box width, position and offset only mark that rectangle dirty, and
 * DrawText measures again before drawing when it is. Width and height come from the measured
 * rectangle instead of an animation frame.
 */
#include "engine/gfx/sprites/CTextSprite.h"

#include "common/Assert.h"
#include "common/math/Matrix4.h"
#include "engine/gfx/core/IGfxFrame.h"
#include "engine/gfx/core/MatrixConvert.h"
#include "engine/gfx/sprites/SpriteBatch.h"
#include "platform/win32.h"

#include <tinyxml.h>

namespace dorvo
{
namespace gfx
{
namespace
{
// DT_CALCRECT | DT_NOCLIP | DT_EXPANDTABS | DT_WORDBREAK: measure, laid out as drawn.
constexpr plat::DWORD kMeasureFlags = 0x550;
// DT_NOCLIP | DT_EXPANDTABS | DT_WORDBREAK.
constexpr plat::DWORD kDrawFlags = 0x150;
} // namespace

CTextSprite::CTextSprite() = default;

// Colour and alpha come from the style, with alpha set on this sprite only. The layout is measured
// at once, so the size is known before the first draw.
CTextSprite::CTextSprite(const std::string& text, const STextStyle& style, const int position[2],
                         int boxWidth)
    : m_text(text), m_style(style), m_boxWidth(boxWidth)
{
    if (position)
        SetPosition(position[0], position[1]);
    SetColor(style.red, style.green, style.blue);
    SetAlpha(style.alpha, false);
    UpdateLayout();
}

void CTextSprite::SetText(const std::string& text)
{
    // Unchanged text keeps the layout as measured.
    if (text == m_text)
        return;
    m_text = text;
    MarkDirty();
}

void CTextSprite::SetTextStyle(const STextStyle& style)
{
    m_style = style;
    MarkDirty();
}

void CTextSprite::SetBoxWidth(int width)
{
    // The height goes back to 0 with a new width, and measuring then gives the height the wrapped
    // text needs.
    m_boxWidth = width;
    m_boxHeight = 0;
    MarkDirty();
}

void CTextSprite::SetPosition(int x, int y)
{
    // The rectangle is in absolute coordinates, so any move marks it for measuring again.
    CSprite::SetPosition(x, y);
    MarkDirty();
}

void CTextSprite::SetOffset(int x, int y)
{
    CSprite::SetOffset(x, y);
    MarkDirty();
}

float CTextSprite::GetWidth() const
{
    // Measured width, which includes kRightMargin; 0 when the last measure found no font.
    return static_cast<float>(m_textRect.right - m_textRect.left);
}

float CTextSprite::GetHeight() const
{
    return static_cast<float>(m_textRect.bottom - m_textRect.top);
}

void CTextSprite::ApplyTransform()
{
    // No move to the sprite's position is made, because the text rectangle already lies at the
    // absolute position. Each point is shifted by the pivot, then scaled, then turned.
    plat::ID3DXSprite* batch = GetSpriteBatch();
    if (!batch)
        return;
    math::Matrix4 toPivot;
    toPivot.SetTranslation(
        math::Vector3(-static_cast<float>(GetCenterX()), -static_cast<float>(GetCenterY()), 0));
    math::Matrix4 scale;
    scale.SetScale(math::Vector3(GetScaleX(), GetScaleY(), GetScaleZ()));
    const math::Matrix4 turn = math::Matrix4::RotationYawPitchRoll(GetYaw(), GetPitch(), GetRoll());
    const plat::D3DXMATRIX matrix = ToD3DXMatrix(turn * scale * toPivot);
    batch->SetTransform(&matrix);
}

void CTextSprite::Render(double, float)
{
    // Without a batch nothing is drawn, and a dirty layout stays dirty until a draw can happen.
    if (!IsVisible() || !GetSpriteBatch())
        return;
    ApplyTransform();
    DrawText();
}

bool CTextSprite::Save(TiXmlNode* node)
{
    // Stores only an empty TextSprite element.
    if (!node || !node->ToElement())
        return false;
    node->LinkEndChild(new TiXmlElement("TextSprite"));
    return true;
}

plat::ID3DXFont* CTextSprite::Font() const
{
    // A font index past the frame's font count is refused through the assertion.
    if (!DORVO_ASSERT(m_style.fontIndex < IGfxFrame::kFontCount,
                      "CTextSprite - the style's font index is out of range."))
        return nullptr;
    // Without the frame there are no fonts, as before the frame makes them.
    const IGfxFrame* frame = IGfxFrame::IfAlive();
    return frame ? frame->GetFonts()[m_style.fontIndex] : nullptr;
}

void CTextSprite::UpdateLayout()
{
    // Cleared first, so a measure without a font is not retried every draw until something changes
    // again.
    m_dirty = false;
    plat::RECT rect;
    rect.left = GetAbsoluteX();
    rect.top = GetAbsoluteY();
    // The box starts at the absolute position with the set width and height, and the measure fits
    // the rectangle to the text.
    rect.right = rect.left + m_boxWidth;
    rect.bottom = rect.top + m_boxHeight;
    // The text is UTF-8 (a typed name may hold "ë"); a byte that is no UTF-8 shows as U+FFFD.
    m_wideText = plat::ToWide(m_text);
    plat::ID3DXFont* font = Font();
    if (!font)
    {
        // Without a font the rectangle collapses to the position, so width and height read 0.
        m_textRect = rect;
        m_textRect.right = rect.left;
        m_textRect.bottom = rect.top;
        return;
    }
    const plat::D3DCOLOR color = PackColor(plat::D3DXCOLOR(GetRed(), GetGreen(), GetBlue(), GetAlpha()));
    const std::int32_t height = font->DrawTextW(GetSpriteBatch(), m_wideText.c_str(), -1, &rect,
                                                m_style.formatFlags | kMeasureFlags, color);
    // The returned height sets the bottom, and the right edge gets kRightMargin.
    rect.right += kRightMargin;
    rect.bottom = rect.top + height;
    m_textRect = rect;
}

void CTextSprite::DrawText()
{
    // A pending change is measured first, so the rectangle matches the current text and position.
    if (m_dirty)
        UpdateLayout();
    plat::ID3DXFont* font = Font();
    if (!font)
        return;
    plat::ID3DXSprite* batch = GetSpriteBatch();
    const plat::DWORD flags = m_style.formatFlags | kDrawFlags;
    // The shadow goes first so the text lands over it, in the same rectangle shifted by the
    // style's offsets.
    if (m_style.hasShadow)
    {
        plat::RECT shadow = m_textRect;
        shadow.left += m_style.shadowOffsetX;
        shadow.right += m_style.shadowOffsetX;
        shadow.top += m_style.shadowOffsetY;
        shadow.bottom += m_style.shadowOffsetY;
        const plat::D3DXCOLOR color(m_style.shadowRed, m_style.shadowGreen, m_style.shadowBlue,
                                    m_style.shadowAlpha);
        font->DrawTextW(batch, m_wideText.c_str(), -1, &shadow, flags, PackColor(color));
    }
    plat::RECT rect = m_textRect;
    const plat::D3DXCOLOR color(GetRed(), GetGreen(), GetBlue(), GetAlpha());
    font->DrawTextW(batch, m_wideText.c_str(), -1, &rect, flags, PackColor(color));
}
} // namespace gfx
} // namespace dorvo
