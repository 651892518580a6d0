#pragma once

#include <cstdint>
#include <span>

#include "engine/reflection/StartupRegistration.h"
#include "game/menu/GameScreenControls.h"
#include "game/menu/MenuDialog.h"

// The bases of the dialogs that stand over the running level (the top bar, the bottom panel and
// the dialogs over the map): a press on one takes the mouse until its release, so that no click
// falls through to the map.
// The game desktop hands each the running level when it builds it (the level outlives them).
class CKXGameBaseDlg : public CMenuDialog, public KXMenu::CLevelReference {
public:

    // A press takes the capture; a release ends it when this dialog holds it. All are handled.
    bool OnLButtonDown(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    bool OnRButtonDown(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    bool OnLButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    bool OnRButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit) override;

private:
    bool TakeCapture();
    bool EndCapture();
};

// An in-game dialog over the map.
class CKXGameLevelDlg : public CKXGameBaseDlg {};

// The top bar: the dialog, then over it the level's screen money and tech-point signs.
class CKXGameTopDlg : public CKXGameBaseDlg {
public:
    // The counters: tech points and money.
    static constexpr int32_t ID_TECHPOINTS_COUNTER = 3010;
    static constexpr int32_t ID_MONEY_COUNTER = 3011;

    void Draw(Ostrel::Controls::CDrawContext& context) override;
};

namespace KXScreens {

// The screens' classes that layouts create by name.
std::span<const Ostrel::Reflection::SStartupRegistration> GetScreensTypeRegistrations();

} // namespace KXScreens
