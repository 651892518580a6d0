// The level's flying icons: sprites that fly in screen coordinates from a map point to the down
// panel, kept, updated and drawn in the level's list of flyers.

#include <memory>

#include "engine/foundation/Log.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelScreen.h"
#include "game/world/objects/FlyObjects.h"

namespace {

// The down panel's control the icons fly to.
constexpr int32_t kIconTargetControl = 3027;
constexpr float kIconFlightSeconds = 2.5f;
// Where the icon's path is bent to, as shares of the way from the start to the target: a little
// across and most of the way down, so that the icon first drops and then swings over.
constexpr float kIconBendAcross = 0.25f;
constexpr float kIconBendDown = 0.75f;

} // namespace

CFlySpriteObj* CKXLevel::CreateFlySprite()
{
    auto sprite = std::make_unique<CFlySpriteObj>(this);
    sprite->SetSpline(FlightPaths::Find(*this, FlightPaths::kIconPath));
    CFlySpriteObj* created = sprite.get();
    AddFlyer(std::move(sprite));
    return created;
}

CFlySpriteObj* CKXLevel::LaunchFlyingIcon(float x, float y)
{
    CFlySpriteObj* sprite = CreateFlySprite();
    const Ostrel::Geometry::CVector2 start{x - static_cast<float>(GetCameraX()),
                                           y + static_cast<float>(kTopBarHeight) - static_cast<float>(GetCameraY())};
    ILevelScreen::SRect rect;
    Ostrel::Geometry::CVector2 target;
    if (m_screen != nullptr && m_screen->GetDownPanelRect(kIconTargetControl, rect)) {
        target = {static_cast<float>((int64_t{rect.left} + rect.right) / 2),
                  static_cast<float>((int64_t{rect.top} + rect.bottom) / 2)};
    } else {
        Ostrel::LogError("WARNING: LaunchFlyingIcon: the down panel has no control %d; the icon flies to the "
                         "panel's middle",
                         kIconTargetControl);
        target = {static_cast<float>(GetScreenWidth()) * 0.5f,
                  static_cast<float>(GetScreenHeight()) - static_cast<float>(kBottomPanelHeight) * 0.5f};
    }
    sprite->Launch(kIconFlightSeconds, start, target);
    sprite->SetControl({start.x + kIconBendAcross * (target.x - start.x), start.y + kIconBendDown * (target.y - start.y)});
    return sprite;
}
