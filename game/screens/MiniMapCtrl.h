#pragma once

#include <cstdint>

#include "game/menu/GameScreenControls.h"
#include "game/menu/MenuImage.h"

class CKXShowTrafficBase;

// The village at a sixteenth of its size in the bottom panel: the layout's map picture, the level's
// icons, a dot for every villager (a red cross for a sick one in poor health), the pests and the
// outline of what the camera shows. A press, or a move with the left button held, sends the camera
// to that point of the map; the control takes no capture, so a drag scrolls only over the picture.
class CMiniMapCtrl : public CMenuImage, public KXMenu::CLevelReference {
public:
    static constexpr int32_t kScale = 16;
    // The top bar and the bottom panel, which the play area leaves out.
    static constexpr int32_t kPanelsHeight = 211;

    bool OnMouseEnter() override { return true; }
    bool OnMouseLeave() override { return true; }
    bool OnLButtonDown(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    bool OnLButtonUp(int32_t /*x*/, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/) override { return true; }
    bool OnMouseMove(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    // The markers' animations; the mini map never blinks.
    void Update(float dt) override;
    void Draw(Ostrel::Controls::CDrawContext& context) override;

    bool IsRedCrossShown() const noexcept { return m_redCrossShown; }
    float GetRedCrossTime() const noexcept { return m_redCrossTime; }

    // The view rectangle's edges in the control's pixels for the camera's top-left map point and
    // the screen's size: left, top, right, bottom.
    struct SViewRect {
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 0;
        int32_t bottom = 0;

        bool operator==(const SViewRect&) const = default;
    };
    static SViewRect GetViewRect(float cameraX, float cameraY, int32_t screenWidth, int32_t screenHeight) noexcept;

private:
    bool m_redCrossShown = false;
    float m_redCrossTime = 0.0f;
};

// Draws a show of gain signs at its own centre: the bottom panel's holds the level's collection
// show. The show is not owned; its owner clears it before the show goes.
class CMenuTrafficWrapper : public CKXBaseControl<Ostrel::Controls::CBaseControl> {
public:
    static constexpr uint32_t DEFAULT_STYLE = 0x38000000u;

    void Draw(Ostrel::Controls::CDrawContext& context) override;

    CKXShowTrafficBase* GetShow() const noexcept { return m_show; }
    void SetShow(CKXShowTrafficBase* show) noexcept { m_show = show; }

private:
    CKXShowTrafficBase* m_show = nullptr;
};

void RegisterMiniMapCtrlClass();
void RegisterMenuTrafficWrapperClass();
