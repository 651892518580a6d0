// The program's own new game on the demo data set, headless: the dust of a villager
// dropped with SDL events leaves the level once its particles have died, and a circle on the water
// draws its ring without the square it is drawn on (the frame read back at the quads' corners).
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/d3d8/GraphicsD3D8.h"
#include "engine/particles/GlintEmitter.h"
#include "engine/particles/GlintFile.h"
#include "game/app/GamePart.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/objects/GlintObject.h"
#include "game/world/units/KXUnit.h"
#include "platform/d3d8/D3D8Testing.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/ScriptedClockProbe.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

using OstrelTest::PushMouse;

// The level's effect objects (the level gives them ids 6000 to 6498) that show the emitter.
std::vector<std::pair<int32_t, uint32_t>> EffectObjectsOf(CKXLevel& level, const char* emitter)
{
    // The result pairs each object id with the effect handle the object held at this moment.
    // Callers need both, since an id alone does not tell whether the object still shows the same
    // effect later. An empty result means that no object shows the emitter.
    std::vector<std::pair<int32_t, uint32_t>> found;
    for (int32_t id = 6000; id <= 6498; ++id) {
        // An id with no object, or with an object of another class, gives null from the cast and
        // is skipped on the next lines, so gaps in the id range do no harm.
        const auto* object = dynamic_cast<const KXObjects::CKXGlintObject*>(level.FindObjectByID(id));
        const CKXGameGlintManager::CEffect* effect =
            object != nullptr ? level.GetGlintManager().FindEffect(object->GetEffect()) : nullptr;
        // An object may still name an effect that the manager no longer has. Such an object is
        // left out, so the list covers live effects and not leftover objects.
        if (effect != nullptr && effect->emitterName.View() == emitter) {
            found.emplace_back(id, object->GetEffect());
        }
    }
    return found;
}

// Once the game runs, the first villager is pressed, dragged and dropped as a player does; its dust
// is then watched until it has left the effect manager and the level.
class CDropDustProbe final : public ScreenTest::CStepClockProbe {
private:
    // Seconds of game time, counted from the frame on which the dust was found. Past it the probe
    // writes a line the test does not expect and finishes, so dust that stays fails the test
    // instead of keeping it running.
    static constexpr float kGiveUpAfter = 20.0f;

