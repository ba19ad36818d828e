/*
 * A base state machine for menus that moves each menu through Init, Closed, Opening, Open and
 * Closing. HandleStateEvent sends every event to the handler for its state, and the handlers call
 * virtual hooks that derived menus override; by default these hooks do nothing. Opening and
 * closing finish through delayed state changes of m_openTime and m_closeTime, while forced
 * messages change state at once. m_notifyClosed carries a pending OnClosed from Closing or
 * ForceClose to the next entry into Closed. The 2D component is looked up anew on every call and
 * may be null.
 */
#include "game/menus/BaseMenu.h"

#include "common/Assert.h"
#include "engine/Gob.h"
#include "engine/StateMachineComponent.h"
#include "engine/gfx/gui/CButton.h"
#include "engine/gfx/gui/CheckButton.h"
#include "engine/gfx/gui/EditBox.h"
#include "engine/gfx/gui/Gfx2DComp.h"
#include "engine/gfx/sprites/CSprite.h"
#include "game/app/MenuTraffic.h"
#include "statemachine/Message.h"

#include <vector>

namespace QUORB
{
const char* const BaseMenu::kBaseName = "Base";

namespace
{
// Toward zero, as the sprites truncate their interpolated positions.
int Truncate(float value)
{
    // The cast drops the fraction, so 2.7 becomes 2 and -2.7 becomes -2, where flooring would give
    // -3.
    return static_cast<int>(value);
}
} // namespace

// The base sprite is registered at the top level (empty parent) and is not filed, so the menu
// keeps owning it through m_pBase; without a 2D component at construction it is never registered.
BaseMenu::BaseMenu(StateMachineComponent* owner)
    : StateMachine(owner), m_pComponent(owner), m_pBase(std::make_unique<dorvo::gfx::CSprite>())
{
    m_pBase->SetPosition(0, 0);
    m_pBase->SetName(kBaseName);
    if (dorvo::gfx::Gfx2DComp* comp = GetGfx2DComp())
        comp->AddUnit(kBaseName, m_pBase.get(), "");
}

BaseMenu::~BaseMenu()
{
    // The object's components go one by one; the 2D component may still be there and must not
    // keep a unit that is about to go.
    if (dorvo::gfx::Gfx2DComp* comp = GetGfx2DComp())
    {
        // The check is by pointer: an entry under the base name that is not this menu's sprite is
        // left alone.
        auto found = comp->GetUnits().find(kBaseName);
        if (found != comp->GetUnits().end() && found->second == m_pBase.get())
            comp->RemoveUnit(kBaseName);
    }
}

dorvo::gfx::Gfx2DComp* BaseMenu::GetGfx2DComp() const
{
    // The result is null when there is no component, no owning object, or no 2D component on it.
    Gob* owner = m_pComponent ? m_pComponent->GetOwner() : nullptr;
    return owner ? dynamic_cast<dorvo::gfx::Gfx2DComp*>(
                       owner->GetComponent(dorvo::gfx::Gfx2DComp::StaticTypeID()))
                 : nullptr;
}

std::uint32_t BaseMenu::GetMenuId() const
{
    const Gob* owner = m_pComponent ? m_pComponent->GetOwner() : nullptr;
    // The owning object's ID serves as the menu's ID; it is 0 when there is no owner.
    return owner ? owner->GetID() : 0;
}

bool BaseMenu::File(std::unique_ptr<dorvo::gfx::IScreenUnit> unit, const std::string& parent)
{
    dorvo::gfx::Gfx2DComp* comp = GetGfx2DComp();
    // Only a parent unit owns what is filed; a top-level unit would belong to nobody.
    if (!unit || !comp || parent.empty())
        return false;
    const std::string name = unit->GetName();
    // The name is copied before the unit goes to AddUnit. On any false return the unique_ptr still
    // owns the unit and deletes it.
    if (!comp->AddUnit(name, unit.get(), parent))
        return false;
    // Released only after AddUnit succeeds, so the unit is deleted exactly once, by its parent.
    unit.release();
    return true;
}

// Default hooks: derived menus override the ones they need.
void BaseMenu::OnButtonPressed(const std::string&) {}
void BaseMenu::OnHeldOver(const std::string&) {}
void BaseMenu::OnMovedOff(const std::string&) {}
void BaseMenu::OnClosed() {}
void BaseMenu::OnOpened() {}
void BaseMenu::Init() {}
void BaseMenu::Reset() {}
void BaseMenu::UpdateOpen() {}
void BaseMenu::UpdateClosed() {}
void BaseMenu::OnTextSubmitted(const std::string&, const std::string&) {}
void BaseMenu::OnTextMessage(const std::string&) {}

// Only check buttons react to an unpress, and they become unchecked; any other name does nothing.
void BaseMenu::OnButtonUnPressed(const std::string& name)
{
    dorvo::gfx::Gfx2DComp* comp = GetGfx2DComp();
    auto* check = comp ? dynamic_cast<dorvo::gfx::CheckButton*>(comp->GetButton(name)) : nullptr;
    if (check)
        check->SetChecked(false);
}

void BaseMenu::PrepareOpen(bool showAll)
{
    // The position is stored as floats, and a drag while closed changes it, so it is applied to
    // the base sprite only here, at opening.
    m_pBase->SetPosition(Truncate(m_position.x), Truncate(m_position.y));
    // MSG_OpenMenuEx passes false and leaves visibility to the menu itself.
    if (showAll)
        SetAllVisible(true);
}

void BaseMenu::SetAllVisible(bool visible)
{
    dorvo::gfx::Gfx2DComp* comp = GetGfx2DComp();
    if (!comp)
        return;
    // This covers every unit the component collects, not just those filed under this menu.
    std::vector<dorvo::gfx::IScreenUnit*> units;
    comp->CollectUnits(units);
    for (dorvo::gfx::IScreenUnit* unit : units)
        unit->SetVisible(visible, false);
}

bool BaseMenu::HandleStateEvent(std::uint32_t event, const Message* message, int state, int substate)
{
    // The first call for a message is the one for the current state (and substate): report it
    // once there.
    if (event == EVENT_Message && message && state == GetState() && substate == GetSubstate())
        ReportMenuMessage(*this, *message);
    // Substate events are not handled here.
    if (substate != kNoSubstate)
        return false;
    // After this check every message handler below may dereference message.
    if (event == EVENT_Message && !message)
        return false;
    switch (state)
    {
    case kAnyState:
        return HandleGlobal(event, message);
    case STATE_Init:
        return HandleInit(event);
    case STATE_Closed:
        return HandleClosed(event, message);
    case STATE_Opening:
        return HandleOpening(event, message);
    case STATE_Open:
        return HandleOpen(event, message);
    case STATE_Closing:
        return HandleClosing(event, message);
    default:
        return false;
    }
}

bool BaseMenu::HandleInit(std::uint32_t event)
{
    if (event != EVENT_Enter)
        return false;
    // Init runs before the first Closed entry, so UI built there is hidden by SetAllVisible.
    Init();
    ChangeState(STATE_Closed);
    return true;
}

bool BaseMenu::HandleClosed(std::uint32_t event, const Message* message)
{
    if (event == EVENT_Enter)
    {
        SetAllVisible(false);
        // The first entry from Init finds the flag false, so OnClosed runs only after a real
        // close.
        if (m_notifyClosed)
        {
            // Cleared first: OnClosed may send messages that start and end another close.
            m_notifyClosed = false;
            OnClosed();
        }
        return true;
    }
    if (event == EVENT_Update)
    {
        UpdateClosed();
        return true;
    }
    if (event != EVENT_Message)
        return false;
    switch (message->GetName())
    {
    case MSG_OpenMenu:
    case MSG_ToggleMenu:
        PrepareOpen(true);
        ChangeState(STATE_Opening);
        return true;
    case MSG_OpenMenuEx:
        PrepareOpen(false);
        ChangeState(STATE_Opening);
        return true;
    // This skips PrepareOpen, so neither the stored position nor visibility is applied here.
    case MSG_OpenMenuForced:
        ChangeState(STATE_Open);
        OpenTransition(0.0f);
        return true;
    case MSG_MouseHeld:
        if (m_draggable)
            m_position = message->GetData().GetVector3();
        return false;
    case MSG_SetRefSprite:
        m_refSprite = static_cast<dorvo::gfx::CSprite*>(message->GetPointer());
        return false;
    default:
        return false;
    }
}

void BaseMenu::PressButton(const std::string& name)
{
    // Other buttons in the pressed button's group are unchecked before the hook runs.
    if (dorvo::gfx::Gfx2DComp* comp = GetGfx2DComp())
        comp->UncheckOthersInGroup(name, true);
    OnButtonPressed(name);
}

void BaseMenu::ForceClose()
{
    ChangeState(STATE_Closed);
    CloseTransition(0.0f);
    // The flag is set like HandleClosing sets it, so OnClosed is still owed for this close.
    m_notifyClosed = true;
}

bool BaseMenu::HandleOpening(std::uint32_t event, const Message* message)
{
    if (event == EVENT_Enter)
    {
        // The delayed message reaches HandleGlobal, which makes the actual switch to Open. Button
        // presses keep working during the transition.
        ChangeStateDelayed(m_openTime, STATE_Open, MSG_SCOPE_SUBSTATE);
        OpenTransition(m_openTime);
        return true;
    }
    if (event != EVENT_Message)
        return false;
    switch (message->GetName())
    {
    case MSG_ButtonPressed:
        PressButton(message->GetString());
        return true;
    case MSG_MouseUp:
        if (m_closeOnMouseUp)
            ChangeState(STATE_Closing);
        return false;
    case MSG_CloseMenu:
        // No open message is handled in Opening or Closing, so a menu cannot be reopened before it
        // reaches Closed.
        ChangeState(STATE_Closing);
        return false;
    case MSG_CloseMenuForced:
        ForceClose();
        return false;
    default:
        return false;
    }
}

bool BaseMenu::HandleOpen(std::uint32_t event, const Message* message)
{
    if (event == EVENT_Enter)
    {
        OnOpened();
        return true;
    }
    if (event == EVENT_Update)
    {
        UpdateOpen();
        return true;
    }
    if (event != EVENT_Message)
        return false;
    switch (message->GetName())
    {
    case MSG_ButtonPressed:
        PressButton(message->GetString());
        return true;
    case MSG_MouseHeldOver:
        OnHeldOver(message->GetString());
        return true;
    case MSG_MouseMovedOff:
        OnMovedOff(message->GetString());
        return true;
    case MSG_TextSubmitted:
    {
        // Only edit boxes submit text; a name that is none is ignored.
        const std::string name = message->GetString();
        dorvo::gfx::Gfx2DComp* comp = GetGfx2DComp();
        auto* box = comp ? dynamic_cast<dorvo::gfx::EditBox*>(comp->GetButton(name)) : nullptr;
        if (box)
        {
            const std::string text = box->GetText();
            OnTextSubmitted(name, text);
        }
        return false;
    }
    case MSG_MouseUp:
        if (m_closeOnMouseUp)
            ChangeState(STATE_Closing);
        return false;
    case MSG_CloseMenu:
    // A toggle closes an open menu and opens a closed one; while opening or closing it is ignored.
    case MSG_ToggleMenu:
        ChangeState(STATE_Closing);
        return false;
    case MSG_CloseMenuForced:
        ForceClose();
        return false;
    default:
        return false;
    }
}

bool BaseMenu::HandleClosing(std::uint32_t event, const Message* message)
{
    if (event == EVENT_Enter)
    {
        // For example, with m_closeTime 0.3 the menu reaches Closed 0.3 s later through
        // MSG_CHANGE_STATE_DELAYED.
        ChangeStateDelayed(m_closeTime, STATE_Closed, MSG_SCOPE_SUBSTATE);
        CloseTransition(m_closeTime);
        m_notifyClosed = true;
        return true;
    }
    if (event != EVENT_Message)
        return false;
    switch (message->GetName())
    {
    case MSG_ButtonPressed:
        PressButton(message->GetString());
        return true;
    case MSG_CloseMenuForced:
        ForceClose();
        return false;
    default:
        return false;
    }
}

// Global messages are handled in any state, which is why delayed state changes are always applied.
bool BaseMenu::HandleGlobal(std::uint32_t event, const Message* message)
{
    if (event != EVENT_Message)
        return false;
    switch (message->GetName())
    {
    case MSG_CHANGE_STATE_DELAYED:
        ChangeState(message->GetInt());
        return true;
    case MSG_CHANGE_SUBSTATE_DELAYED:
        ChangeSubstate(message->GetInt());
        return true;
    case MSG_ResetMenu:
        Reset();
        return false;
    case MSG_SetCustomData:
        // The data is stored as it came; derived menus read m_customData later.
        m_customData = message->GetData();
        return false;
    case MSG_SendTextMessage:
        OnTextMessage(message->GetString());
        return false;
    case MSG_ButtonUnPressed:
        OnButtonUnPressed(message->GetString());
        return false;
    default:
        return false;
    }
}
} // namespace QUORB
