/*
 * Turns presses on the village's small picture into scrolling, and draws markers and the camera's
 * outline over that picture. Draw collects the markers afresh from the level and notes whether a
 * red cross was among them; Update uses that note to run the cross's clock, so the animation
 * depends on an earlier Draw. The traffic wrapper is separate and draws a borrowed show at its own
 * centre.
 */
#include "game/screens/MiniMapCtrl.h"

#include <cmath>
#include <memory>

#include "engine/controls/ControlsManager.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/controls/DrawContext.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/MiniMapTable.h"
#include "game/world/level/TrafficShow.h"

namespace {

// A sixteenth, rounded half up.
int32_t MiniMapEdge(double mapPixels) noexcept
{
    // 100 gives 6.25 and becomes 6, 104 gives 6.5 and becomes 7; floor keeps the same rule for
    // negative positions, so -8 becomes 0.
    return static_cast<int32_t>(std::floor(mapPixels / CMiniMapCtrl::kScale + 0.5));
}

// Infinity and NaN become 0, and the limit of a billion either way keeps the cast within int32_t.
int32_t RoundedCamera(float value) noexcept
{
    const double rounded = std::floor(static_cast<double>(value) + 0.5);
    return std::isfinite(rounded) ? static_cast<int32_t>(std::fmax(std::fmin(rounded, 1e9), -1e9)) : 0;
}

// Null without a level or its data; Update then skips the layer animations.
Ostrel::Graphics::PlaceFile::CPlaceFile* HelperPlaceFile(const CKXLevel* level)
{
    KXData::CKXData* data = level != nullptr ? level->GetData() : nullptr;
    return data != nullptr ? data->GetPlaceFileManager()->GetPlaceFile(CMiniMapPainter::kHelperFile) : nullptr;
}

} // namespace

bool CMiniMapCtrl::OnLButtonDown(int32_t x, int32_t y, int32_t /*flags*/, int32_t /*hit*/)
{
    if (CKXLevel* level = GetLevel()) {
        // Control pixels times 16 are map pixels: a press at (10, 5) scrolls to (160, 80).
        level->ScrollMapTo(x * kScale, y * kScale, 1);
    }
    return true;
}

bool CMiniMapCtrl::OnMouseMove(int32_t x, int32_t y, int32_t flags, int32_t hit)
{
    if ((flags & Ostrel::Controls::MouseFlagLeft) != 0) {
        OnLButtonDown(x, y, flags, hit);
    }
    return true;
}

void CMiniMapCtrl::Update(float dt)
{
    Ostrel::Graphics::PlaceFile::CPlaceFile* helper = HelperPlaceFile(GetLevel());
    // The cross's clock advances even when the helper file is absent; the pests' layer follows the
    // manager's time instead and needs no marker to be present.
    if (m_redCrossShown) {
        m_redCrossTime += dt;
        if (helper != nullptr) {
            helper->Animate(CMiniMapPainter::kRedCrossLayer, static_cast<double>(m_redCrossTime));
        }
    }
    const Ostrel::Controls::CControlsManager* manager = GetManager();
    if (helper != nullptr && manager != nullptr) {
        helper->Animate(CMiniMapPainter::kInvadersLayer, static_cast<double>(manager->GetCurrentTime()));
    }
}

CMiniMapCtrl::SViewRect CMiniMapCtrl::GetViewRect(float cameraX, float cameraY, int32_t screenWidth,
                                                  int32_t screenHeight) noexcept
{
    // Edges are rounded one by one after adding the size. Camera (100, 200) on a 1024 by 768
    // screen gives left 6, top 13, right 70 and bottom 757 / 16, which rounds to 47.
    const double cx = RoundedCamera(cameraX);
    const double cy = RoundedCamera(cameraY);
    return {MiniMapEdge(cx), MiniMapEdge(cy), MiniMapEdge(cx + screenWidth),
            MiniMapEdge(cy + screenHeight - kPanelsHeight)};
}

void CMiniMapCtrl::Draw(Ostrel::Controls::CDrawContext& context)
{
    CMenuImage::Draw(context);
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return;
    }
    CMiniMapPainter painter(level->GetMiniMapTable(), &context);
    level->CollectMiniMapMarkers(painter);
    painter.DrawAll();
    // The clock returns to zero when the last cross disappears, so the next one starts its
    // animation from the beginning.
    if (painter.IsRedCrossFound() != m_redCrossShown) {
        m_redCrossShown = painter.IsRedCrossFound();
        if (!m_redCrossShown) {
            m_redCrossTime = 0.0f;
        }
    }
    const SViewRect view = GetViewRect(level->GetCameraPositionX(), level->GetCameraPositionY(),
                                       level->GetScreenWidth(), level->GetScreenHeight());
    // The line batch keeps no control origin of its own. Lines through the pixels' centres come out
    // the same on every back end.
    Ostrel::Graphics::CPrimitiveBatch& lines = context.GetPrimitiveBatch();
    lines.SetOffset(static_cast<float>(context.originX) + 0.5f, static_cast<float>(context.originY) + 0.5f, 0.0f);
    lines.AddRectOutline(static_cast<float>(view.left), static_cast<float>(view.top), static_cast<float>(view.right),
                         static_cast<float>(view.bottom));
    lines.Flush();
    // The batch belongs to the context and is used by others, so the offset must not outlive this
    // outline.
    lines.SetOffset(0.0f, 0.0f, 0.0f);
}

void CMenuTrafficWrapper::Draw(Ostrel::Controls::CDrawContext& /*context*/)
{
    if (m_show == nullptr) {
        return;
    }
    const Ostrel::Controls::CRect rect = GetScreenRect();
    // The anchor is set at each draw, so the show follows the control when it moves.
    m_show->SetAnchor((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    m_show->DrawItems();
}

void RegisterMiniMapCtrlClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CMiniMapCtrl>("CMiniMapCtrl");
    RegisterBase<CMiniMapCtrl, Ostrel::Controls::CImage>();
    RegisterBase<CMiniMapCtrl, Ostrel::Controls::CBaseControl>();
    AddDefaultConstructor<CMiniMapCtrl>();
}

void RegisterMenuTrafficWrapperClass()
{
    using namespace Ostrel::Reflection;
    CTypeInfo** type = InitClass<CMenuTrafficWrapper>("CMenuTrafficWrapper");
    (*type)->AddAttribute(std::make_unique<Ostrel::Controls::CDefaultStyleAttribute>(CMenuTrafficWrapper::DEFAULT_STYLE));
    RegisterBase<CMenuTrafficWrapper, Ostrel::Controls::CBaseControl>();
    AddDefaultConstructor<CMenuTrafficWrapper>();
}
