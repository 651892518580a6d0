#include "game/world/level/ParticleEffectsManager.h"

#include <string_view>
#include <utility>

#include "engine/foundation/Exception.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/place/PlaceFileManager.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"

namespace {

using Ostrel::ref_ptr;
using Ostrel::Particles::CGlintFile;

const char* TextOrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

// Any loaded particle file, through the common set, which asks every loaded file last.
// Before the common set has its managers (tools, tests) the renderer's particle-file manager, which
// holds every loaded file too, answers alike.
ref_ptr<CGlintFile> FindParticleFile(const char* fileName, Ostrel::Graphics::CGraphics* graphics)
{
    if (KXData::g_CommonData != nullptr) {
        if (const ref_ptr<Ostrel::Particles::CGlintFileLocalManager> files = KXData::g_CommonData->GetGlintFileManager()) {
            return files->GetGlintFile(TextOrEmpty(fileName));
        }
    }
    if (graphics != nullptr) {
        if (const Ostrel::Particles::CGlintFileManager* files =
                Ostrel::Graphics::PlaceFile::GetPlaceFileManager(*graphics)->GetParticleFiles()) {
            return files->GetGlintFile(TextOrEmpty(fileName));
        }
    }
    Ostrel::ThrowException("Couln't find particle file '%s'", TextOrEmpty(fileName));
}

void SetIdentityWithTranslation(float rows[3][4], float tx, float ty)
{
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            rows[row][column] = row == column ? 1.0f : 0.0f;
        }
    }
    rows[0][3] = tx;
    rows[1][3] = ty;
}

// Scales by `scale` about the anchor point, then moves by (tx, ty).
void SetScaleAbout(float rows[3][4], float scale, Ostrel::Geometry::CPoint anchor, float tx, float ty)
{
    SetIdentityWithTranslation(rows, 0.0f, 0.0f);
    rows[0][0] = scale;
    rows[1][1] = scale;
    rows[0][3] = static_cast<float>(anchor.x) * (1.0f - scale) + tx;
    rows[1][3] = static_cast<float>(anchor.y) * (1.0f - scale) + ty;
}

} // namespace

const std::array<CKXGameGlintManager::SWorkDust, 4> CKXGameGlintManager::WorkDustEffects = {{
    {"particles/game_effects.pfx", "WorkDust"},
    {"particles/game_effects.pfx", "WorkDust_build"},
    {"particles/game_effects.pfx", "WorkDust"},
    {"particles/game_effects.pfx", "WorkDust_leaves"},
}};

CKXGameGlintManager::~CKXGameGlintManager()
{
    Clear();
}

uint32_t CKXGameGlintManager::CreateEffect(const char* fileName, const char* emitterName, CGameObjectTarget anchor,
                                           bool autoDraw, float startTime)
{
    ref_ptr<CGlintFile> file = FindParticleFile(fileName, m_graphics);
    Ostrel::CString emitter;
    if (emitterName != nullptr) {
        emitter = emitterName;
    } else if (GlintParticles::IGlintFile* runtime = file->GetRuntimeFile();
               runtime != nullptr && runtime->GetNumEmitters() > 0 && runtime->GetEmitter(0) != nullptr) {
        emitter = TextOrEmpty(runtime->GetEmitter(0)->GetName());
    }
    ref_ptr<Ostrel::Particles::CGlintParticleEmitter> handle = file->CreateEmitter(emitter.c_str(), startTime);

    auto effect = std::make_unique<CEffect>();
    effect->fileName = TextOrEmpty(fileName);
    effect->emitterName = emitter;
    effect->file = std::move(file);
    effect->emitter = std::move(handle);
    effect->anchor = std::move(anchor);
    effect->autoDraw = autoDraw;
    // A counter, not the entry's address: two live effects never share a handle.
    m_lastHandle = NextFreeHandle(m_lastHandle, [this](uint32_t candidate) { return m_effects.contains(candidate); });
    effect->handle = m_lastHandle;
    const uint32_t id = effect->handle;
    m_effects.emplace(id, std::move(effect));
    return id;
}

void CKXGameGlintManager::PreloadEffect(const char* fileName, const char* emitterName)
{
    const uint32_t handle = CreateEffect(fileName, emitterName, CGameObjectTarget(), false, 0.0f);
    CEffect* effect = m_effects.at(handle).get();
    effect->preloaded = true;
    m_preloaded.push_back(effect);
}

void CKXGameGlintManager::PlayEffect(const char* fileName, const char* emitterName, bool cameraRelative, float x,
                                     float y)
{
    const std::string_view file = TextOrEmpty(fileName);
    for (CEffect* effect : m_preloaded) {
        if (effect->fileName.View() != file) {
            continue;
        }
        if (emitterName != nullptr && effect->emitterName.View() != std::string_view(emitterName)) {
            continue;
        }
        StartEffectAt(effect->handle, cameraRelative, x, y);
        return;
    }
}

