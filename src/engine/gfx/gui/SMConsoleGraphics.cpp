/*
 * Implements the console window's state machine. The constructor builds the two window sprites and
 * their text lines and adds them to the owner's Gfx2DComp. After that, every step finds the
 * windows again by name through that component. HandleStateEvent starts position slides on the
 * Enter events of the opening and closing states. It then polls those slides on Update events and
 * moves to the settled state once they end. While the console has the keyboard, Update events
 * refresh the input line and, for the full console, the history lines from the console's output.
 */
#include "engine/gfx/gui/SMConsoleGraphics.h"

#include "common/ConsoleInterface.h"
#include "common/InputEvent.h"
#include "common/InterpolationMgr.h"
#include "engine/Gob.h"
#include "engine/StateMachineComponent.h"
#include "engine/gfx/core/CGFXCore.h"
#include "engine/gfx/gui/Gfx2DComp.h"
#include "engine/gfx/sprites/CTextSprite.h"
#include "platform/dinput.h"
#include "statemachine/Message.h"

#include <algorithm>
#include <cmath>

namespace dorvo
{
namespace gfx
{
namespace
{
constexpr char kTextWindow[] = "TextWindow";
constexpr char kInputWindow[] = "InputWindow";
constexpr char kInput[] = "Input";
constexpr char kHistoryPrefix[] = "History ";
constexpr int kWindowDepth = 9;
// The text lines are given a depth different from their windows', so the facade's depth sort
// orders the two apart.
constexpr int kTextDepth = 10;
constexpr int kTextFont = 6;       // the narrow Arial
constexpr int kHistoryLeft = 7;    // pixels from the panel's left
constexpr int kHistoryBottom = 25; // line 0's top, pixels above the panel's bottom
constexpr int kHistoryStep = 20;   // pixels between lines
constexpr int kInputLeft = 10;
constexpr int kInputTop = 5;
// The console key is compared with the character of each pressed key, not with its scan code.
constexpr char kGrave = '`';
constexpr char kTab = '\t';

// Keys and the text they type.
bool IsKeyboard(const input::InputEvent& event)
{
    // Text-input events count as keyboard events too, so typed characters are claimed along with
    // key codes.
    return input::IsKeyCode(event.code) || event.code == input::TEXT_INPUT;
}

char KeyChar(const Message* message)
{
    return input::ScanCodeToChar(message->GetInputEvent(), 0);
}

// A window sprite over its whole image, one frame, stretched across the screen's width.
std::unique_ptr<CSprite> MakeWindow(const std::string& texture, unsigned screenWidth)
{
    auto window = std::make_unique<CSprite>(texture);
    const int width = window->GetTextureWidth();
    const int height = window->GetTextureHeight();
    const int center[2] = {0, 0};
    window->AddGridAnimation("Base", width, height, 1, 0, 0, 50, center, false);
    // A texture that did not load has no width: the window stays unscaled (and draws nothing).
    const float scale = width > 0 ? static_cast<float>(screenWidth) / static_cast<float>(width) : 1.0f;
    // Only x is scaled. With a screen 1024 pixels wide and a texture 512 wide, the window is
    // stretched by 2.0 across and keeps its height.
    window->SetScale(scale, 1.0f, 1.0f);
    window->SetDepth(kWindowDepth);
    return window;
}

std::unique_ptr<CTextSprite> MakeLine(int x, int y)
{
    auto line = std::make_unique<CTextSprite>();
    // The style gives black, opaque text with no shadow. The sprite's own color and alpha are set
    // to match just below.
    STextStyle style;
    style.fontIndex = kTextFont;
    style.red = 0.0f;
    style.green = 0.0f;
    style.blue = 0.0f;
    style.alpha = 1.0f;
    style.formatFlags = 0;
    style.ClearShadow();
    line->SetTextStyle(style);
    line->SetColor(0.0f, 0.0f, 0.0f);
    line->SetAlpha(1.0f, false);
    line->SetPosition(x, y);
    line->SetDepth(kTextDepth);
    return line;
}
} // namespace

SMConsoleGraphics::SMConsoleGraphics(StateMachineComponent* component, const std::string& historyTexture,
                                     const std::string& inputTexture, common::ConsoleInterface* console)
    : StateMachine(component), m_pComponent(component),
      m_pConsole(console ? console : &common::ConsoleInterface::Instance())
{
    m_pConsole->SetInputLineWidth(kInputLineWidth);
    // Whatever the layout makes of the console's key ("²" on a French keyboard, a dead "^" on a
    // German one), it opens and closes the console and types nothing, here or in a name box.
    plat::SetTextlessKey(plat::DIK_GRAVE);
    const CGFXCore& core = CGFXCore::Instance();
    const unsigned width = core.GetScreenWidth();
    const unsigned height = core.GetScreenHeight();
    Gfx2DComp* comp = GetComponent();

    m_pTextWindow = MakeWindow(historyTexture, width);
    // The panel starts at kClosedPanelY, the same place a close slides it back to.
    m_pTextWindow->SetPosition(0, kClosedPanelY);
    if (comp)
        comp->AddUnit(kTextWindow, m_pTextWindow.get(), "");

    m_pInputWindow = MakeWindow(inputTexture, width);
    // The strip starts kInputStartBelow pixels below the screen: with a height of 768 that is y =
    // 773, while a later close sends it to 771.
    m_pInputWindow->SetPosition(0,
                                static_cast<int>(std::trunc(static_cast<double>(height) + kInputStartBelow)));
    if (comp)
        comp->AddUnit(kInputWindow, m_pInputWindow.get(), "");

    // Line 0 at the bottom of the panel. The lines belong to the window once added; without a
    // component they go with it all the same.
    const int panelHeight = m_pTextWindow->GetTextureHeight();
    for (int i = 0; i < kHistoryLines; ++i)
    {
        std::unique_ptr<CTextSprite> line =
            MakeLine(kHistoryLeft, panelHeight - kHistoryStep * i - kHistoryBottom);
        const std::string name = kHistoryPrefix + std::to_string(i);
        line->SetName(name);
        // A line is released only when the component or window accepted it. Otherwise the
        // unique_ptr deletes it at the end of the iteration.
        if (comp ? comp->AddUnit(name, line.get(), kTextWindow) : m_pTextWindow->AddChild(name, line.get()))
            line.release();
    }
    // Again, so that the lines take the panel's offset.
    m_pTextWindow->SetPosition(0, kClosedPanelY);

    std::unique_ptr<CTextSprite> input = MakeLine(kInputLeft, kInputTop);
    input->SetName(kInput);
    // The input line follows the same rule: it is released only when it was accepted, and deleted
    // on refusal.
    if (comp ? comp->AddUnit(kInput, input.get(), kInputWindow)
             : m_pInputWindow->AddChild(kInput, input.get()))
        input.release();
}

SMConsoleGraphics::~SMConsoleGraphics()
{
    // The textless key is cleared only if it is still the grave key, so a different setting made
    // elsewhere survives.
    if (plat::GetTextlessKey() == plat::DIK_GRAVE)
        plat::SetTextlessKey(0);
    // The object's components go one by one; the 2D component may still be there.
    Gfx2DComp* comp = GetComponent();
    if (!comp)
        return;
    for (const auto& window : {std::make_pair(kTextWindow, m_pTextWindow.get()),
                               std::make_pair(kInputWindow, m_pInputWindow.get())})
    {
        auto found = comp->GetUnits().find(window.first);
        // A window is taken out only if the component still maps its name to this very sprite, so
        // a unit added later under the same name stays. This runs before the members' unique_ptrs
        // delete the windows.
        if (found != comp->GetUnits().end() && found->second == window.second)
            comp->RemoveUnit(window.first);
    }
}

Gfx2DComp* SMConsoleGraphics::GetComponent() const
{
    // The component is looked up anew on every call, so the machine keeps no pointer to it.
    Gob* owner = m_pComponent ? m_pComponent->GetOwner() : nullptr;
    return owner ? dynamic_cast<Gfx2DComp*>(owner->GetComponent(Gfx2DComp::StaticTypeID())) : nullptr;
}

bool SMConsoleGraphics::IsInterpolating(const CSprite& sprite)
{
    // Every interpolation slot of the sprite is checked, not only position.
    for (unsigned which = 0; which < CSprite::IP_Count; ++which)
        if (sprite.GetInterpolation(static_cast<CSprite::EInterpolation>(which)) != CSprite::kNoInterpolation)
            return true;
    return false;
}

bool SMConsoleGraphics::HandleStateEvent(std::uint32_t event, const Message* message, int state, int)
{
    // States report kAnyState for the events every state shares; HandleGlobal takes those.
    if (state == kAnyState)
        return HandleGlobal(event, message);

    // Pressed and released are computed once, and only for messages; the states below test them
    // after their own Enter and Update cases.
    const bool pressed = event == EVENT_Message && message && message->GetName() == MSG_Pressed;
    const bool released = event == EVENT_Message && message && message->GetName() == MSG_UnPressed;
    const unsigned height = CGFXCore::Instance().GetScreenHeight();

    switch (state)
    {
    case CS_Start:
        // The start state does nothing until its Enter event, which settles the machine into
        // CS_Closed.
        if (event != EVENT_Enter)
            return false;
        ChangeState(CS_Closed);
        return true;

    case CS_Closed:
    case CS_ClosingInput:
    case CS_ClosingBoth:
        if (state != CS_Closed && event == EVENT_Enter)
        {
            // The strip closes to kInputClosedBelow pixels below the screen. Only CS_ClosingBoth
            // also sends the panel back above it.
            Slide(kInputWindow, static_cast<int>(height) + kInputClosedBelow);
            if (state == CS_ClosingBoth)
                Slide(kTextWindow, kClosedPanelY);
            return true;
        }
        if (state != CS_Closed && event == EVENT_Update)
        {
            // CS_ClosingInput waits for the strip alone, while CS_ClosingBoth waits for both
            // windows to stop.
            if (!Sliding(kInputWindow) && (state == CS_ClosingInput || !Sliding(kTextWindow)))
                ChangeState(CS_Closed);
            return true;
        }
        // A window sliding out is as good as closed: its key brings it back from where it is, so
        // every press of a key counts, however quickly they follow one another.
        if (!pressed)
            return false;
        // The grave accent opens both windows and Tab opens the strip alone. Any other key is left
        // unhandled.
        if (KeyChar(message) == kGrave)
            ChangeState(CS_OpeningBoth);
        else if (KeyChar(message) == kTab)
            ChangeState(CS_OpeningInput);
        else
            return false;
        return true;

    case CS_OpeningInput:
    case CS_OpeningBoth:
    case CS_InputOpen:
    case CS_BothOpen:
    {
        // For example, CS_InputOpen gives strip = true and opening = false, so it only refreshes
        // and listens for Tab.
        const bool strip = state == CS_OpeningInput || state == CS_InputOpen;
        const bool opening = state == CS_OpeningInput || state == CS_OpeningBoth;
        if (opening && event == EVENT_Enter)
        {
            if (strip)
            {
                const CSprite* window = GetComponent() ? GetComponent()->GetSprite(kInputWindow) : nullptr;
                // The strip's bottom meets the screen's: with a height of 768 and a strip 40
                // pixels high it stops at y = 728.
                Slide(kInputWindow, static_cast<int>(height) - (window ? window->GetTextureHeight() : 0));
            }
            else
            {
                const CSprite* panel = GetComponent() ? GetComponent()->GetSprite(kTextWindow) : nullptr;
                Slide(kTextWindow, 0);
                // The panel slides to the top of the screen and the strip slides to just below it,
                // at the panel's texture height.
                Slide(kInputWindow, panel ? panel->GetTextureHeight() : 0);
            }
            return true;
        }
        if (event == EVENT_Update)
        {
            // The input line is refreshed on every update, including during the slide in, since
            // typing is already accepted then.
            ShowInputLine();
            if (!strip)
                ShowOutput();
            // An opening state settles only once every window it moves has stopped.
            if (opening && !Sliding(kInputWindow) && (strip || !Sliding(kTextWindow)))
                ChangeState(strip ? CS_InputOpen : CS_BothOpen);
            return true;
        }
        // The console has the keyboard from the moment its window starts to slide in: what the
        // player types at once is typed, and the window's key sends it back from where it is.
        if (pressed && KeyChar(message) == (strip ? kTab : kGrave))
        {
            ChangeState(strip ? CS_ClosingInput : CS_ClosingBoth);
            return true;
        }
        // Presses and releases that do not close the window go to the console, and its answer says
        // whether the message was used.
        if (pressed || released)
            return PassToConsole(message->GetInputEvent());
        return false;
    }

    default:
        return false;
    }
}

bool SMConsoleGraphics::HandleGlobal(std::uint32_t event, const Message* message)
{
    if (event != EVENT_Message || !message)
        return false;
    // The delayed change messages carry the target state, or substate, as their integer.
    if (message->GetName() == MSG_CHANGE_STATE_DELAYED)
    {
        ChangeState(message->GetInt());
        return true;
    }
    if (message->GetName() == MSG_CHANGE_SUBSTATE_DELAYED)
    {
        ChangeSubstate(message->GetInt());
        return true;
    }
    return false;
}

void SMConsoleGraphics::Slide(const char* window, int y)
{
    Gfx2DComp* comp = GetComponent();
    CSprite* sprite = comp ? comp->GetSprite(window) : nullptr;
    if (!sprite)
        return;
    // The slide starts from the window's current position, so a reversed slide starts where the
    // window is rather than jumping.
    const math::Vector3 from(static_cast<float>(sprite->GetPositionX()),
                             static_cast<float>(sprite->GetPositionY()), 0.0f);
    const math::Vector3 to(0.0f, static_cast<float>(y), 0.0f);
    const int id =
        common::CInterpolationMgr::Instance().AddVector3(from, to, kSlideSeconds, common::INTERP_REMOVE);
    // The interpolation is attached to the position slot, which Sliding then watches through
    // IsInterpolating.
    sprite->SetInterpolation(CSprite::IP_Position, id);
}

bool SMConsoleGraphics::Sliding(const char* window) const
{
    Gfx2DComp* comp = GetComponent();
    const CSprite* sprite = comp ? comp->GetSprite(window) : nullptr;
    return sprite && IsInterpolating(*sprite);
}

void SMConsoleGraphics::ShowInputLine()
{
    Gfx2DComp* comp = GetComponent();
    CTextSprite* input = comp ? comp->GetTextSprite(kInput) : nullptr;
    if (!input)
        return;
    std::string line = m_pConsole->GetInputLine();
    // The caret is clamped to the end of the line: for "help", cursor 2 gives "he|lp" and cursor 9
    // gives "help|".
    line.insert(std::min<std::size_t>(m_pConsole->GetCursor(), line.size()), 1, '|');
    input->SetText(line);
}

void SMConsoleGraphics::ShowOutput()
{
    // The lines are rewritten only when the console reports new output, so an unchanged history
    // costs nothing on each update.
    if (!m_pConsole->IsOutputChanged())
        return;
    Gfx2DComp* comp = GetComponent();
    const auto& output = m_pConsole->GetOutputLines();
    auto newest = output.rbegin();
    for (int i = 0; i < kHistoryLines; ++i)
    {
        CTextSprite* line = comp ? comp->GetTextSprite(kHistoryPrefix + std::to_string(i)) : nullptr;
        const std::string text = newest != output.rend() ? *newest++ : std::string();
        if (line)
            line->SetText(text);
    }
    // The changed flag is cleared only after every history line has been rewritten.
    m_pConsole->ClearOutputChanged();
}

bool SMConsoleGraphics::HasKeyboard() const
{
    // These are the four states, from the start of sliding in to the start of sliding out, in
    // which the console has the keyboard.
    switch (GetState())
    {
    case CS_OpeningInput:
    case CS_OpeningBoth:
    case CS_InputOpen:
    case CS_BothOpen:
        return true;
    default:
        return false;
    }
}

bool SMConsoleGraphics::TakeKeyboardEvent(const input::InputEvent& event)
{
    if (!HasKeyboard() || !IsKeyboard(event))
        return false;
    // Text input and valid codes are only swallowed here, since valid codes reach the console
    // through the messages in HandleStateEvent; passing them here as well would hand them over
    // twice.
    if (event.code != input::TEXT_INPUT && !input::IsValidInputCode(event.code))
        PassToConsole(event);
    return true;
}

bool SMConsoleGraphics::PassToConsole(const input::InputEvent& event)
{
    // Non-keyboard events, such as mouse buttons, return false so that the rest of the game still
    // receives them.
    if (!IsKeyboard(event))
        return false;
    return m_pConsole->HandleInput(event);
}
} // namespace gfx
} // namespace dorvo
