/*
 * Ties the SDK's particle layout classes to the engine's particle files and lets object views
 * choose where effects start. The library puts an engine file into each layout file it can load;
 * queries on files, emitters and instances answer null, zero or false when the engine side is
 * absent. A view lends its two delegates to the object's emitter in SetUp and withdraws them in
 * its destructor. In between, m_multipleEmitters decides which delegate adds the shape offset.
 */
#include "engine/place/PlaceGlint.h"

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/particles/GlintException.h"
#include "engine/place/PlaceFile.h"

namespace Ostrel::Graphics::PlaceFile {

// ---- Particle files ----

const char* CGGlintFile::GetEmitterName(int index) const
{
    if (!m_engineFile || m_engineFile->GetRuntimeFile() == nullptr) {
        return nullptr;
    }
    const GlintParticles::IGlintParticleEmitter* emitter = m_engineFile->GetRuntimeFile()->GetEmitter(index);
    return emitter != nullptr ? emitter->GetName() : nullptr;
}

int CGGlintFile::GetEmitterCount() const
{
    if (!m_engineFile || m_engineFile->GetRuntimeFile() == nullptr) {
        return 0;
    }
    return m_engineFile->GetRuntimeFile()->GetNumEmitters();
}

// StartInstance wraps this call in a handler for CGlintException, because it runs inside a frame
// update; another caller there needs the same.
ref_ptr<Particles::CGlintParticleEmitter> CGGlintFile::CreateEmitter(const char* emitterName)
{
    if (!m_engineFile || m_engineFile->GetRefCount() <= 0) {
        return nullptr;
    }
    return m_engineFile->CreateEmitter(emitterName, 0.0f);
}

float CGGlintFile::GetEmitterRadius(const char* emitterName) const
{
    if (!m_engineFile || m_engineFile->GetRuntimeFile() == nullptr) {
        return 0.0f;
    }
    const GlintParticles::IGlintParticleEmitter* emitter = m_engineFile->GetRuntimeFile()->FindEmitter(emitterName);
    return emitter != nullptr ? emitter->GetBoundingRadius() : 0.0f;
}

// ---- Emitters ----

bool CGGlintEmitter::CEmitterListItem::IsAlive() const
{
    // An instance that has not emitted yet also counts as not alive, so this answer alone must not
    // end one; CGGlintEmitter::Update weighs it with age and dead delay.
    return m_emitter && m_emitter->GetEmitter() != nullptr && m_emitter->GetEmitter()->GetNumParticles() != 0;
}

int CGGlintEmitter::GetParticleCount() const
{
    int count = 0;
    for (const CEmitterListItem& instance : m_instances) {
        if (instance.m_emitter && instance.m_emitter->GetEmitter() != nullptr) {
            count += instance.m_emitter->GetEmitter()->GetNumParticles();
        }
    }
    return count;
}

float CGGlintEmitter::GetRadius() const
{
    const CGGlintFile* file = GetGlintFile();
    return file != nullptr ? file->GetEmitterRadius(m_emitterName.c_str()) : 0.0f;
}

// ---- The library ----

PlaceSDK::CGlintFile* CGGlintLibrary::CreateGlintFile(const char* name)
{
    // The unique_ptr deletes the file if an exception other than the two handled below passes
    // through; release() at the end hands ownership to the caller.
    auto file = std::make_unique<CGGlintFile>(name != nullptr ? name : "", this);
    const ref_ptr<Particles::CGlintFileLocalManager> particleFiles =
        m_owner != nullptr ? m_owner->GetParticleFiles() : nullptr;
    if (particleFiles) {
        try {
            file->m_engineFile = particleFiles->LoadGlintFile(file->m_name.c_str(), false);
        } catch (const CException& exception) {
            LogError("WARNING: Can't load particle file '%s': %s", file->m_name.c_str(),
                     exception.GetMessage().c_str());
        } catch (const GlintParticles::CGlintException& exception) {
            LogError("WARNING: Can't load particle file '%s': %s", file->m_name.c_str(), exception.GetMessage());
        }
    }
    return file.release();
}

void CGGlintLibrary::CreateTextures()
{
    for (const std::unique_ptr<PlaceSDK::CGlintFile>& file : GetFiles()) {
        // The cast relies on the library holding only files made by CreateGlintFile.
        const auto* engineFile = static_cast<const CGGlintFile*>(file.get());
        if (engineFile->m_engineFile && engineFile->m_engineFile->GetRefCount() > 0 &&
            engineFile->m_engineFile->GetRuntimeFile() != nullptr) {
            engineFile->m_engineFile->GetRuntimeFile()->CreateTextures();
        }
    }
}

// ---- Particle object views ----

void CPlaceGlintObject::CPlaceEmitterCreationDelegate::OnCreateEmitter(float offset[3])
{
    // With several instances each starts at its own point of the shape.
    PlaceSDK::CPlaceGlintObject* object = m_view->GetGlintObject();
    // Exactly one of the two delegates acts for a given setting; if both did, a particle would be
    // shifted by two shape points.
    if (object == nullptr || !object->m_multipleEmitters) {
        return;
    }
    const Geometry::CVector3 point = object->GetEmitterOffset();
    offset[0] += point.x;
    offset[1] += point.y;
    offset[2] += point.z;
}

void CPlaceGlintObject::CParticleCreationDelegate::OnCreateParticle(float record[7])
{
    // With one instance each particle starts at its own point of the shape.
    PlaceSDK::CPlaceGlintObject* object = m_view->GetGlintObject();
    if (object == nullptr || object->m_multipleEmitters) {
        return;
    }
    const Geometry::CVector3 point = object->GetEmitterOffset();
    // Only the first three floats change; the other four stay as the caller filled them.
    record[0] += point.x;
    record[1] += point.y;
    record[2] += point.z;
}

CGGlintEmitter* CPlaceGlintObject::GetEmitter() const noexcept
{
    return m_object != nullptr ? dynamic_cast<CGGlintEmitter*>(GetGlintObject()->GetEmitter()) : nullptr;
}

namespace {

void WireParticleDelegate(CGGlintEmitter& emitter, Particles::IGlintParticleEmitterCreationDelegate* delegate)
{
    // Kept for instances started later, since StartInstance reads this field. The loop serves
    // those already running, which would otherwise keep their previous delegate.
    emitter.m_particleDelegate = delegate;
    for (CGGlintEmitter::CEmitterListItem& instance : emitter.m_instances) {
        if (instance.m_emitter && instance.m_emitter->GetEmitter() != nullptr) {
            Particles::SetCreationDelegate(*instance.m_emitter->GetEmitter(), delegate);
        }
    }
}

} // namespace

void CPlaceGlintObject::SetUp()
{
    if (CGGlintEmitter* emitter = GetEmitter()) {
        WireParticleDelegate(*emitter, &m_particleDelegate);
        // Consulted only while an instance starts, so running instances keep the offset they have.
        emitter->m_creationDelegate = &m_emitterDelegate;
    }
}

// Runs before the base destructor deletes the SDK object, so the emitter is still reachable
// through m_object. The delegates are members of this view, and a pointer left in the emitter or a
// running instance would dangle.
CPlaceGlintObject::~CPlaceGlintObject()
{
    if (CGGlintEmitter* emitter = GetEmitter()) {
        WireParticleDelegate(*emitter, nullptr);
        emitter->m_creationDelegate = nullptr;
    }
}

} // namespace Ostrel::Graphics::PlaceFile