    void Step(CKXLevel& level) override
    {
        CKXGameGlintManager& effects = level.GetGlintManager();
        auto* unit = dynamic_cast<CKXUnit*>(level.FindObjectByID(5001));
        if (unit == nullptr) {
            report << "no villager\n";
            Finish();
            return;
        }
        // The mouse script is spread over frames, so the game gets to run between one event and
        // the next. The frames in between fall to the default case and leave at the check below
        // the switch.
        switch (m_frame) {
        case 0: {
            ScreenTest::HoldDecisionMaker(level);
            // The villagers' own code makes them pickable; until it lands the test does.
            unit->SetVisible(true);
            unit->SetHoverAble(true);
            unit->SetSelectable(true);
            unit->SetDraggable(true);
            // The press aims at the middle of the unit's bounds, turned from map to screen
            // coordinates because SDL mouse events carry screen positions. The point is kept, as
            // the later events are placed relative to it.
            const KXObjects::SObjectRect bounds = unit->GetBounds();
            const Ostrel::Geometry::CPoint point =
                level.MapToScreen((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
            m_x = point.x;
            m_y = point.y;
            PushMouse(SDL_MOUSEMOTION, m_x, m_y);
            return;
        }
        case 3:
            PushMouse(SDL_MOUSEBUTTONDOWN, m_x, m_y);
            return;
        case 6:
            // The drag ends 80 pixels to the right and 10 down from the press. The release on
            // frame 10 uses the same point, so the button goes up where the pointer already is.
            PushMouse(SDL_MOUSEMOTION, m_x + 80, m_y + 10);
            return;
        case 10:
            // Both counts are taken before the release is pushed, so they cannot include the dust
            // of this drop. Frame 14 compares against them: with 3 effects here, 4 are expected
            // there.
            m_effectsBefore = effects.GetEffectCount();
            m_dustBefore = EffectObjectsOf(level, "DropDust").size();
            PushMouse(SDL_MOUSEBUTTONUP, m_x + 80, m_y + 10);
            return;
        case 14: {
            const auto dust = EffectObjectsOf(level, "DropDust");
            report << "dust started " << (m_dustBefore == 0 && dust.size() == 1) << " effects one more "
                   << (effects.GetEffectCount() == m_effectsBefore + 1) << "\n";
            // Without exactly one dust object there is nothing definite to follow, and
            // dust.front() on an empty list would be undefined behaviour. The report line is
            // already written, so the test still shows what was found.
            if (dust.size() != 1) {
                Finish();
                return;
            }
            m_dust = dust.front();
            m_startedAt = level.GetGameTime();
            return;
        }
        default:
            break;
        }
        // Until frame 14 has passed, m_dust and m_startedAt hold only their initial values, so the
        // watching below must not run. Frame 14 itself returns from its case, which makes the
        // following step the first one that watches.
        if (m_frame < 14) {
            return;
        }
        const float elapsed = level.GetGameTime() - m_startedAt;
        // The negative m_goneAt means "not gone yet" and lets this block run once. The time noted
        // is the first step on which the handle is no longer found, and the report asks that it be
        // more than one second after frame 14.
        if (m_goneAt < 0.0f && effects.FindEffect(m_dust.second) == nullptr) {
            m_goneAt = elapsed;
            report << "dust gone from the effects " << (effects.GetEffectCount() == m_effectsBefore)
                   << " after its life " << (m_goneAt > 1.0f) << "\n";
        }
        // The object goes when it next finds its effect gone.
        const auto* object = dynamic_cast<const KXObjects::CKXGlintObject*>(level.FindObjectByID(m_dust.first));
        // This waits for m_goneAt, so the line about the effect always comes before the line about
        // the object, even if both happen in one step. An object under the same id with a
        // different handle also counts as gone, because the id may have been given to a new
        // effect.
        if (m_goneAt >= 0.0f && (object == nullptr || object->GetEffect() != m_dust.second)) {
            report << "dust object gone from the level 1\n";
            Finish();
        } else if (elapsed > kGiveUpAfter) {
            report << "dust still there after " << kGiveUpAfter << " s\n";
            Finish();
        }
    }

    int m_x = 0;
    int m_y = 0;
    size_t m_effectsBefore = 0;
    size_t m_dustBefore = 0;
    // Object id first, effect handle second, as EffectObjectsOf returns them.
    std::pair<int32_t, uint32_t> m_dust{};
    float m_startedAt = 0.0f;
    float m_goneAt = -1.0f;
};

TEST(ParticleEffectsRunTest, TheDustOfADroppedVillagerLeavesTheLevelAfterItsLife)
{
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbe<CDropDustProbe>();
    EXPECT_EQ(run.code, 0) << run.log;
    // The flags in the report print as 1 or 0, so one comparison checks every condition and the
    // order in which they came true. A timeout or early finish changes the text and fails here,
    // with the log attached.
    EXPECT_EQ(run.report, "dust started 1 effects one more 1\n"
                          "dust gone from the effects 1 after its life 1\n"
                          "dust object gone from the level 1\n")
        << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
}

// The frame as drawn so far, RGB by pixel, top row first.
struct SFrame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    bool Holds(int x, int y) const { return x >= 0 && x < width && y >= 0 && y < height; }
    std::array<int, 3> At(int x, int y) const
    {
        // Three bytes per pixel, row after row: in a frame 640 wide, pixel (2, 1) starts at (640 +
        // 2) * 3 = 1926. There is no range check, so callers ask Holds first.
        const size_t index = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return {rgb[index], rgb[index + 1], rgb[index + 2]};
    }
};

// The scene is ended first, so that every queued sprite is on the frame; the frame's end then only
// flips. The Direct3D 8 back end keeps its back buffer as a surface of its own.
SFrame ReadFrame(Ostrel::Graphics::CGraphics& graphics)
{
    if (graphics.IsSceneBegun()) {
        graphics.gEndScene();
        // The flag has to follow the ended scene, otherwise the frame's end would take the scene
        // as still open and end it a second time.
        graphics.SetSceneBegun(false);
    }
    SFrame frame;
    if (auto* d3d8 = dynamic_cast<Ostrel::Graphics::CGraphics_D3D8*>(&graphics.Device())) {
        std::vector<D3DCOLOR> pixels;
        UINT width = 0;
        UINT height = 0;
        if (!D3D8Testing::ReadBackBuffer(d3d8->GetDevice(), pixels, width, height)) {
            // A failed read gives a frame of size 0 with no pixels. SampleCircle recognises that
            // by the empty rgb or by sizes that differ.
            return {};
        }
        frame.width = static_cast<int>(width);
        frame.height = static_cast<int>(height);
        for (const D3DCOLOR pixel : pixels) {
            // D3DCOLOR packs alpha, red, green and blue from the high byte down, so 0xFF102030
            // gives 0x10, 0x20, 0x30. The casts cut off the higher bytes and alpha is dropped.
            frame.rgb.insert(frame.rgb.end(), {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                                               static_cast<uint8_t>(pixel)});
        }
        return frame;
    }
    frame.width = graphics.GetDisplayMode().displayWidth;
    frame.height = graphics.GetDisplayMode().displayHeight;
    std::vector<uint8_t> rows(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 4);
    glFinish();
    // The frame has not been flipped yet, so it is still in the back buffer.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, frame.width, frame.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // OpenGL returns the bottom row first, while SFrame keeps the top row first, so the rows are
    // copied from last to first. In a frame 480 high, row 479 of the buffer becomes row 0.
    for (int y = frame.height - 1; y >= 0; --y) {
        for (int x = 0; x < frame.width; ++x) {
            const size_t index = static_cast<size_t>(y) * static_cast<size_t>(frame.width) + static_cast<size_t>(x);
            const uint8_t* pixel = rows.data() + index * 4;
            frame.rgb.insert(frame.rgb.end(), pixel, pixel + 3);
        }
    }
    return frame;
}

// The largest difference in a single channel, not a sum: (10, 20, 30) against (12, 15, 30) gives
// 5. Thresholds compared with it are therefore channel steps from 0 to 255.
int Difference(const std::array<int, 3>& a, const std::array<int, 3>& b)
{
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// Where the level's effect manager draws map points: at the map point less this.
Ostrel::Geometry::CVector2 EffectShift(const CKXLevel& level)
{
    // With the camera at x 100 and a render offset of 4 the shift is 96, so a map point at x 396
    // is drawn at screen x 300. Vertically the manager's own row offset is taken off as well.
    const SRenderOffset& offset = level.GetRenderOffset();
    return {static_cast<float>(level.GetCameraX()) - offset.x,
            static_cast<float>(level.GetCameraY()) - offset.y - CKXGameGlintManager::kScreenRowOffset};
}

// Once the game runs, a water circle is started on the grass as a river starts its circles; the frame
// before it and a frame a moment into it are read back around it. The pixels just inside each
// particle quad's corners must show the grass as before, and the circle must show somewhere.
class CWaterCircleProbe final : public ScreenTest::CStepClockProbe {
public:
    void SetLoadingProgress(float fraction, bool outsideLoadingLoop) override
    {
        ScreenTest::CStepClockProbe::SetLoadingProgress(fraction, outsideLoadingLoop);
        m_loadingFrame = true;
    }

    void OnAfterDraw() override
    {
        ScreenTest::CStepClockProbe::OnAfterDraw();
        // The exchange stands first so that the loading mark is cleared on every draw, even when
        // nothing is wanted. A draw that follows a loading progress call is passed over, and a
        // pending request waits for the next one.
        if (std::exchange(m_loadingFrame, false) || m_done || (!m_wantBaseline && !m_wantSample)) {
            return;
        }
        CKXGamePart* game = ScreenTest::RunningGameScreen(*this);
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        Ostrel::IFrameRenderer* renderer = GetRenderer();
        Ostrel::Graphics::CGraphics* graphics = renderer != nullptr ? renderer->GetGraphics() : nullptr;
        if (level == nullptr || graphics == nullptr) {
            return;
        }
        const Ostrel::Geometry::CVector2 shift = EffectShift(*level);
        if (m_wantBaseline) {
            m_wantBaseline = false;
            m_shift = shift;
            // The circle's pixel is worked out from the map point with the effect manager's shift,
            // not taken from kScreenX and kScreenY, so it matches where the effect is really
            // drawn.
            m_screenX = static_cast<int>(std::lround(static_cast<float>(m_map.x) - shift.x));
            m_screenY = static_cast<int>(std::lround(static_cast<float>(m_map.y) - shift.y));
            m_baseline = ReadFrame(*graphics);
        } else if (SampleCircle(*level, *graphics, shift)) {
            m_wantSample = false;
        }
    }

private:
    static constexpr int kScreenX = 300;
    static constexpr int kScreenY = 330;
    // Corners are looked at this far from the quad's centre, as a share of the way to the corner.
    static constexpr float kCornerShare = 0.9f;
    // Corner pixels may differ by up to this much in a channel and still count as unchanged.
    static constexpr int kTolerance = 6;
    static constexpr int kNear = 40;
    static constexpr std::array<std::pair<float, float>, 4> kCorners = {
        {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}};

    void Step(CKXLevel& level) override
    {
        CKXGameGlintManager& effects = level.GetGlintManager();
        if (m_frame == 0) {
            ScreenTest::HoldDecisionMaker(level);
            m_map = level.ScreenToMap(kScreenX, kScreenY);
        } else if (!m_baselineAsked) {
            // The game screen fades in from black first.
            const CKXEngine* engine = GetEngine();
            // Both flags turn true together on the first step without a fade. OnAfterDraw clears
            // m_wantBaseline once the frame is read, while m_baselineAsked stays set, so the
            // baseline is taken once.
            m_baselineAsked = m_wantBaseline = engine != nullptr && !engine->IsFadeActive();
        } else if (m_handle == 0 && !m_wantBaseline) {
            m_handle = effects.CreateEffect("particles/water_circles.pfx", "water_circles",
                                            CGameObjectTarget(static_cast<float>(m_map.x), static_cast<float>(m_map.y)),
                                            true, 0.0f);
            m_startedAt = level.GetGameTime();
        } else if (m_handle != 0) {
            const float elapsed = level.GetGameTime() - m_startedAt;
            if (!m_sampled && !m_wantSample && elapsed > 0.25f) {
                m_wantSample = true;
            }
            // The circle's end counts only after a sample. One that vanished unsampled runs into
            // the time limit and is reported as never sampled.
            if (m_sampled && effects.FindEffect(m_handle) == nullptr) {
                report << "circle gone 1\n";
                Finish();
            } else if (elapsed > 20.0f) {
                report << (m_sampled ? "circle still there after 20 s\n" : "circle never sampled\n");
                Finish();
            }
        }
    }

    // False while the effect has no particle to look at.
    bool SampleCircle(CKXLevel& level, Ostrel::Graphics::CGraphics& graphics, const Ostrel::Geometry::CVector2& shift)
    {
        const CKXGameGlintManager::CEffect* effect = level.GetGlintManager().FindEffect(m_handle);
        const auto* emitter =
            effect != nullptr && effect->emitter != nullptr
                ? dynamic_cast<const GlintParticles::CGlintParticleEmitter*>(effect->emitter->GetEmitter())
                : nullptr;
        if (emitter == nullptr || !emitter->HasParticles()) {
            return false;
        }
        const SFrame frame = ReadFrame(graphics);
        // Equal sizes are what allow the code below to check a point with frame.Holds alone and
        // then read both frames.
        if (frame.rgb.empty() || frame.width != m_baseline.width || frame.height != m_baseline.height) {
            report << "frames not read back\n";
            m_sampled = true;
            return true;
        }
        int quads = 0;
        int cornersChanged = 0;
        for (const GlintParticles::CGlintParticleLayer& layer : emitter->GetLayers()) {
            const GlintParticles::CGlintTexture* texture = layer.GetDesc().texture;
            const float frameWidth =
                texture != nullptr && texture->GetFrameCount() > 0 ? texture->GetFrame(0).width : 64.0f;
            for (const GlintParticles::CGlintParticle* particle = layer.GetHead(); particle != nullptr;
                 particle = particle->next) {
                if (!particle->alive) {
                    continue;
                }
                ++quads;
                // The frame width times the particle's size is half the quad's side. A frame 64
                // wide at size 0.5 gives 32, and nine tenths of that, 28.8, keeps the point just
                // inside the corner.
                const float half = frameWidth * particle->size * kCornerShare;
                const float cosine = std::cos(particle->rotation) * half;
                const float sine = std::sin(particle->rotation) * half;
                const float x = particle->position[0] - shift.x;
                const float y = particle->position[1] - shift.y;
                for (const auto& [u, v] : kCorners) {
                    // The corner is turned by the particle's rotation about its centre; half is
                    // already multiplied into the sine and cosine. Unrotated at (300, 330) with
                    // half 28.8, the corner (-1, -1) falls on pixel (271, 301).
                    const int cornerX = static_cast<int>(std::lround(x + u * cosine - v * sine));
                    const int cornerY = static_cast<int>(std::lround(y + u * sine + v * cosine));
                    // A corner outside the frame counts as changed, so a quad that cannot be
                    // checked fails the test instead of passing unseen.
                    if (!frame.Holds(cornerX, cornerY) ||
                        Difference(frame.At(cornerX, cornerY), m_baseline.At(cornerX, cornerY)) > kTolerance) {
                        ++cornersChanged;
                    }
                }
            }
        }
        // The circle shows near its point.
        int changed = 0;
        for (int y = m_screenY - kNear; y <= m_screenY + kNear; ++y) {
            for (int x = m_screenX - kNear; x <= m_screenX + kNear; ++x) {
                // The ring must differ by more than 40 in a channel, far above kTolerance, so
                // small variations in the ground do not pass for a drawn circle.
                changed += frame.Holds(x, y) && Difference(frame.At(x, y), m_baseline.At(x, y)) > 40 ? 1 : 0;
            }
        }
        // The shift must equal the baseline's exactly: had the camera moved, the same pixel would
        // show other ground and the comparisons would mean nothing. The quad flag guards against
        // an empty loop, which would leave zero changed corners.
        report << "camera still " << (shift.x == m_shift.x && shift.y == m_shift.y) << " quads " << (quads > 0)
               << " corners as before " << (cornersChanged == 0) << " circle drawn " << (changed > 0) << "\n";
        m_sampled = true;
        return true;
    }

    bool m_loadingFrame = false;
    Ostrel::Geometry::CPoint m_map{};
    Ostrel::Geometry::CVector2 m_shift{};
    int m_screenX = 0;
    int m_screenY = 0;
    bool m_baselineAsked = false;
    bool m_wantBaseline = false;
    bool m_wantSample = false;
    bool m_sampled = false;
    SFrame m_baseline;
    uint32_t m_handle = 0;
    float m_startedAt = 0.0f;
};

TEST(ParticleEffectsRunTest, AWaterCircleDrawsItsRingWithoutTheSquareBehindIt)
{
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbe<CWaterCircleProbe>();
    EXPECT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.report, "camera still 1 quads 1 corners as before 1 circle drawn 1\n"
                          "circle gone 1\n")
        << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
}

} // namespace