void CKXGameGlintManager::GetCameraShift(float& cx, float& cy) const
{
    cx = 0.0f;
    cy = 0.0f;
    if (m_level == nullptr) {
        return;
    }
    const SRenderOffset& offset = m_level->GetRenderOffset();
    cx = static_cast<float>(m_level->GetCameraX()) - offset.x;
    cy = static_cast<float>(m_level->GetCameraY()) - offset.y;
}

bool CKXGameGlintManager::StartEffectAt(uint32_t handle, bool cameraRelative, float x, float y)
{
    float cx = 0.0f;
    float cy = 0.0f;
    const bool relative = cameraRelative && m_level != nullptr;
    if (relative) {
        GetCameraShift(cx, cy);
    }
    CEffect* effect = FindEffect(handle);
    if (effect == nullptr) {
        return false;
    }
    effect->drawn = true;
    float rows[3][4];
    if (effect->scale == 1.0f) {
        SetIdentityWithTranslation(rows, relative ? x - cx : x, relative ? y + kScreenRowOffset - cy : y);
    } else {
        SetScaleAbout(rows, effect->scale, effect->anchor.GetPoint(), -cx, kScreenRowOffset - cy);
    }
    DrawEntry(*effect, rows);
    RestoreBlend();
    return true;
}

void CKXGameGlintManager::Render(float dx, float dy)
{
    float cx = 0.0f;
    float cy = 0.0f;
    GetCameraShift(cx, cy);
    // With a level the camera places the effects; without one (the interior screen) every effect,
    // scaled or not, is shifted by (dx, dy).
    const float baseX = m_level != nullptr ? -cx : dx;
    const float baseY = m_level != nullptr ? kScreenRowOffset - cy : dy;
    float rows[3][4];
    for (auto& [handle, effect] : m_effects) {
        if (!effect->autoDraw || effect->drawn) {
            continue;
        }
        if (effect->scale != 1.0f && effect->scaleAboutAnchor) {
            SetScaleAbout(rows, effect->scale, effect->anchor.GetPoint(), baseX, baseY);
        } else {
            SetIdentityWithTranslation(rows, baseX, baseY);
        }
        DrawEntry(*effect, rows);
        effect->drawn = true;
    }
    RestoreBlend();
}

void CKXGameGlintManager::DrawEntry(CEffect& effect, const float rows[3][4])
{
    GlintParticles::IGlintParticleEmitter* runtime = effect.emitter->GetEmitter();
    if (runtime == nullptr) {
        return;
    }
    runtime->SetTransform(rows);
    // Through the file, which keeps the handle's drawn state.
    effect.file->RenderEmitter(*effect.emitter);
}

void CKXGameGlintManager::RestoreBlend()
{
    if (m_graphics != nullptr) {
        m_graphics->SetBlendFunc(Ostrel::Graphics::BlendSrcAlpha, Ostrel::Graphics::BlendInvSrcAlpha);
    }
}

void CKXGameGlintManager::Update(float dt)
{
    for (auto it = m_effects.begin(); it != m_effects.end();) {
        CEffect& effect = *it->second;
        if (effect.emitter->HasParticles()) {
            effect.idleTime = 0.0f;
        } else {
            effect.idleTime += dt;
            // Preloaded effects are drawn by name at any time and stay until Clear.
            if (effect.idleTime > kIdleLimit && !effect.preloaded) {
                DeleteEntry(std::move(it->second));
                it = m_effects.erase(it);
                continue;
            }
        }
        const Ostrel::Geometry::CPoint point = effect.anchor.GetPoint();
        effect.emitter->SetPosition(static_cast<float>(point.x), static_cast<float>(point.y), 0.0f);
        effect.emitter->Advance(effect.time, dt);
        effect.time += dt;
        ++it;
    }
}

void CKXGameGlintManager::RemoveEffect(uint32_t handle)
{
    const auto found = m_effects.find(handle);
    if (found == m_effects.end()) {
        return;
    }
    std::erase(m_preloaded, found->second.get());
    std::unique_ptr<CEffect> effect = std::move(found->second);
    m_effects.erase(found);
    DeleteEntry(std::move(effect));
}

void CKXGameGlintManager::Clear()
{
    m_preloaded.clear();
    std::unordered_map<uint32_t, std::unique_ptr<CEffect>> effects = std::move(m_effects);
    m_effects.clear();
    for (auto& [handle, effect] : effects) {
        DeleteEntry(std::move(effect));
    }
}

void CKXGameGlintManager::ClearDrawnFlags() noexcept
{
    for (auto& [handle, effect] : m_effects) {
        effect->drawn = false;
    }
}

CKXGameGlintManager::CEffect* CKXGameGlintManager::FindEffect(uint32_t handle) const
{
    const auto found = m_effects.find(handle);
    return found != m_effects.end() ? found->second.get() : nullptr;
}

void CKXGameGlintManager::DeleteEntry(std::unique_ptr<CEffect> effect)
{
    if (effect->emitter != nullptr) {
        effect->emitter->SetRemove(true);
    }
    if (effect->file != nullptr) {
        effect->file->PurgeEmitters();
    }
}
