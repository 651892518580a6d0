/*
 * Runs and draws the particle effects of a layout. A layer passes the frame time to each particle
 * object view, which advances the emitter's clock and calls the emitter's Update. That starts
 * instances, ends old ones and then steps the rest, in this order, so a new instance gets its
 * first step in the same frame. Ending an instance means marking its handle, dropping it from the
 * list and then purging the engine file. Draw changes no ages; it only sets render offsets and
 * renders.
 */
#include <algorithm>
#include <cmath>

#include "engine/foundation/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/particles/GlintException.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceGlint.h"
#include "engine/scene/Animatable.h"

// How particle objects run their emitter instances from frame to frame, and draw them.
namespace Ostrel::Graphics::PlaceFile {

namespace {

// Instances per second beyond any sensible effect; NaN and negative rates start nothing.
constexpr float kMaxStartRate = 1.0e6f;

float ClampedStartRate(float rate) noexcept
{
    // The negated comparison also sends NaN into this branch.
    if (!(rate > 0.0f)) {
        return 0.0f;
    }
    // Fractions are dropped: 2.9 gives 2 and 0.7 gives 0. An infinite rate becomes the cap.
    return std::trunc(std::min(rate, kMaxStartRate));
}

GlintParticles::IGlintParticleEmitter* RuntimeOf(const CGGlintEmitter::CEmitterListItem& instance) noexcept
{
    return instance.m_emitter ? instance.m_emitter->GetEmitter() : nullptr;
}

// Marks the handle for its file's purge, so that the file's list lets it go too.
void MarkReleased(CGGlintEmitter::CEmitterListItem& instance) noexcept
{
    if (instance.m_emitter) {
        instance.m_emitter->SetRemove(true);
    }
}

// Call this after the marked instances have left m_instances, so that their own references are
// gone when the file's list is purged.
void PurgeReleased(CGGlintEmitter& emitter)
{
    const CGGlintFile* file = emitter.GetGlintFile();
    if (file != nullptr && file->m_engineFile) {
        file->m_engineFile->PurgeEmitters();
    }
}

} // namespace

// ---- Instances ----

void CGGlintEmitter::CEmitterListItem::Update(const float position[3], bool local)
{
    GlintParticles::IGlintParticleEmitter* runtime = RuntimeOf(*this);
    if (runtime != nullptr) {
        runtime->SetColorScale(1.0f, 1.0f, 1.0f, m_owner->m_opacity);
        m_emitter->SetEmitting(m_owner->m_emitting);
        // The lowest byte is the first component: 0x80FF4000 gives about 0, 0.25, 1 and 0.5.
        const uint32_t tint = m_owner->m_tintColor;
        runtime->SetTintColor(static_cast<float>(tint & 0xFFu) / 255.0f, static_cast<float>((tint >> 8) & 0xFFu) / 255.0f,
                              static_cast<float>((tint >> 16) & 0xFFu) / 255.0f,
                              static_cast<float>((tint >> 24) & 0xFFu) / 255.0f);
        // In local mode Draw adds the instance offset to the render offset; adding it here too
        // would apply it twice.
        if (local) {
            m_emitter->SetPosition(position[0], position[1], position[2]);
        } else {
            m_emitter->SetPosition(position[0] + m_offset[0], position[1] + m_offset[1], position[2] + m_offset[2]);
        }
    }
    const float age = m_owner->m_time - m_spawnTime;
    if (IsAlive()) {
        m_lastAliveAge = age;
    }
    // The initial -1 marks an instance that has never been stepped. Its first step is 0 long, so
    // an instance first updated at age 3 does not simulate three seconds at once.
    if (m_previousAge < 0.0f) {
        m_previousAge = age;
    }
    float step = age - m_previousAge;
    // The clock went back, for example from age 5 to 2: the old particles are killed and the
    // instance goes on from 2 with a zero step.
    if (step < 0.0f) {
        if (runtime != nullptr) {
            runtime->KillParticles();
        }
        m_previousAge = age;
        step = 0.0f;
    }
    if (runtime != nullptr) {
        runtime->Move(m_previousAge, step);
        const float* at = m_emitter->GetPosition();
        runtime->Update(m_previousAge, step, at[0], at[1], at[2], m_emitter->IsEmitting());
    }
    m_previousAge = age;
}

// ---- Emitter definitions ----

CGGlintEmitter::~CGGlintEmitter()
{
    // The purge goes through m_file, so a file pointer that is set must still be valid when the
    // emitter is destroyed.
    ReleaseInstances();
}

void CGGlintEmitter::ReleaseInstances()
{
    if (m_instances.empty()) {
        return;
    }
    std::for_each(m_instances.begin(), m_instances.end(), MarkReleased);
    m_instances.clear();
    PurgeReleased(*this);
}

bool CGGlintEmitter::StartInstance(bool multiple)
{
    CEmitterListItem instance(this);
    CGGlintFile* file = GetGlintFile();
    try {
        // Without a particle file or engine file the handle is null and the instance is still
        // appended. In single mode that keeps the list non-empty, so Update does not try again
        // each frame.
        instance.m_emitter = file != nullptr ? file->CreateEmitter(m_emitterName.c_str()) : nullptr;
    } catch (const GlintParticles::CGlintException& exception) {
        // Thrown from a frame update this would end the program; one missing emitter only leaves
        // its object empty.
        m_emitterRefused = true;
        LogError("WARNING: Particle emitter '%s' of '%s' can't be started: %s", m_emitterName.c_str(),
                 file != nullptr ? file->m_name.c_str() : "", exception.GetMessage());
        return false;
    }
    // Starting from 0 makes the age of a single instance equal to the emitter's clock.
    instance.m_spawnTime = multiple ? m_time : 0.0f;
    if (m_creationDelegate != nullptr) {
        m_creationDelegate->OnCreateEmitter(instance.m_offset);
    }
    if (GlintParticles::IGlintParticleEmitter* runtime = RuntimeOf(instance)) {
        Particles::SetCreationDelegate(*runtime, m_particleDelegate);
    }
    m_instances.push_back(std::move(instance));
    return true;
}

void CGGlintEmitter::Update(const float position[3], const PlaceSDK::CPlaceGlintObject& settings)
{
    const bool multiple = settings.m_multipleEmitters;
    int starts = 0;
    if (multiple) {
        // The fraction carries over between frames: rate 4, 0.3 seconds and a carry of 0.5 make
        // 1.7, so one instance starts and 0.7 is kept. A clock that went back gives a negative
        // number, which starts nothing.
        double wanted = static_cast<double>(ClampedStartRate(settings.m_multipleEmitterCount)) *
                            (static_cast<double>(m_time) - static_cast<double>(m_previousTime)) +
                        static_cast<double>(m_spawnCarry);
        // A NaN reaching m_spawnCarry would spoil the sum of every later update.
        if (!std::isfinite(wanted)) {
            wanted = 0.0;
        }
        const double whole = std::trunc(wanted);
        m_spawnCarry = static_cast<float>(wanted - whole);
        m_previousTime = m_time;
        // The surplus is dropped together with the carry, so no backlog reaches the next frame.
        // Checking before the cast also keeps the value within int range.
        if (whole > kMaxStartsPerUpdate) {
            LogError("WARNING: Particle emitter '%s' would start %.0f instances in one update; %d are started",
                     m_emitterName.c_str(), whole, kMaxStartsPerUpdate);
            starts = kMaxStartsPerUpdate;
            m_spawnCarry = 0.0f;
        } else if (whole > 0.0) {
            starts = static_cast<int>(whole);
        }
    } else if (m_instances.empty()) {
        starts = 1;
    }
    for (int index = 0; index < starts && !m_emitterRefused; ++index) {
        if (!StartInstance(multiple)) {
            break;
        }
    }

    bool released = false;
    if (multiple) {
        // Marking happens inside the predicate because remove_if leaves the tail elements in an
        // unspecified state, too late to mark them.
        const auto over = [&](CEmitterListItem& instance) {
            const float age = m_time - instance.m_spawnTime;
            if (instance.IsAlive()) {
                instance.m_lastAliveAge = age;
            }
            // In lifetime mode, with a minimum age of 2 and a dead delay of 0.5, an instance last
            // alive at age 3 ends once its age exceeds 3.5. Otherwise it ends at the maximum age,
            // even with particles left.
            const bool ended = settings.m_lifetimeMode
                                   ? age >= settings.m_minimumAge && age - instance.m_lastAliveAge > settings.m_deadDelay
                                   : age >= settings.m_maximumAge;
            if (ended) {
                MarkReleased(instance);
                released = true;
            }
            return ended;
        };
        m_instances.erase(std::remove_if(m_instances.begin(), m_instances.end(), over), m_instances.end());
    } else if (m_instances.size() > 1) {
        // Reached when an emitter with several instances is switched to single mode; the oldest
        // one stays.
        std::for_each(m_instances.begin() + 1, m_instances.end(), MarkReleased);
        m_instances.erase(m_instances.begin() + 1, m_instances.end());
        released = true;
    }
    if (released) {
        PurgeReleased(*this);
    }

    for (CEmitterListItem& instance : m_instances) {
        instance.Update(position, settings.m_localCoordinates);
    }
}

// ---- Particle object views ----

namespace {

bool HiddenWithAncestors(const PlaceSDK::CPlaceObject* object) noexcept
{
    for (; object != nullptr; object = object->GetParent()) {
        if (object->m_hidden) {
            return true;
        }
    }
    return false;
}

} // namespace

bool CPlaceGlintObject::IsOnScreen(float dx, float dy) const
{
    const PlaceSDK::CPlaceGlintObject* object = GetGlintObject();
    const CPlaceFile* placeFile = FindPlaceFile();
    if (!object->m_cullOffScreen || placeFile == nullptr || !placeFile->GetGraphics().IsViewCullingOn()) {
        return true;
    }
    const PlaceSDK::CPlaceRect& rect = object->GetRect();
    const float x = rect.m_x + dx;
    const float y = rect.m_y + dy;
    const CGGlintEmitter* emitter = GetEmitter();
    const float radius = emitter != nullptr ? emitter->GetRadius() : 0.0f;
    const SRectF visible = placeFile->GetGraphics().GetViewRect();
    // Touching edges count as visible. With the view starting at x 0, an object at -30 is kept
    // with radius 40 (it reaches 10) and culled with radius 20 (it reaches -10).
    return !(visible.left > x + radius || visible.top > y + radius || x - radius > visible.right ||
             visible.bottom < y - radius);
}

void CPlaceGlintObject::Update(bool force, double dt)
{
    PlaceSDK::CPlaceGlintObject* object = GetGlintObject();
    CGGlintEmitter* emitter = GetEmitter();
    if (emitter == nullptr) {
        return;
    }
    // A skipped update leaves the clock alone too, so the effect later resumes where it paused.
    if (!force && object->m_updateOnlyVisible) {
        const CPlaceFile* placeFile = FindPlaceFile();
        if (placeFile != nullptr && placeFile->GetGraphics().IsViewCullingOn() &&
            (HiddenWithAncestors(object) || !IsOnScreen(0.0f, 0.0f))) {
            return;
        }
    }
    const ref_ptr<Scene::CAnimatable> wrapper = object->GetTarget();
    // With a time parameter on the target, neither dt nor the restart check below touches the
    // clock.
    const bool sceneTime = wrapper && wrapper->GetTimeParam();
    if (!sceneTime) {
        emitter->m_time += static_cast<float>(dt);
    }
    const PlaceSDK::CPlaceRect& rect = object->GetRect();
    const float position[3] = {object->m_localCoordinates ? 0.0f : rect.m_x,
                               object->m_localCoordinates ? 0.0f : rect.m_y, 0.0f};
    emitter->Update(position, *object);
    if (!sceneTime) {
        const bool alive = std::any_of(emitter->m_instances.begin(), emitter->m_instances.end(),
                                       [](const CGGlintEmitter::CEmitterListItem& item) { return item.IsAlive(); });
        object->CheckRestart(emitter->m_time, alive);
    }
}

void CPlaceGlintObject::Draw(float dx, float dy, bool force, float /*opacity*/)
{
    const PlaceSDK::CPlaceGlintObject* object = GetGlintObject();
    CGGlintEmitter* emitter = GetEmitter();
    // Force overrides only the object's own hidden flag, not the culling.
    if (emitter == nullptr || (!force && object->m_hidden) || !IsOnScreen(dx, dy)) {
        return;
    }
    const bool local = object->m_localCoordinates;
    // Local particles are simulated around the origin, so the object's position is added here: x
    // 100 and dx 10 give 110. Otherwise the position is already in the emission point and only dx,
    // dy remain.
    const float baseX = local ? object->GetRect().m_x + dx : dx;
    const float baseY = local ? object->GetRect().m_y + dy : dy;
    for (const CGGlintEmitter::CEmitterListItem& instance : emitter->m_instances) {
        GlintParticles::IGlintParticleEmitter* runtime = RuntimeOf(instance);
        if (runtime == nullptr) {
            continue;
        }
        if (local) {
            runtime->SetOffset(baseX + instance.m_offset[0], baseY + instance.m_offset[1], instance.m_offset[2]);
        } else {
            runtime->SetOffset(baseX, baseY, 0.0f);
        }
        runtime->Render();
    }
}

void CPlaceLayer::UpdateParticles(bool force, double dt)
{
    for (PlaceSDK::CPlaceObject* object : m_layer->GetObjects()) {
        if (object->GetKind() != PlaceSDK::PlaceObjectGlint) {
            continue;
        }
        if (auto* view = dynamic_cast<CPlaceGlintObject*>(CPlaceObject::ViewOf(object))) {
            view->Update(force, dt);
        }
    }
}

} // namespace Ostrel::Graphics::PlaceFile
