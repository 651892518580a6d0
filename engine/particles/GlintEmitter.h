#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/particles/GlintEmitterDesc.h"
#include "engine/particles/GlintGraphics.h"
#include "engine/particles/GlintParticle.h"

// The live form of an emitter: layers of particles that emit, age, move and draw.
namespace GlintParticles {

class CGlintParticleLibrary;
class CGlintReader;
class CGlintFile;
struct SQuadConstants;

// Sees each particle being born: {x, y, z, direction x, y, z, rotation}, which it may change.
using GlintCreationCallback = void (*)(float record[7], void* user);

class IGlintParticleEmitter {
public:
    virtual ~IGlintParticleEmitter() = default;

    virtual void Move(float time, float dt) = 0;
    virtual void KillParticles() = 0;
    // count < 0 draws every particle; returns the number drawn.
    virtual int Render(int count, bool randomSubset) = 0;
    virtual int Render() = 0;
    virtual void Update(float time, float dt, float x, float y, float z, bool emit) = 0;
    virtual void Update(float time, float dt) = 0;
    virtual bool Is3D() const = 0;
    // Null for instances.
    virtual const char* GetName() const = 0;
    virtual void SetRotation(const float rows[3][4]) = 0;
    virtual void SetTransform(const float rows[3][4]) = 0;
    virtual void SetWind(float x, float y, float z) = 0;
    virtual void GetWind(float* x, float* y, float* z) const = 0;
    virtual void SetColorScale(float red, float green, float blue, float alpha) = 0;
    virtual void GetColorScale(float* red, float* green, float* blue, float* alpha) const = 0;
    virtual void SetTintColor(float red, float green, float blue, float alpha) = 0;
    virtual void GetTintColor(float* red, float* green, float* blue, float* alpha) const = 0;
    // Dead particles waiting for their nested emitters count.
    virtual bool HasParticles() const = 0;
    virtual int GetNumParticles() const = 0;
    virtual void SetCreationCallback(GlintCreationCallback callback, void* user) = 0;
    virtual void SetScale(float scale) = 0;
    virtual float GetScale() const = 0;
    virtual void SetOffset(float x, float y, float z) = 0;
    virtual void GetOffset(float* x, float* y, float* z) const = 0;
    virtual float GetBoundingRadius() const = 0;
    virtual bool HasAgelessLayer() const = 0;
    virtual void SetUserInt(int value) = 0;
    virtual int GetUserInt() const = 0;
    virtual void AddUserValue(int value) = 0;
};

class CGlintParticleLayer {
public:
    explicit CGlintParticleLayer(const SLayerDesc& desc);

    const SLayerDesc& GetDesc() const noexcept { return *m_desc; }
    int32_t GetParticleCount() const noexcept { return m_particleCount; }
    CGlintParticle* GetHead() const noexcept { return m_head; }
    CGlintParticle* GetTail() const noexcept { return m_tail; }

private:
    friend class CGlintParticleEmitter;

    const SLayerDesc* m_desc;
    bool m_burstDone = false;
    float m_emissionCarry = 0.0f;
    int32_t m_particleCount = 0;
    CGlintParticle* m_head = nullptr;
    CGlintParticle* m_tail = nullptr;
    // The same particles as the list, oldest first: the per-frame passes walk this array, whose
    // addresses the processor can fetch ahead, instead of following the list one load at a time.
    std::vector<CGlintParticle*> m_particles;
    // The over-life values of the curves that hold one value for all of life; the others are
    // listed, and only they are evaluated per particle.
    float m_fixedOverLife[LayerCurveCount] = {};
    ELayerCurve m_varyingCurves[LayerCurveCount] = {};
    int32_t m_varyingCount = 0;
    // A colour neither picked at random nor animated: each particle takes it at birth.
    bool m_colorFixed = false;
    float m_orientation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    bool m_hasOrientationAngles = false;
    float m_usedOrientation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

class CGlintParticleEmitter : public IGlintParticleEmitter {
public:
    // Nested emitters deeper than this refuse the file.
    static constexpr int kMaxNestingDepth = 8;
    // Particles one top-level Update may create, nested emitters included, and the largest burst
    // or point count a file may ask for: a damaged file must not stall a frame or fill memory.
    static constexpr int64_t kMaxEmittedPerUpdate = 10000;
    static constexpr uint32_t kMaxBurstCount = 10000;
    static constexpr uint32_t kMaxPointCount = 10000;
    static constexpr float kTimeScale = 50.0f;

    // A template read from a file.
    static std::unique_ptr<CGlintParticleEmitter> ReadTemplate(CGlintReader& reader, CGlintFile& file,
                                                                CGlintParticleLibrary* library, int depth);
    ~CGlintParticleEmitter() override;
    CGlintParticleEmitter(const CGlintParticleEmitter&) = delete;
    CGlintParticleEmitter& operator=(const CGlintParticleEmitter&) = delete;

