#pragma once

#include <memory>
#include <vector>

#include "engine/foundation/ObjectManager.h"
#include "engine/foundation/RefCounted.h"
#include "game/app/KXPart.h"

namespace KXData {
class CDataLoadingPart;
}

namespace Ostrel::Controls {
class CBaseControl;
}

// The loading screen: a progress bar, a tip and a black veil over them, drawn by the
// application's loading loop. The engine never updates or draws it as a part.
class CPartLoading final : public CKXPart {
public:
    static constexpr const char* PLACE_FILE = "place/loading.place";
    static constexpr const char* DIALOG_LAYER = "LoadingDlg";
    static constexpr int PROGRESS_ID = 1001;
    static constexpr int TIP_TEXT_ID = 1002;
    static constexpr int BACKDROP_ID = 1010;
    static constexpr int MAX_TIPS = 50;
    // Seconds of loading between two tips.
    static constexpr float TIP_PERIOD = 30.0f;

    explicit CPartLoading(CKXEngine* engine);
    ~CPartLoading() override;

    // Loads the screen's own set at once and builds its dialog hidden; counts the tips.
    void Activate() override;
    // Advances the tip timer.
    bool Update(float step, float time) override;
    void Deactivate() override;
    // The backdrop covers the whole window.
    void OnResize(int width, int height) override;

    // The store's tip counter advances; its tip shows.
    void ShowNextTip();
    void OnLoadingBegin() { ShowNextTip(); }
    // The bar at the clamped fraction, the dialog alone, then the black veil.
    void DrawProgress(float fraction);

    float GetFadeAlpha() const noexcept { return m_fadeAlpha; }
    void SetFadeAlpha(float alpha) noexcept { m_fadeAlpha = alpha; }
    int GetTipCount() const noexcept { return m_tipCount; }
    float GetTipTimer() const noexcept { return m_tipTimer; }
    Ostrel::Controls::CBaseControl* GetDialog() const noexcept { return m_dialog.get(); }

    // The tip shown for a stored counter, and the counter after it, both in unsigned arithmetic:
    // a counter from the file may be negative or the largest int.
    static int TipIndexOf(int counter, int tipCount) noexcept;
    static int NextTipCounter(int counter) noexcept;

private:
    std::unique_ptr<KXData::CDataLoadingPart> m_data;
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> m_dialog;
    int m_tipCount = 1;
    float m_tipTimer = 0.0f;
    float m_fadeAlpha = 0.0f;
};

// Fades the loading screen in or out, one item per frame of 33 ms.
class CLoadingFader final : public Ostrel::IDelayedLoader {
public:
    static constexpr int ITEMS_PER_SECOND = 30;
    static constexpr int ITEM_MILLISECONDS = 33;
    // Seconds of the engine's faders in front of and behind every loading loop.
    static constexpr float DURATION = 0.5f;

    CLoadingFader(CPartLoading* part, float duration, bool fadingIn) noexcept
        : m_part(part), m_duration(duration), m_fadingIn(fadingIn)
    {
    }

    void Prepare() override {}
    void Finish() override;
    int GetCount() override;
    void LoadItem(int index) override;

    // The alpha of item `index` of `count`; with fewer than two items, the end alpha.
    static float AlphaOf(int index, int count, bool fadingIn) noexcept;
    // The end alpha: clear after fading in, black after fading out.
    static float EndAlpha(bool fadingIn) noexcept { return fadingIn ? 0.0f : 1.0f; }

private:
    CPartLoading* m_part;
    float m_duration;
    bool m_fadingIn;
};
