#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/particles/ParticleFiles.h"
#include "engine/place/PlaceViews.h"
#include "engine/sdk/place/GlintLibrary.h"

// The particle side of a loaded layout: the particle files of its emitter library loaded through
// the place file's particle-file list, the emitter definitions of its particle objects and their
// views.
namespace Ostrel::Graphics::PlaceFile {

class CGGlintLibrary;

// One particle file of a layout; without an engine file when it could not be loaded.
class CGGlintFile : public PlaceSDK::CGlintFile {
public:
    CGGlintFile(const char* name, CGGlintLibrary* library) : PlaceSDK::CGlintFile(name), m_Library(library) {}

    // The runtime file's emitter definitions; none without an engine file.
    const char* GetEmitterName(int index) const override;
    int GetEmitterCount() const override;

    // A new emitter handle of the engine file, or null without one.
    ref_ptr<Particles::CGlintParticleEmitter> CreateEmitter(const char* emitterName);
    // The bounding radius of the emitter definition of that name; 0 when there is none.
    float GetEmitterRadius(const char* emitterName) const;

    CGGlintLibrary* m_Library;
    ref_ptr<Particles::CGlintFile> m_EngineFile;
};

class CGGlintEmitter : public PlaceSDK::CGlintEmitter {
public:
    // One running emitter instance.
    class CEmitterListItem : public PlaceSDK::CGlintEmitterListItem {
    public:
        explicit CEmitterListItem(CGGlintEmitter* owner) noexcept : m_Owner(owner) {}
        // Instances without a handle (no engine file) have nothing alive.
        bool IsAlive() const override;

        CGGlintEmitter* m_Owner;
        float m_SpawnTime = 0.0f;
        float m_LastAliveAge = 0.0f;
        float m_PreviousAge = -1.0f;
        float m_Offset[3] = {0.0f, 0.0f, 0.0f};
        ref_ptr<Particles::CGlintParticleEmitter> m_Emitter;
    };

    CGGlintEmitter(PlaceSDK::CGlintFile* file, const char* name) : PlaceSDK::CGlintEmitter(file, name) {}

    // The particles of every instance.
    int GetParticleCount() const override;
    // The bounding radius of the emitter definition in its particle file.
    float GetRadius() const;

    CGGlintFile* GetGlintFile() const noexcept { return static_cast<CGGlintFile*>(m_File); }

    float m_PreviousTime = -1.0f;
    float m_SpawnCarry = 0.0f;
    Particles::IGlintParticleEmitterCreationDelegate* m_ParticleDelegate = nullptr;
    std::vector<CEmitterListItem> m_Instances;
};

class CPlaceFile;

// The emitter library of a place file: its particle files come through the place file's
// particle-file list.
class CGGlintLibrary : public PlaceSDK::CGlintLibrary {
public:
    explicit CGGlintLibrary(CPlaceFile* owner) noexcept : m_Owner(owner) {}

    // A file that cannot be loaded is logged with a "WARNING: " line and kept without an engine file,
    // so that one missing effect does not stop the layout from loading.
    PlaceSDK::CGlintFile* CreateGlintFile(const char* name) override;
    // Textures of every particle file that has an engine file.
    void CreateTextures();

    CPlaceFile* GetOwner() const noexcept { return m_Owner; }

private:
    CPlaceFile* m_Owner;
};

// The view of a particle object. Its delegates are handed to the object's emitter when the view is
// made and again whenever the object's emitter changes.
class CPlaceGlintObject : public CPlaceObject {
public:
    class CPlaceEmitterCreationDelegate : public PlaceSDK::IGlintEmitterCreationDelegate {
    public:
        explicit CPlaceEmitterCreationDelegate(CPlaceGlintObject* view) noexcept : m_View(view) {}
        void OnCreateEmitter(float offset[3]) override;
        CPlaceGlintObject* m_View;
    };

    class CParticleCreationDelegate : public Particles::IGlintParticleEmitterCreationDelegate {
    public:
        explicit CParticleCreationDelegate(CPlaceGlintObject* view) noexcept : m_View(view) {}
        void OnCreateParticle(float record[7]) override;
        CPlaceGlintObject* m_View;
    };

    explicit CPlaceGlintObject(PlaceSDK::CPlaceObject* object) noexcept
        : CPlaceObject(object), m_EmitterDelegate(this), m_ParticleDelegate(this)
    {
    }
    // The emitter must not call back into a view that is gone.
    ~CPlaceGlintObject() override;

    // Wires the delegates into the object's emitter and its running instances.
    void SetUp();

    PlaceSDK::CPlaceGlintObject* GetGlintObject() const noexcept
    {
        return static_cast<PlaceSDK::CPlaceGlintObject*>(m_Object);
    }
    CGGlintEmitter* GetEmitter() const noexcept;

    CPlaceEmitterCreationDelegate m_EmitterDelegate;
    CParticleCreationDelegate m_ParticleDelegate;
};

} // namespace Ostrel::Graphics::PlaceFile
