#include "game/menus/MessageWindowMenu.h"

#include "engine/StateMachineComponent.h"
#include "engine/gfx/core/CGFXCore.h"
#include "engine/gfx/gui/Gfx2DComp.h"
#include "engine/gfx/sprites/CTextSprite.h"
#include "engine/gfx/sprites/STextStyle.h"
#include "game/app/MenuState.h"
#include "game/menus/MenuHud.h"
#include "game/menus/MenuText.h"
#include "statemachine/Message.h"

#include <memory>

namespace QUORB
{
namespace
{
const char* const kBackground = "Background";
const char* const kText = "MessageText";
constexpr float kDisplaySeconds = 3.0f;
constexpr int kBoxTop = 25;     // pixels from the top of the screen to the box's middle
constexpr int kTextLeft = -235; // the text's corner, from the box's middle
constexpr int kTextTop = -14;
constexpr int kTextBoxWidth = 400; // pixels
constexpr unsigned kFont = 4;
// What the strip holds inside its rim, pixels from its middle: the text goes no further.
constexpr int kInsideHalfWidth = -kTextLeft + dorvo::gfx::CTextSprite::kRightMargin;
constexpr int kInsideHalfHeight = 20;
// A text too long for one line of the strip's face: the strip's whole width (as far from its
// right end as the text starts from its left), then the tips' smaller face, two lines of it.
constexpr int kWideBoxWidth = -2 * kTextLeft;
constexpr unsigned kSmallFont = 0;
// Characters of a text laid out at most, twice what two lines of the smaller face hold; a longer
// one (only "message" takes any text) is cut to them first.
constexpr std::size_t kLongestText = 256;
const char* const kCutMark = "...";

// The text's rectangle lies inside the strip. Its offset is the strip's middle, its parent's
// place, wherever the strip is now.
bool FitsTheStrip(const dorvo::gfx::CTextSprite& text)
{
    const plat::RECT& rect = text.GetTextRect();
    const int x = text.GetOffsetX();
    const int y = text.GetOffsetY();
    return rect.left >= x - kInsideHalfWidth && rect.right <= x + kInsideHalfWidth &&
           rect.top >= y - kInsideHalfHeight && rect.bottom <= y + kInsideHalfHeight;
}

// The length of the text's first `codePoints` characters, in bytes (UTF-8).
std::size_t BytesOf(const std::string& text, std::size_t codePoints)
{
    std::size_t bytes = 0;
    for (std::size_t seen = 0; bytes < text.size(); ++bytes)
        if ((static_cast<unsigned char>(text[bytes]) & 0xC0) != 0x80 && seen++ == codePoints)
            break;
    return bytes;
}
} // namespace

MessageWindowMenu::MessageWindowMenu(StateMachineComponent* owner) : FadeMenu(owner) {}

void MessageWindowMenu::Init()
{
    m_displayTime = kDisplaySeconds;
    m_openTime = kFadeSeconds;
    m_closeTime = kFadeSeconds;
    const int width = static_cast<int>(dorvo::gfx::GetScreenWidth());

    // The message strip at 80 % of its height, turned about its middle, which goes to the top
    // centre of the screen.
    const MenuHudDescriptor& look = g_menuHud.m_message;
    auto box = std::make_unique<dorvo::gfx::CSprite>(look.textureFile);
    box->SetName(kBackground);
    box->SetScale(1.0f, 0.8f, 1.0f);
    dorvo::gfx::SpriteAnimation record = look.unpressed;
    record.centerX = static_cast<int>(static_cast<float>(record.frameWidth) * box->GetScaleX()) / 2;
    record.centerY = static_cast<int>(static_cast<float>(record.frameHeight) * box->GetScaleY()) / 2;
    box->AddAnimation(g_MenuHudAnimation, record, true);
    box->SetPosition(width / 2, kBoxTop);
    box->SetDepth(kBoxDepth);
    if (!AddUnit(std::move(box)))
        return;

    AddUnit(MakeMenuText(kText, "", 4, kTextLeft, kTextTop, kTextBoxWidth, kTextDepth), kBackground);
}

void MessageWindowMenu::OnTextMessage(const std::string& text)
{
    m_queue.push_back(text);
    const int state = GetMenuState(GetComponent() ? GetComponent()->GetOwnerName() : std::string());
    if (state == STATE_Init || state == STATE_Closed)
        OnClosed();
}

void MessageWindowMenu::OnClosed()
{
    if (m_queue.empty())
        return;
    ShowText(m_queue.front());
    // The open is handled inside the send; the text leaves the queue once it shows.
    SendMsgToSelf(MSG_OpenMenu, MSG_SCOPE_SUBSTATE, 0);
    m_queue.pop_front();
}

void MessageWindowMenu::ShowText(const std::string& text)
{
    dorvo::gfx::Gfx2DComp* comp = GetGfx2DComp();
    dorvo::gfx::CTextSprite* unit = comp ? comp->GetTextSprite(kText) : nullptr;
    if (!unit)
        return;
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Laid out at once, to be measured; each layout is the next one's fallback.
    auto layOut = [unit, &black](const std::string& shown, unsigned font, int boxWidth, bool centred)
    {
        unit->SetText(shown);
        unit->SetTextStyle(dorvo::gfx::STextStyle(font, black));
        unit->SetBoxWidth(boxWidth);
        unit->SetPosition(kTextLeft, kTextTop);
        unit->UpdateLayout();
        if (centred)
        {
            unit->SetPosition(kTextLeft, -static_cast<int>(unit->GetHeight()) / 2);
            unit->UpdateLayout();
        }
    };
    layOut(text, kFont, kTextBoxWidth, false);
    // Without fonts to measure by (no device yet) as it is.
    if (unit->GetHeight() <= 0.0f)
        return;
    const auto fits = [unit]() { return FitsTheStrip(*unit); };
    if (fits())
        return;
    layOut(text, kFont, kWideBoxWidth, false);
    if (fits())
        return;
    const std::string whole = text.substr(0, BytesOf(text, kLongestText));
    layOut(whole, kSmallFont, kWideBoxWidth, true);
    if (whole == text && fits())
        return;
    // Still too long: the most characters that fit with the mark after them (none at worst).
    std::size_t characters = 0;
    for (std::size_t i = 0; i < whole.size(); ++i)
        characters += (static_cast<unsigned char>(whole[i]) & 0xC0) != 0x80 ? 1 : 0;
    std::size_t shortest = 0, longest = characters;
    while (shortest < longest)
    {
        const std::size_t tried = (shortest + longest + 1) / 2;
        layOut(whole.substr(0, BytesOf(whole, tried)) + kCutMark, kSmallFont, kWideBoxWidth, true);
        if (fits())
            shortest = tried;
        else
            longest = tried - 1;
    }
    layOut(whole.substr(0, BytesOf(whole, shortest)) + kCutMark, kSmallFont, kWideBoxWidth, true);
}

void MessageWindowMenu::OnOpened()
{
    SendDelayedMsgToSelf(m_displayTime, MSG_CloseMenu, MSG_SCOPE_SUBSTATE, 0);
}
} // namespace QUORB
