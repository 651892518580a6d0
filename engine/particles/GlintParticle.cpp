#include "engine/particles/GlintParticle.h"

#include <chrono>
#include <cstddef>

#include "engine/particles/GlintEmitter.h"

namespace GlintParticles {

static_assert(offsetof(CGlintParticle, noise) == 64 && sizeof(CGlintParticle) == 256,
              "The fields of every frame fill a particle's first cache line");
static_assert(offsetof(CGlintParticle, color) >= 128 && offsetof(CGlintParticle, size) >= 128 &&
                  offsetof(CGlintParticle, tintAmount) + sizeof(float) <= 192,
              "Drawing reads a particle's first and third cache lines only");
static_assert(offsetof(CGlintParticle, drawnCosine) == offsetof(CGlintParticle, drawnSine) + 4 &&
                  offsetof(CGlintParticle, size) == offsetof(CGlintParticle, drawnSine) + 8 &&
                  offsetof(CGlintParticle, opacity) == offsetof(CGlintParticle, drawnSine) + 12,
              "The quad writer loads sine, cosine, size and opacity as one block");

void CNestedInstances::push_back(SNestedInstance instance)
{
    if (m_instances == nullptr) {
        m_instances = std::make_unique<std::vector<SNestedInstance>>();
    }
    m_instances->push_back(std::move(instance));
}

CGlintParticle* CGlintParticlePool::Take()
{
    if (m_free == nullptr) {
        auto block = std::make_unique<CGlintParticle[]>(kBlockSize);
        for (int i = kBlockSize - 1; i >= 0; --i) {
            block[i].next = m_free;
            m_free = &block[i];
        }
        m_blocks.push_back(std::move(block));
    }
    CGlintParticle* particle = m_free;
    m_free = particle->next;
    particle->next = nullptr;
    particle->previous = nullptr;
    return particle;
}

void CGlintParticlePool::Give(CGlintParticle* particle) noexcept
{
    *particle = CGlintParticle{};
    particle->next = m_free;
    m_free = particle;
}

CGlintParticlePool& CGlintParticlePool::GetInstance()
{
    static CGlintParticlePool pool;
    return pool;
}

Ostrel::CRandomGenerator& GetGlintRandom()
{
    static Ostrel::CRandomGenerator generator(
        static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return generator;
}

float Rand01()
{
    // The top 24 bits: a float of them times 2^-24 never rounds up to 1.
    return static_cast<float>(GetGlintRandom().Next() >> 8) * (1.0f / 16777216.0f);
}

float RandSym()
{
    return Rand01() * 2.0f - 1.0f;
}

float Vary(float base, float spread)
{
    if (spread == 0.0f) {
        return base;
    }
    const float s = RandSym();
    if (spread > 1.0f) {
        return (s * spread + spread) * base;
    }
    return base + s * base * spread;
}

} // namespace GlintParticles
