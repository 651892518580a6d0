// One frame of 100 units' speech balloons (half a line of text, half a product icon), each held by
// its own balloon display: the display's update and the framed balloon drawn at the unit's head into
// the recording back end, against the same nine-part quads, tails, glyphs and icons pushed straight
// into a sprite batch and a text tool (the floor). Allocations and text measurings are counted per
// frame; texts that stay are measured once, so the frame measures none.
//
// The frames and icons come from the demo data set (OSTREL_DEMO_DIR, by default build/bench/demo:
// make it with `ninja -C build/bench demo_data_set`); the text is drawn in a square test font.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/CountingAllocator.h"
#include "engine/controls/BaseControl.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/graphics/TextTool.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/SprFileManager.h"
#include "engine/sprite/Sprite.h"
#include "game/menu/FontRegistry.h"
#include "game/menu/NinePartSprite.h"
#include "game/world/units/Balloons.h"
#include "tests/engine/controls/ControlsTestSupport.h"

namespace {

constexpr int kUnits = 100;
constexpr float kStep = 1.0f / 60.0f;

struct SBalloons {
    SBalloons()
    {
        if (Ostrel::CLog* log = Ostrel::CLog::GetInstance()) {
            log->SetLevel(-1);
        }
        OstrelBench::PrepareRecordingScreen(graphics);
        if (!OstrelBench::MountDemoData()) {
            return;
        }
        sprites = new Ostrel::Graphics::CSprFileLocalManager(graphics);
        controls = sprites->LoadSprFileNow("spr/controls.spr");
        icons = sprites->LoadSprFileNow("spr/product_icons.spr");
        frame = controls != nullptr ? controls->GetSprite("scaled_unit_wish_dlg", false) : nullptr;
        icon = icons != nullptr ? icons->GetSprite("WISH_TO_EAT", false) : nullptr;
        if (frame == nullptr || icon == nullptr) {
            return;
        }
        KXMenu::GetFontCache()["small_font"] =
            ControlsTest::MakeSquareFont(graphics, u"abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ!'", 6, 12);
        for (int index = 0; index < kUnits; ++index) {
            Ostrel::ref_ptr<KXBaloon::CBaseBaloon> balloon;
            if (index % 2 == 0) {
                balloon = new KXBaloon::CTextBaloon();
                balloon->SetText(index % 4 == 0 ? "I can't work now!" : "Hungry");
            } else {
                balloon = new KXBaloon::CSpriteBaloon(nullptr, icon, false);
            }
            balloon->SetWishFrame();
            balloon->SetFrameSprite(frame);
            displays.emplace_back(new CKXUnitBaloon());
            displays.back()->ShowBaloon(balloon.get());
            // Past the pop-in: the balloons hold.
            displays.back()->Update(0.0f);
            displays.back()->Update(1.0f);
            balloons.push_back(balloon);
        }
    }
    ~SBalloons()
    {
        displays.clear();
        balloons.clear();
        KXMenu::ClearFontCache();
    }
    SBalloons(const SBalloons&) = delete;
    SBalloons& operator=(const SBalloons&) = delete;

    bool Ready() const { return frame != nullptr && icon != nullptr; }

    static int32_t HeadX(int index) { return 60 + (index % 10) * 95; }
    static int32_t HeadY(int index) { return 90 + (index / 10) * 66; }

