#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "engine/particles/ParticleFiles.h"
#include "game/world/objects/GameObjectTarget.h"

namespace Ostrel::Graphics {
class CGraphics;
}

class CKXLevel;

// Every running particle effect of a level (or of the interior screen, which has no level): each
// binds one emitter of a loaded particle file to an anchor and is known to its owner by a handle.
// Effects are drawn by the manager (auto-draw), by their owners at a chosen position, or - for
// preloaded shared effects such as the villagers' work dust - anywhere any number of times a frame.
class CKXGameGlintManager {
public:
    // A world point (x, y) is drawn at (x - cx, y + kScreenRowOffset - cy) under the level's camera.
    static constexpr float kScreenRowOffset = 66.0f;
    // An effect without a live particle for longer than this goes by itself.
    static constexpr float kIdleLimit = 1.0f;

    class CEffect {
    public:
        // Anchors the effect at a fixed point: the followed object and its id are dropped.
        void SetPosition(int32_t x, int32_t y) noexcept { anchor.SetPoint(x, y); }

        Ostrel::CString fileName;
        // The file's first emitter when none was asked for.
        Ostrel::CString emitterName;
        Ostrel::ref_ptr<Ostrel::Particles::CGlintFile> file;
        Ostrel::ref_ptr<Ostrel::Particles::CGlintParticleEmitter> emitter;
        CGameObjectTarget anchor;
        float time = 0.0f;
        // How long the emitter has had no live particle.
        float idleTime = 0.0f;
        // Drawn in the current frame.
        bool drawn = false;
        bool autoDraw = false;
        uint32_t handle = 0;
        float scale = 1.0f;
        // Render applies the scale only while this is set.
        bool scaleAboutAnchor = true;
        // Preloaded entries are shared by name and stay until Clear.
        bool preloaded = false;
    };

    struct SWorkDust {
        const char* fileName;
        const char* emitterName;
    };
    // The villagers' work dust by dust kind 0 to 3; kind -1 uses kDefaultWorkDust.
    static const std::array<SWorkDust, 4> WorkDustEffects;
    static constexpr SWorkDust kDefaultWorkDust = {"particles/game_effects.pfx", "WorkDust"};

    // The level may be null; the graphics is where the sprite blend factors are put back after
    // drawing (null: nothing to put back).
    CKXGameGlintManager(CKXLevel* level, Ostrel::Graphics::CGraphics* graphics) noexcept
        : m_level(level), m_graphics(graphics)
    {
    }
    virtual ~CKXGameGlintManager();
    CKXGameGlintManager(const CKXGameGlintManager&) = delete;
    CKXGameGlintManager& operator=(const CKXGameGlintManager&) = delete;

    // Finds the file among the loaded ones (throws CException "Couln't find particle file '%s'",
    // and the file's own exception for an emitter it lacks; no entry is made then) and returns the
    // new effect's handle.
    uint32_t CreateEffect(const char* fileName, const char* emitterName, CGameObjectTarget anchor, bool autoDraw,
                          float startTime);
    // A shared effect without anchor, drawn by name with PlayEffect.
    void PreloadEffect(const char* fileName, const char* emitterName);
    // Draws the first preloaded effect of that file (and emitter, when named) at (x, y) now. A null
    // file name matches only an empty one.
    void PlayEffect(const char* fileName, const char* emitterName, bool cameraRelative, float x, float y);
    // Draws the effect of the handle now; false when there is none.
    bool StartEffectAt(uint32_t handle, bool cameraRelative, float x, float y);
    // Draws the auto-draw effects that nobody drew in this frame yet; (dx, dy) stands for the
    // camera without a level.
    void Render(float dx, float dy);
    // Advances every effect; deletes those idle for longer than kIdleLimit.
    void Update(float dt);
    void RemoveEffect(uint32_t handle);
    // Deletes every effect, the preloaded ones too.
    void Clear();
    // The level's drawing starts a frame.
    void ClearDrawnFlags() noexcept;

    // The entry of the handle, or null.
    CEffect* FindEffect(uint32_t handle) const;
    size_t GetEffectCount() const noexcept { return m_effects.size(); }
    const std::vector<CEffect*>& GetPreloaded() const noexcept { return m_preloaded; }
    CKXLevel* GetLevel() const noexcept { return m_level; }

    // The handle after `previous`: never 0 and never one for which inUse answers true, also once
    // the counter has gone round.
    template <typename TInUse>
    static uint32_t NextFreeHandle(uint32_t previous, TInUse&& inUse)
    {
        do {
            ++previous;
        } while (previous == 0 || inUse(previous));
        return previous;
    }

private:
    // The camera less the render offset, or (0, 0) without a level.
    void GetCameraShift(float& cx, float& cy) const;
    // Draws the entry's emitter with the rows, then resets the sprite blend factors.
    void DrawEntry(CEffect& effect, const float rows[3][4]);
    void RestoreBlend();
    // Marks the emitter finished and has its file drop it.
    static void DeleteEntry(std::unique_ptr<CEffect> effect);

    std::unordered_map<uint32_t, std::unique_ptr<CEffect>> m_effects;
    std::vector<CEffect*> m_preloaded;
    CKXLevel* m_level;
    Ostrel::Graphics::CGraphics* m_graphics;
    uint32_t m_lastHandle = 0;
};
