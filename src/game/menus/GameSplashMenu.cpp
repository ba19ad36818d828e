/*
 * Builds a splash as a black, screen-sized button with a logo child and runs its timeline.
 * OpenTransition fades the logo in and posts a delayed close to itself, and CloseTransition fades
 * it out. A click on the background forces the close instead. OnClosed ends the start-up chain. It
 * brings back the cursor, sets the default skin and reports unreadable settings. It then loads the
 * last used profile and opens the main and help menus, or opens the profile creation for a first
 * start, and starts the music.
 */
#include "game/menus/GameSplashMenu.h"

#include "common/ConsoleInterface.h"
#include "common/FunctionFlags.h"
#include "common/InterpolationMgr.h"
#include "engine/CDorvoApp.h"
#include "engine/CDorvoGame.h"
#include "engine/SoundSystem.h"
#include "engine/gfx/core/CGFXCore.h"
#include "engine/gfx/gui/CButton.h"
#include "engine/gfx/gui/CCursor.h"
#include "engine/gfx/gui/Gfx2DComp.h"
#include "engine/gfx/sprites/CSprite.h"
#include "game/app/CQUORB.h"
#include "game/app/MenuSend.h"
#include "game/menus/MenuCallbacks.h"
#include "game/menus/MenuHitTests.h"
#include "game/menus/MenuHud.h"
#include "statemachine/Message.h"

#include <algorithm>
#include <memory>

namespace QUORB
{
const char* const GameSplashMenu::kMusic = "QUORBSound/Music/PuzzleMusic";
const char* const GameSplashMenu::kSettingsKeptText = "Settings file unreadable: it is kept as it is.";

namespace
{
const char* const kBackground = "Background";
const char* const kLogo = "Logo";
constexpr int kLogoSize = 512; // pixels, one square frame
constexpr int kLogoFrameMs = 50;
} // namespace

GameSplashMenu::GameSplashMenu(StateMachineComponent* owner) : StaticMenu(owner)
{
    m_openTime = kOpenSeconds;
    m_closeTime = kCloseSeconds;
}

void GameSplashMenu::Init()
{
    // The title's top edge sits 150 pixels above the middle of the screen.
    BuildUnits("hud/QUORBTitle.png", 150);
}

void GameSplashMenu::BuildUnits(const std::string& image, int rise)
{
    dorvo::gfx::Gfx2DComp* comp = GetGfx2DComp();
    if (!comp)
        return;
    comp->SetCompDepth(-1);
    const int width = static_cast<int>(dorvo::gfx::GetScreenWidth());
    const int height = static_cast<int>(dorvo::gfx::GetScreenHeight());

    // The white block's 32 x 32 frame scaled by a thirtieth of the screen reaches a little past
    // the right and bottom edges.
    std::unique_ptr<dorvo::gfx::CButton> background = g_menuHud.CreateWhiteBlockButton(kBackground);
    background->SetColor(0.0f, 0.0f, 0.0f);
    // Example: on 1920 x 1080 the scale is 64 by 36, so the 32-pixel frame covers 2048 x 1152.
    background->SetScale(static_cast<float>(width) / 30.0f, static_cast<float>(height) / 30.0f, 1.0f);
    background->SetPosition(0, 0);
    // The hit rectangle is the whole screen, so any click reaches OnButtonPressed as "Background".
    background->SetPointInsideFunct(new RectPointInsideFunct(background.get(), width, height));
    background->SetButtonPressedFunct(new SMButtonPressedFunct(GetComponent(), kBackground));
    // Without a background no logo is built; FadeLogo then finds no logo and does nothing.
    if (!AddUnit(std::move(background)))
        return;

    auto logo = std::make_unique<dorvo::gfx::CSprite>(image);
    logo->SetName(kLogo);
    const int pivot[2] = {0, 0};
    logo->AddGridAnimation("Base", kLogoSize, kLogoSize, 1, 0, 0, kLogoFrameMs, pivot, false);
    logo->SetAlpha(0.0f, false);
    // Example: 1920 x 1080 with rise 150 puts the logo's top-left corner at (704, 390).
    logo->SetPosition(width / 2 - kLogoSize / 2, height / 2 - rise);
    AddUnit(std::move(logo), kBackground);
}

void GameSplashMenu::FadeLogo(float from, float to, float duration)
{
    dorvo::gfx::Gfx2DComp* comp = GetGfx2DComp();
    dorvo::gfx::CSprite* logo = comp ? comp->GetSprite(kLogo) : nullptr;
    if (!logo)
        return;
    logo->SetInterpolation(dorvo::gfx::CSprite::IP_Alpha, common::CInterpolationMgr::Instance().AddFloat(
                                                              from, to, duration, common::INTERP_REMOVE));
}

void GameSplashMenu::OnButtonPressed(const std::string& name)
{
    // The forced close runs OnClosed on its way into the closed state; calling it here as well
    // would end the chain twice (the profile loaded twice, the music started twice).
    if (name == kBackground)
        SendMsgToSelf(MSG_CloseMenuForced, MSG_SCOPE_SUBSTATE, 0);
}

void GameSplashMenu::OpenTransition(float duration)
{
    FadeLogo(0.0f, 1.0f, duration);
    // Example for the title: the close arrives 0.2 + 1.0 = 1.2 s after the open starts, and
    // CloseTransition then runs the 3 s fade-out.
    SendDelayedMsgToSelf(duration + kShowSeconds, MSG_CloseMenu, MSG_SCOPE_NONE, 0);
}

void GameSplashMenu::CloseTransition(float duration)
{
    FadeLogo(1.0f, 0.0f, duration);
}

void GameSplashMenu::OnClosed()
{
    dorvo::CDorvoGame* engineGame = g_pApp ? g_pApp->GetGame() : nullptr;
    if (dorvo::gfx::CCursor* cursor = engineGame ? engineGame->GetCursor() : nullptr)
        cursor->SetActive(true);
    common::ConsoleInterface::Instance().WriteToConsole("setgameskin DefaultSkin", common::FF_Execute, false);

    CQUORB* game = CQUORB::Get();
    // The player's settings are not what the game shows, and his changes will not be kept: told
    // before anything else the game says.
    if (game && game->GetSettings().unreadable)
        SendTextToMenu(MenuTable::kMessageWindowMenu, MSG_SendTextMessage, kSettingsKeptText);
    // Without a game the name is empty and the list is the empty local, so the search fails and
    // the profile creation opens.
    const std::string lastUsed = game ? game->GetSettings().LastUsedProfile : std::string();
    const std::vector<std::string> noFiles;
    const std::vector<std::string>& files = game ? game->GetProfileFiles() : noFiles;
    // An exact, case-sensitive match against the listed profile file names.
    const auto found = std::find(files.begin(), files.end(), lastUsed);
    if (game && found != files.end())
    {
        game->LoadProfile(*found);
        SendToMenu(MenuTable::kMainMenu, MSG_OpenMenu);
        SendToMenu(MenuTable::kHelpMenu, MSG_OpenMenu);
    }
    else
    {
        // Custom data 1 is sent before the open, marking a first start for the create-profile
        // menu.
        SendIntToMenu(MenuTable::kCreateProfileMenu, MSG_SetCustomData, 1);
        SendToMenu(MenuTable::kCreateProfileMenu, MSG_OpenMenu);
    }
    // Played whichever branch ran, with or without a game.
    dorvo::SoundSystem::Instance().PlayEvent(kMusic, nullptr, nullptr);
}
} // namespace QUORB
