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
    CGGlintFile(const char* name, CGGlintLibrary* library) : PlaceSDK::CGlintFile(name), m_library(library) {}

    // The runtime file's emitter definitions; none without an engine file.
    const char* GetEmitterName(int index) const override;
    int GetEmitterCount() const override;

    // A new emitter handle of the engine file, or null without one.
    ref_ptr<Particles::CGlintParticleEmitter> CreateEmitter(const char* emitterName);
    // The bounding radius of the emitter definition of that name; 0 when there is none.
    float GetEmitterRadius(const char* emitterName) const;

    CGGlintLibrary* m_library;
    ref_ptr<Particles::CGlintFile> m_engineFile;
};

class CGGlintEmitter : public PlaceSDK::CGlintEmitter {
public:
    // One running emitter instance.
    class CEmitterListItem : public PlaceSDK::CGlintEmitterListItem {
    public:
        explicit CEmitterListItem(CGGlintEmitter* owner) noexcept : m_owner(owner) {}
        // Instances without a handle (no engine file) have nothing alive.
        bool IsAlive() const override;
        // Colour, emit position and flag from the owner, then one step of the instance's age: a
        // step back in time restarts the runtime emitter. Instances without a runtime emitter
        // only keep their ages.
        void Update(const float position[3], bool local);

        CGGlintEmitter* m_owner;
        float m_spawnTime = 0.0f;
        float m_lastAliveAge = 0.0f;
        float m_previousAge = -1.0f;
        float m_offset[3] = {0.0f, 0.0f, 0.0f};
        ref_ptr<Particles::CGlintParticleEmitter> m_emitter;
    };

    // At most this many instances start in one update, whatever the rate and the time step.
    static constexpr int kMaxStartsPerUpdate = 1000;

    CGGlintEmitter(PlaceSDK::CGlintFile* file, const char* name) : PlaceSDK::CGlintEmitter(file, name) {}
    ~CGGlintEmitter() override;
    CGGlintEmitter(const CGGlintEmitter&) = delete;
    CGGlintEmitter& operator=(const CGGlintEmitter&) = delete;

    // Starts, ends and advances the instances as the object's settings say; the position is where
    // new particles are emitted (before each instance's offset unless local).
    void Update(const float position[3], const PlaceSDK::CPlaceGlintObject& settings);
    // Drops every instance and its runtime emitter.
    void ReleaseInstances();

    // The particles of every instance.
    int GetParticleCount() const override;
    // The bounding radius of the emitter definition in its particle file.
    float GetRadius() const;

    CGGlintFile* GetGlintFile() const noexcept { return static_cast<CGGlintFile*>(m_file); }

    float m_previousTime = -1.0f;
    float m_spawnCarry = 0.0f;
    Particles::IGlintParticleEmitterCreationDelegate* m_particleDelegate = nullptr;
    std::vector<CEmitterListItem> m_instances;
    // Set once the particle file refused the emitter name: no instance is tried again.
    bool m_emitterRefused = false;

private:
    // Appends one instance with its runtime emitter; false (nothing appended) when the particle file
    // has no emitter of that name.
    bool StartInstance(bool multiple);
};

class CPlaceFile;

// The emitter library of a place file: its particle files come through the place file's
// particle-file list.
class CGGlintLibrary : public PlaceSDK::CGlintLibrary {
public:
    explicit CGGlintLibrary(CPlaceFile* owner) noexcept : m_owner(owner) {}

    // A file that cannot be loaded is logged with a "WARNING: " line and kept without an engine file,
    // so that one missing effect does not stop the layout from loading.
    PlaceSDK::CGlintFile* CreateGlintFile(const char* name) override;
    // Textures of every particle file that has an engine file.
    void CreateTextures();

    CPlaceFile* GetOwner() const noexcept { return m_owner; }

private:
    CPlaceFile* m_owner;
};

// The view of a particle object. Its delegates are handed to the object's emitter when the view is
// made and again whenever the object's emitter changes.
class CPlaceGlintObject : public CPlaceObject {
public:
    class CPlaceEmitterCreationDelegate : public PlaceSDK::IGlintEmitterCreationDelegate {
    public:
        explicit CPlaceEmitterCreationDelegate(CPlaceGlintObject* view) noexcept : m_view(view) {}
        void OnCreateEmitter(float offset[3]) override;
        CPlaceGlintObject* m_view;
    };

    class CParticleCreationDelegate : public Particles::IGlintParticleEmitterCreationDelegate {
    public:
        explicit CParticleCreationDelegate(CPlaceGlintObject* view) noexcept : m_view(view) {}
        void OnCreateParticle(float record[7]) override;
        CPlaceGlintObject* m_view;
    };

    explicit CPlaceGlintObject(PlaceSDK::CPlaceObject* object) noexcept
        : CPlaceObject(object), m_emitterDelegate(this), m_particleDelegate(this)
    {
    }
    // The emitter must not call back into a view that is gone.
    ~CPlaceGlintObject() override;

    // Wires the delegates into the object's emitter and its running instances.
    void SetUp();

    // Advances the object by dt seconds unless it updates only while visible and is hidden or off
    // screen; force advances it anyway.
    void Update(bool force, double dt);
    // Whether the square of the emitter's radius around the object, moved by dx, dy, meets the
    // visible rectangle; always true when the object does not cull or the renderer cannot.
    bool IsOnScreen(float dx, float dy) const;
    // Renders every instance's particles directly through the renderer; opacity is not used.
    void Draw(float dx, float dy, bool force, float opacity) override;

    PlaceSDK::CPlaceGlintObject* GetGlintObject() const noexcept
    {
        return static_cast<PlaceSDK::CPlaceGlintObject*>(m_object);
    }
    CGGlintEmitter* GetEmitter() const noexcept;

    CPlaceEmitterCreationDelegate m_emitterDelegate;
    CParticleCreationDelegate m_particleDelegate;
};

} // namespace Ostrel::Graphics::PlaceFile