    Ostrel::Graphics::CRecordingGraphics graphics;
    Ostrel::ref_ptr<Ostrel::Graphics::CSprFileLocalManager> sprites;
    Ostrel::ref_ptr<Ostrel::Graphics::SprFile::CSprFile> controls;
    Ostrel::ref_ptr<Ostrel::Graphics::SprFile::CSprFile> icons;
    Ostrel::Graphics::CSprite* frame = nullptr;
    Ostrel::Graphics::CSprite* icon = nullptr;
    std::vector<std::unique_ptr<CKXUnitBaloon>> displays;
    std::vector<Ostrel::ref_ptr<KXBaloon::CBaseBaloon>> balloons;
};

void Report(benchmark::State& state, long long allocations, int64_t measurings)
{
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
    state.counters["measures/frame"] = static_cast<double>(measurings) / frames;
}

// What a unit's wishes do each frame: the display's update, then the shown balloon drawn up and to
// the right of the head.
void BM_BalloonsFrame(benchmark::State& state)
{
    SBalloons scene;
    if (!scene.Ready()) {
        state.SkipWithError("no demo data set: make it with `ninja -C build/bench demo_data_set`");
        return;
    }
    const auto frame = [&scene] {
        for (int index = 0; index < kUnits; ++index) {
            CKXUnitBaloon& display = *scene.displays[static_cast<size_t>(index)];
            display.Update(kStep);
            KXBaloon::CBaseBaloon* shown = display.GetCurrent();
            shown->SetPivot(-0.2f, 0.8f);
            shown->DrawAt(scene.graphics, SBalloons::HeadX(index), SBalloons::HeadY(index));
        }
    };
    frame();
    const long long allocations = OstrelBench::AllocationCount();
    const int64_t measurings = KXBaloon::CBaseBaloon::GetMeasureCount();
    for (auto _ : state) {
        frame();
    }
    Report(state, OstrelBench::AllocationCount() - allocations, KXBaloon::CBaseBaloon::GetMeasureCount() - measurings);
}
BENCHMARK(BM_BalloonsFrame)->Unit(benchmark::kMicrosecond);

// The floor: each balloon's placement worked out once, then its nine parts, its tail and its text or
// icon pushed straight into a batch and a text tool every frame.
void BM_BalloonsFloor(benchmark::State& state)
{
    SBalloons scene;
    if (!scene.Ready()) {
        state.SkipWithError("no demo data set: make it with `ninja -C build/bench demo_data_set`");
        return;
    }
    struct SItem {
        KXBaloon::CBaseBaloon::SPlacement placement;
        KXBaloon::CBaseBaloon* balloon;
        bool text;
    };
    std::vector<SItem> items;
    for (int index = 0; index < kUnits; ++index) {
        KXBaloon::CBaseBaloon* balloon = scene.balloons[static_cast<size_t>(index)].get();
        balloon->appear = 1.0f;
        balloon->SetPivot(-0.2f, 0.8f);
        items.push_back({balloon->Place(SBalloons::HeadX(index), SBalloons::HeadY(index)), balloon, index % 2 == 0});
    }
    Ostrel::Graphics::CFont* font = FindFont("small_font").get();
    const Ostrel::CColor white(0xFFFFFFFFu);
    const auto frame = [&] {
        Ostrel::Graphics::CSpriteBatch batch(scene.graphics, false);
        for (const SItem& item : items) {
            const KXBaloon::CBaseBaloon::SPlacement& p = item.placement;
            DrawScaled9PartsSprite(batch, *scene.frame, p.left, p.top, p.right, p.bottom, false, white);
            scene.frame->SetFrameIndex(p.tailFrame);
            batch.AddSprite(scene.frame, p.tailX, p.tailY, 1.0f, 1.0f, white);
            if (item.text) {
                batch.Flush(false);
                Ostrel::Graphics::CTextTool tool(scene.graphics);
                tool.SetFont(font);
                Ostrel::Controls::CBaseControl::DrawString(
                    item.balloon->GetText(), tool, static_cast<float>(p.contentLeft), static_cast<float>(p.contentTop),
                    static_cast<float>(item.balloon->GetTextWidth()), static_cast<float>(item.balloon->GetTextHeight()),
                    0xFF000000u, KXBaloon::CBaseBaloon::kTextFlags);
            } else {
                batch.AddSprite(scene.icon, p.contentLeft, p.contentTop, 1.0f, 1.0f, white);
                batch.Flush(false);
            }
        }
    };
    frame();
    const long long allocations = OstrelBench::AllocationCount();
    const int64_t measurings = KXBaloon::CBaseBaloon::GetMeasureCount();
    for (auto _ : state) {
        frame();
    }
    Report(state, OstrelBench::AllocationCount() - allocations, KXBaloon::CBaseBaloon::GetMeasureCount() - measurings);
}
BENCHMARK(BM_BalloonsFloor)->Unit(benchmark::kMicrosecond);

} // namespace
