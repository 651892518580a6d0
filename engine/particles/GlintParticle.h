#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/Random.h"

namespace GlintParticles {

class CGlintParticleEmitter;

namespace CGlintAse {
struct CNode;
}

// A nested emitter instance carried by a particle, with the effect time it started at.
struct SNestedInstance {
    float startTime = 0.0f;
    std::unique_ptr<CGlintParticleEmitter> emitter;
};

// A particle's nested instances behind one pointer: most particles have none, and the record has
// no room for a whole vector.
class CNestedInstances {
public:
    using iterator = std::vector<SNestedInstance>::iterator;
    using const_iterator = std::vector<SNestedInstance>::const_iterator;

    bool empty() const noexcept { return m_instances == nullptr || m_instances->empty(); }
    size_t size() const noexcept { return m_instances != nullptr ? m_instances->size() : 0; }
    SNestedInstance& operator[](size_t index) { return (*m_instances)[index]; }
    const SNestedInstance& operator[](size_t index) const { return (*m_instances)[index]; }
    iterator begin() noexcept { return m_instances != nullptr ? m_instances->begin() : iterator{}; }
    iterator end() noexcept { return m_instances != nullptr ? m_instances->end() : iterator{}; }
    const_iterator begin() const noexcept { return m_instances != nullptr ? m_instances->cbegin() : const_iterator{}; }
    const_iterator end() const noexcept { return m_instances != nullptr ? m_instances->cend() : const_iterator{}; }
    void push_back(SNestedInstance instance);

private:
    std::unique_ptr<std::vector<SNestedInstance>> m_instances;
};

// The fields are ordered by use. The first cache line holds all that Move and Age read and write
// every frame in the common case (no noise, orbit, mesh spin, colour animation or over-life
// curve); the rest is touched only when a particle needs it. Ten thousand particles then stream
// one line each per pass rather than all four. Drawing reads the first and third lines, and the
// second only for a layer that follows its emitter.
struct alignas(64) CGlintParticle {
    // Bits of `motion`: which of Move's less common steps the particle needs.
    static constexpr uint8_t kMotionNoise = 0x1;
    static constexpr uint8_t kMotionOrbit = 0x2;
    static constexpr uint8_t kMotionMeshSpin = 0x4;

    float position[3] = {};
    float direction[3] = {};
    float speed = 0.0f;
    float wind = 0.0f;
    float scale = 1.0f;
    float rotation = 0.0f;
    float spin = 0.0f;
    float birthTime = 0.0f;
    float life = 0.0f;
    float birthWeight = 0.0f;
    bool alive = false;
    bool colorChosen = false;
    // Kept with noise, orbit, contraction and meshSpin, whenever they are set.
    uint8_t motion = 0;
    int32_t frameIndex = 0;

    float noise = 0.0f;
    float orbit = 0.0f;
    float contraction = 0.0f;
    float meshAngle = 0.0f;
    float meshSpin = 0.0f;
    // Drawing reads it only for a layer that follows its emitter.
    float offsetFromEmitter[3] = {};
    float birthSpeed = 0.0f;
    float birthSize = 0.0f;
    float birthSpin = 0.0f;
    float birthMeshSpin = 0.0f;
    float birthNoise = 0.0f;
    float birthWind = 0.0f;
    float birthOrbit = 0.0f;
    float birthContraction = 0.0f;

    float color[4] = {};
    // The rotation of the last draw with its sine and cosine: a particle that has not turned since
    // is drawn without working them out again.
    float drawnRotation = 0.0f;
    float drawnSine = 0.0f;
    float drawnCosine = 1.0f;
    // With everything else drawing reads, so that a draw of a layer that does not follow its
    // emitter streams two cache lines a particle; the quad writer loads the sine, cosine, size and
    // opacity as one block.
    float size = 0.0f;
    float opacity = 0.0f;
    float birthOpacity = 0.0f;
    float tint[4] = {};
    float tintAmount = 0.0f;

    float noisePhase = 0.0f;
    // Also the orbit centre.
    float emitterPosition[3] = {};
    float meshAxis[3] = {0.0f, 0.0f, 1.0f};
    float meshScale = 1.0f;
    const CGlintAse::CNode* shapeNode = nullptr;
    CNestedInstances nested;

    CGlintParticle* previous = nullptr;
    CGlintParticle* next = nullptr;
};

// Particles come from blocks of 64 that are never returned; freed particles are reused first.
class CGlintParticlePool {
public:
    static constexpr int kBlockSize = 64;

    CGlintParticle* Take();
    // Resets the particle (its nested instances go) and puts it at the front of the free list.
    void Give(CGlintParticle* particle) noexcept;

    static CGlintParticlePool& GetInstance();

private:
    std::vector<std::unique_ptr<CGlintParticle[]>> m_blocks;
    CGlintParticle* m_free = nullptr;
};

// The runtime's own generator, seeded from the process clock at its first use; tests seed it.
Ostrel::CRandomGenerator& GetGlintRandom();
// In [0, 1).
float Rand01();
// In [-1, 1).
float RandSym();
// The spread of a birth value.
float Vary(float base, float spread);

} // namespace GlintParticles
