/*
 * Plays the brand pictures in turn and then asks the engine for the main menu. Update turns key
 * and mouse presses into one skip flag and hands it with the step time to AdvanceEntries, which
 * moves each picture's time, fade and alpha; Render only reads the alphas. The timing reaches the
 * place file through ISplashLayout alone, so it does not depend on how pictures are stored or
 * drawn. Activate must come before Update and Render, since both throw without m_data.
 */
#include "game/app/BrandSplashPart.h"

#include "engine/app/Input.h"
#include "engine/foundation/Exception.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/place/PlaceViews.h"
#include "engine/scene/Scene.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/world/level/KXData.h"

namespace BrandSplash {

namespace {

// Sets only the direction. The fade level stays as it is, so a reversal goes on from the present
// level, and AdvanceEntries can call this in every step.
void StartFade(SplashEntry& entry, bool in)
{
    entry.fadeRunning = true;
    entry.fadingIn = in;
}

void MoveFade(SplashEntry& entry, float dt)
{
    if (!entry.fadeRunning) {
        return;
    }
    // A full fade takes fadeLength seconds: with a length of 1.0 and a dt of 0.25 the level moves
    // by 0.25 and is through after four steps. The length must not be zero.
    const float delta = dt / entry.fadeLength;
    if (entry.fadingIn) {
        entry.fade += delta;
        if (entry.fade >= 1.0f) {
            entry.fade = 1.0f;
            entry.fadeRunning = false;
        }
    } else {
        entry.fade -= delta;
        if (entry.fade <= 0.0f) {
            entry.fade = 0.0f;
            entry.fadeRunning = false;
        }
    }
}

} // namespace

bool IsSkipPressed(Ostrel::CInputManager& input)
{
    for (const Ostrel::SKeyTransition& transition : input.GetKeyboard().GetKeyTransitions()) {
        if (transition.down) {
            return true;
        }
    }
    const Ostrel::CMouseState& mouse = input.GetMouse();
    return mouse.WasPressed(0);
}

void NameEntries(CEntries& entries)
{
    static constexpr const char* kNames[ENTRY_COUNT] = {"splash_1", "splash_2", "maker_splash"};
    for (std::size_t index = 0; index < ENTRY_COUNT; ++index) {
        entries[index].name = kNames[index];
        entries[index].fadeLength = 1.0f;
    }
}

bool AdvanceEntries(CEntries& entries, float dt, bool skipped, ISplashLayout& layout)
{
    // The loop returns at the first picture that is not done, which leaves the later ones
    // untouched. A done picture lets the loop go on to the next one in the same step, and so its
    // fade-out overlaps the next fade-in.
    for (std::size_t index = 0; index < ENTRY_COUNT; ++index) {
        SplashEntry& entry = entries[index];
        const char* name = entry.name.c_str();
        if (!layout.HasLayer(name)) {
            // A picture without a layer counts as done, so the sequence goes on without it instead
            // of waiting for it.
            entry.done = true;
            continue;
        }
        float limit = DEFAULT_SHOW_TIME;
        if (entry.done || skipped) {
            // The shown time stands still on this branch. A skip at 0.3 s doesn't end the picture:
            // its fade drops for this one step and rises again in the next step without a skip. A
            // skip at 0.6 s ends it. The flag then reaches the next picture too, but that one has
            // shown for 0 s, so the same press doesn't end it as well.
            if (entry.shownTime > MIN_SKIP_TIME) {
                entry.done = true;
            }
            // The last picture stays while the engine's fade takes over.
            if (index + 1 < ENTRY_COUNT) {
                StartFade(entry, false);
            }
        } else {
            entry.shownTime += dt;
            StartFade(entry, true);
        }
        MoveFade(entry, dt);
        entry.alpha = entry.alphaAtFade0 + (entry.alphaAtFade1 - entry.alphaAtFade0) * entry.fade;
        if (const std::optional<double> length = layout.GetAnimationLength(name)) {
            // A four-second animation gives a limit of 4.0 - 1.0 = 3.0 s in place of the default
            // 2.5 s.
            limit = static_cast<float>(*length - ANIMATION_TAIL);
            layout.Animate(name, entry.shownTime);
        }
        if (entry.shownTime >= limit) {
            // The time no longer grows once the picture is done, so its animation holds one
            // position while the picture fades out.
            entry.shownTime = limit;
            entry.done = true;
        }
        if (!entry.done) {
            return false;
        }
    }
    return true;
}

} // namespace BrandSplash

