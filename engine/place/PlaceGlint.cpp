#include "engine/place/PlaceGlint.h"

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/particles/GlintException.h"
#include "engine/place/PlaceFile.h"

namespace Ostrel::Graphics::PlaceFile {

// ---- Particle files ----

const char* CGGlintFile::GetEmitterName(int index) const
{
    if (!m_EngineFile || m_EngineFile->GetRuntimeFile() == nullptr) {
        return nullptr;
    }
    const GlintParticles::IGlintParticleEmitter* emitter = m_EngineFile->GetRuntimeFile()->GetEmitter(index);
    return emitter != nullptr ? emitter->GetName() : nullptr;
}

int CGGlintFile::GetEmitterCount() const
{
    if (!m_EngineFile || m_EngineFile->GetRuntimeFile() == nullptr) {
        return 0;
    }
    return m_EngineFile->GetRuntimeFile()->GetNumEmitters();
}

ref_ptr<Particles::CGlintParticleEmitter> CGGlintFile::CreateEmitter(const char* emitterName)
{
    if (!m_EngineFile || m_EngineFile->GetRefCount() <= 0) {
        return nullptr;
    }
    return m_EngineFile->CreateEmitter(emitterName, 0.0f);
}

float CGGlintFile::GetEmitterRadius(const char* emitterName) const
{
    if (!m_EngineFile || m_EngineFile->GetRuntimeFile() == nullptr) {
        return 0.0f;
    }
    const GlintParticles::IGlintParticleEmitter* emitter = m_EngineFile->GetRuntimeFile()->FindEmitter(emitterName);
    return emitter != nullptr ? emitter->GetBoundingRadius() : 0.0f;
}

// ---- Emitters ----

bool CGGlintEmitter::CEmitterListItem::IsAlive() const
{
    return m_Emitter && m_Emitter->GetEmitter() != nullptr && m_Emitter->GetEmitter()->GetNumParticles() != 0;
}

int CGGlintEmitter::GetParticleCount() const
{
    int count = 0;
    for (const CEmitterListItem& instance : m_Instances) {
        if (instance.m_Emitter && instance.m_Emitter->GetEmitter() != nullptr) {
            count += instance.m_Emitter->GetEmitter()->GetNumParticles();
        }
    }
    return count;
}

float CGGlintEmitter::GetRadius() const
{
    const CGGlintFile* file = GetGlintFile();
    return file != nullptr ? file->GetEmitterRadius(m_EmitterName.c_str()) : 0.0f;
}

// ---- The library ----

PlaceSDK::CGlintFile* CGGlintLibrary::CreateGlintFile(const char* name)
{
    auto file = std::make_unique<CGGlintFile>(name != nullptr ? name : "", this);
    const ref_ptr<Particles::CGlintFileLocalManager> particleFiles =
        m_Owner != nullptr ? m_Owner->GetParticleFiles() : nullptr;
    if (particleFiles) {
        try {
            file->m_EngineFile = particleFiles->LoadGlintFile(file->m_Name.c_str(), false);
        } catch (const CException& exception) {
            LogError("WARNING: Can't load particle file '%s': %s", file->m_Name.c_str(),
                     exception.GetMessage().c_str());
        } catch (const GlintParticles::CGlintException& exception) {
            LogError("WARNING: Can't load particle file '%s': %s", file->m_Name.c_str(), exception.GetMessage());
        }
    }
    return file.release();
}

void CGGlintLibrary::CreateTextures()
{
    for (const std::unique_ptr<PlaceSDK::CGlintFile>& file : GetFiles()) {
        const auto* engineFile = static_cast<const CGGlintFile*>(file.get());
        if (engineFile->m_EngineFile && engineFile->m_EngineFile->GetRefCount() > 0 &&
            engineFile->m_EngineFile->GetRuntimeFile() != nullptr) {
            engineFile->m_EngineFile->GetRuntimeFile()->CreateTextures();
        }
    }
}

// ---- Particle object views ----

void CPlaceGlintObject::CPlaceEmitterCreationDelegate::OnCreateEmitter(float offset[3])
{
    // With several instances each starts at its own point of the shape.
    PlaceSDK::CPlaceGlintObject* object = m_View->GetGlintObject();
    if (object == nullptr || !object->m_MultipleEmitters) {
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
    PlaceSDK::CPlaceGlintObject* object = m_View->GetGlintObject();
    if (object == nullptr || object->m_MultipleEmitters) {
        return;
    }
    const Geometry::CVector3 point = object->GetEmitterOffset();
    record[0] += point.x;
    record[1] += point.y;
    record[2] += point.z;
}

CGGlintEmitter* CPlaceGlintObject::GetEmitter() const noexcept
{
    return m_Object != nullptr ? dynamic_cast<CGGlintEmitter*>(GetGlintObject()->GetEmitter()) : nullptr;
}

namespace {

void WireParticleDelegate(CGGlintEmitter& emitter, Particles::IGlintParticleEmitterCreationDelegate* delegate)
{
    emitter.m_ParticleDelegate = delegate;
    for (CGGlintEmitter::CEmitterListItem& instance : emitter.m_Instances) {
        if (instance.m_Emitter && instance.m_Emitter->GetEmitter() != nullptr) {
            Particles::SetCreationDelegate(*instance.m_Emitter->GetEmitter(), delegate);
        }
    }
}

} // namespace

void CPlaceGlintObject::SetUp()
{
    if (CGGlintEmitter* emitter = GetEmitter()) {
        WireParticleDelegate(*emitter, &m_ParticleDelegate);
        emitter->m_CreationDelegate = &m_EmitterDelegate;
    }
}

CPlaceGlintObject::~CPlaceGlintObject()
{
    if (CGGlintEmitter* emitter = GetEmitter()) {
        WireParticleDelegate(*emitter, nullptr);
        emitter->m_CreationDelegate = nullptr;
    }
}

} // namespace Ostrel::Graphics::PlaceFile