    // A new instance sharing this emitter's description.
    std::unique_ptr<CGlintParticleEmitter> CreateInstance() const;

    void Move(float time, float dt) override;
    void KillParticles() override;
    int Render(int count, bool randomSubset) override;
    int Render() override { return Render(-1, false); }
    void Update(float time, float dt, float x, float y, float z, bool emit) override;
    void Update(float time, float dt) override;
    bool Is3D() const override;
    const char* GetName() const override;
    void SetRotation(const float rows[3][4]) override;
    void SetTransform(const float rows[3][4]) override;
    void SetWind(float x, float y, float z) override;
    void GetWind(float* x, float* y, float* z) const override;
    void SetColorScale(float red, float green, float blue, float alpha) override;
    void GetColorScale(float* red, float* green, float* blue, float* alpha) const override;
    void SetTintColor(float red, float green, float blue, float alpha) override;
    void GetTintColor(float* red, float* green, float* blue, float* alpha) const override;
    bool HasParticles() const override;
    int GetNumParticles() const override;
    void SetCreationCallback(GlintCreationCallback callback, void* user) override;
    void SetScale(float scale) override { m_scale = scale; }
    float GetScale() const override { return m_scale; }
    void SetOffset(float x, float y, float z) override;
    void GetOffset(float* x, float* y, float* z) const override;
    float GetBoundingRadius() const override { return m_desc->boundingRadius; }
    bool HasAgelessLayer() const override;
    void SetUserInt(int value) override { m_userInt = value; }
    int GetUserInt() const override { return m_userInt; }
    void AddUserValue(int value) override;
    float GetTimeScale() const { return kTimeScale; }

    const std::vector<CGlintParticleLayer>& GetLayers() const noexcept { return m_layers; }
    const SEmitterDesc& GetDesc() const noexcept { return *m_desc; }
    bool IsEmitting() const noexcept { return m_emitting; }
    bool IsInstance() const noexcept { return m_instance; }
    float GetCurrentValue(EEmitterCurve curve) const noexcept { return m_current[curve]; }

private:
    CGlintParticleEmitter(std::shared_ptr<SEmitterDesc> desc, CGlintParticleLibrary* library);

    const CGlintParticleEmitter& GetRoot() const noexcept;
    void Emit(CGlintParticleLayer& layer, float time, float dt, bool emit);
    void Age(CGlintParticleLayer& layer, float time, float dt);
    // A particle at the end of its life stops its nested emitters and starts those of its death;
    // once they are done it is freed (true).
    bool EndLife(CGlintParticleLayer& layer, CGlintParticle& particle, float time);
    void MoveParticle(CGlintParticle& particle, float time, float dt, bool orbitTurns, bool hasNested) const;
    void CreateParticle(CGlintParticleLayer& layer, int pointIndex, float time, const float bases[LayerCurveCount]);
    void ComputeSpawn(const CGlintParticleLayer& layer, int pointIndex, const float values[LayerCurveCount],
                      float record[7]) const;
    void FreeParticle(CGlintParticleLayer& layer, CGlintParticle* particle) noexcept;
    void RefreshOrientation(CGlintParticleLayer& layer) const;
    int RenderLayer(CGlintParticleLayer& layer, int count, bool randomSubset);
    void PrepareQuadConstants(const CGlintParticleLayer& layer, float frameWidth, float frameHeight,
                              const float uv[4], SQuadConstants& constants) const;
    static void BuildQuad(const SQuadConstants& constants, const CGlintParticle& particle,
                          GlintGraphics::SVertex* quad);

    std::shared_ptr<SEmitterDesc> m_desc;
    CGlintParticleLibrary* m_library;
    SColor m_tint;
    SColor m_colorScale;
    float m_scale = 1.0f;
    float m_offset[3] = {};
    float m_current[EmitterCurveCount] = {};
    float m_emissionFrame[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
    float m_position[3] = {};
    bool m_storedEmit = true;
    std::vector<CGlintParticleLayer> m_layers;
    bool m_instance = false;
    bool m_emitting = true;
    float m_wind[3] = {};
    float m_rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    std::vector<int32_t> m_userValues;
    bool m_userValuesShared = false;
    const CGlintParticleEmitter* m_parent = nullptr;
    // What is left of kMaxEmittedPerUpdate in the running Update; kept by the root emitter.
    mutable int64_t m_emissionBudget = 0;
    const CGlintParticleEmitter* m_template = nullptr;
    GlintCreationCallback m_creationCallback = nullptr;
    void* m_creationUser = nullptr;
    int32_t m_userInt = 0;
    float m_transform[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    bool m_transformIdentity = true;
};

} // namespace GlintParticles