namespace {

using Ostrel::Graphics::PlaceFile::CPlaceFile;

// The splash's pictures as layers and animations of its layout.
class CPlaceFileSplashLayout final : public ISplashLayout {
public:
    explicit CPlaceFileSplashLayout(CPlaceFile& file) noexcept : m_file(file) {}

    bool HasLayer(const char* name) const override { return m_file.FindLayer(name) != nullptr; }
    std::optional<double> GetAnimationLength(const char* name) const override
    {
        const Ostrel::ref_ptr<Ostrel::Scene::CScene> scene = m_file.GetScene();
        // No value makes AdvanceEntries use the default show time and leave the picture
        // unanimated.
        if (scene == nullptr || scene->FindSubScene(name) == nullptr) {
            return std::nullopt;
        }
        return Ostrel::Scene::CScene::GetSubSceneDuration(scene.get(), name);
    }
    void Animate(const char* name, double time) override { m_file.Animate(name, time); }

private:
    // Not owned: Update makes a new layout around the place file in every step.
    CPlaceFile& m_file;
};

} // namespace

CBrandSplashPart::CBrandSplashPart(CKXEngine* engine) : CKXPart(engine) {}

// Defined here because the header only declares CBrandSplashData, and deleting it through the
// unique_ptr needs the complete type.
CBrandSplashPart::~CBrandSplashPart() = default;

void CBrandSplashPart::Activate()
{
    m_data = std::make_unique<KXData::CBrandSplashData>(GetApplication());
    m_data->Load();
    CKXPart::Activate();
    GetEngine()->SetCursorMode(CURSOR_MODE_NONE);
    BrandSplash::NameEntries(m_entries);
}

bool CBrandSplashPart::Update(float step, float /*time*/)
{
    if (m_data == nullptr) {
        Ostrel::ThrowException("Couldn't find place file '%s'", PLACE_FILE);
    }
    CPlaceFile* file = m_data->GetPlaceFileManager()->GetPlaceFile(PLACE_FILE);
    const bool skipped = BrandSplash::IsSkipPressed(GetApplication()->GetInput());
    CPlaceFileSplashLayout layout(*file);
    if (BrandSplash::AdvanceEntries(m_entries, step, skipped, layout)) {
        // The entries stay done, so the request is repeated in every further Update of this part.
        GetEngine()->RequestStateWithFade(SCREEN_STATE_MAIN_MENU);
    }
    return true;
}

void CBrandSplashPart::Render()
{
    Ostrel::Graphics::CGraphics& graphics = GetApplication()->GetDataGraphics();
    graphics.SetClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    graphics.gClear(Ostrel::Graphics::ClearColor);
    if (m_data == nullptr) {
        Ostrel::ThrowException("Couldn't find place file '%s'", PLACE_FILE);
    }
    CPlaceFile* file = m_data->GetPlaceFileManager()->GetPlaceFile(PLACE_FILE);
    Ostrel::Graphics::CSpriteBatch batch(graphics, false);
    // The first picture zooms past the game area: the bars of a wider or taller window stay black.
    batch.SetClipRect(static_cast<float>(CanvasOffsetX), static_cast<float>(CanvasOffsetY), 1024.0f, 765.0f);
    batch.SetClip(true);
    // Drawn from last to first, so that during a cross-fade the earlier picture thins out on top
    // of the later one.
    for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry) {
        Ostrel::Graphics::PlaceFile::CPlaceLayer* layer = file->FindLayer(entry->name.c_str());
        if (layer != nullptr && entry->alpha > 0.0f) {
            // The layer's drawing leaves the batch flushed.
            layer->DrawToBatch(batch, static_cast<float>(CanvasOffsetX), static_cast<float>(CanvasOffsetY),
                               entry->alpha);
        }
    }
}

void CBrandSplashPart::Deactivate()
{
    // From here until the next Activate, Update and Render throw.
    m_data.reset();
}

Ostrel::ref_ptr<CKXPart> MakeBrandSplashPart(CKXEngine* engine)
{
    return Ostrel::ref_ptr<CKXPart>(new CBrandSplashPart(engine));
}
