#include <algorithm>
#include <cmath>

#include "engine/particles/GlintEmitter.h"
#include "engine/particles/GlintFile.h"
#include "engine/particles/GlintLibrary.h"

// Turning live particles into textured quads.
namespace GlintParticles {

namespace {

constexpr float kUntexturedFrameSize = 64.0f;
constexpr float kMinimumDrawnOpacity = 0.01f;

uint32_t PackChannel(float value)
{
    // Authored colours lie within 0..1; anything outside (or NaN) must not bleed into other channels.
    const float clamped = value >= 0.0f ? std::min(value, 1.0f) : 0.0f;
    return static_cast<uint32_t>(clamped * 255.0f + 0.5f);
}

// Turns v about the unit axis k by the angle.
void RotateAbout(const float k[3], float angle, float v[3])
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float dot = k[0] * v[0] + k[1] * v[1] + k[2] * v[2];
    const float cross[3] = {k[1] * v[2] - k[2] * v[1], k[2] * v[0] - k[0] * v[2], k[0] * v[1] - k[1] * v[0]};
    for (int i = 0; i < 3; ++i) {
        v[i] = v[i] * c + cross[i] * s + k[i] * dot * (1.0f - c);
    }
}

} // namespace

struct CGlintParticleEmitter::SQuadConstants {
    GlintGraphics::IDevice* device = nullptr;
    const CGlintParticleLayer* layer = nullptr;
    float frameWidth = 0.0f;
    float frameHeight = 0.0f;
    float colorScale[3] = {};
    // The emitter's alpha scale times the device's global alpha; the particle's opacity comes last.
    float alphaScale = 0.0f;
    bool redFirst = false;
    float follow = 0.0f;
    float emitterPosition[3] = {};
    float pivot[2] = {};
    bool oriented = false;
    float rootOffset[3] = {};
    float scale = 1.0f;
    bool transformIdentity = true;
    float transform[3][4] = {};
    float cornerUV[4][2] = {};
};

int CGlintParticleEmitter::Render(int count, bool randomSubset)
{
    if (m_library == nullptr || !m_library->CanDraw()) {
        return 0;
    }
    int drawn = 0;
    for (CGlintParticleLayer& layer : m_layers) {
        drawn += RenderLayer(layer, count, randomSubset);
    }
    return drawn;
}

int CGlintParticleEmitter::RenderLayer(CGlintParticleLayer& layer, int count, bool randomSubset)
{
    if (layer.m_head == nullptr || count == 0) {
        return 0;
    }
    const SLayerDesc& desc = *layer.m_desc;
    const bool hasNested = !desc.nestedTemplates.empty();
    int64_t total = 0;
    if (count >= 1) {
        total = layer.m_particleCount;
        for (const CGlintParticle* particle = layer.m_head; particle != nullptr; particle = particle->next) {
            for (const SNestedInstance& nested : particle->nested) {
                total += nested.emitter->GetNumParticles();
            }
        }
    }
    int drawn = 0;
    if (hasNested) {
        for (CGlintParticle* particle = layer.m_head; particle != nullptr; particle = particle->next) {
            for (SNestedInstance& nested : particle->nested) {
                if (count < 0) {
                    drawn += nested.emitter->Render(-1, randomSubset);
                    continue;
                }
                const int64_t share = total > 0 ? nested.emitter->GetNumParticles() * int64_t{count} / total : 0;
                if (share != 0) {
                    drawn += nested.emitter->Render(static_cast<int>(share), randomSubset);
                }
            }
        }
    }
    const bool threeDimensional = Is3D();
    float uv[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    if (desc.flipU) {
        std::swap(uv[0], uv[1]);
    }
    if (desc.flipV != threeDimensional) {
        std::swap(uv[2], uv[3]);
    }
    float frameWidth = kUntexturedFrameSize;
    float frameHeight = kUntexturedFrameSize;
    if (desc.texture != nullptr && desc.texture->GetFrameCount() > 0) {
        frameWidth = desc.texture->GetFrame(0).width;
        frameHeight = desc.texture->GetFrame(0).height;
    }
    GlintGraphics::IDevice& device = *m_library->GetDevice();
    device.SetRenderState(GlintGraphics::RenderStateAlphaBlend, true);
    device.SetBlendFunc(desc.alphaSource ? GlintGraphics::BlendSrcAlpha : GlintGraphics::BlendOne,
                        desc.additive ? GlintGraphics::BlendOne : GlintGraphics::BlendInvSrcAlpha);

    const bool headFirst = !desc.additive && desc.newestFirst;
    const bool newestOnly = count > 0 && !randomSubset;
    CGlintParticle* particle = layer.m_head;
    if (!headFirst) {
        particle = layer.m_tail;
        if (newestOnly) {
            particle = layer.m_head;
            for (int i = 1; i < count && particle->next != nullptr; ++i) {
                particle = particle->next;
            }
        }
    }
    SQuadConstants constants;
    PrepareQuadConstants(layer, frameWidth, frameHeight, uv, constants);
    int32_t currentFrame = -1;
    int visited = 0;
    for (; particle != nullptr; particle = headFirst ? particle->next : particle->previous) {
        if (newestOnly && headFirst && visited >= count) {
            break;
        }
        ++visited;
        if (count > 0 && randomSubset && total > count &&
            static_cast<int64_t>(GetGlintRandom().Next() % static_cast<uint64_t>(total)) >= count) {
            continue;
        }
        if (!particle->alive || particle->opacity <= kMinimumDrawnOpacity) {
            continue;
        }
        if (particle->frameIndex != currentFrame) {
            m_library->Flush();
            GlintGraphics::ITexture* texture = nullptr;
            if (desc.texture != nullptr && particle->frameIndex < desc.texture->GetFrameCount()) {
                texture = desc.texture->GetFrame(particle->frameIndex).texture.get();
            }
            device.SetTexture(0, texture);
            currentFrame = particle->frameIndex;
        }
        BuildQuad(constants, *particle, m_library->NextQuad());
        ++drawn;
    }
    m_library->Flush();
    return drawn;
}

void CGlintParticleEmitter::PrepareQuadConstants(const CGlintParticleLayer& layer, float frameWidth,
                                                 float frameHeight, const float uv[4],
                                                 SQuadConstants& constants) const
{
    const SLayerDesc& desc = *layer.m_desc;
    const CGlintParticleEmitter& root = GetRoot();
    GlintGraphics::IDevice& device = *m_library->GetDevice();
    constants.device = &device;
    constants.layer = &layer;
    constants.frameWidth = frameWidth;
    constants.frameHeight = frameHeight;
    constants.colorScale[0] = m_colorScale.red;
    constants.colorScale[1] = m_colorScale.green;
    constants.colorScale[2] = m_colorScale.blue;
    constants.alphaScale = m_colorScale.alpha * device.GetGlobalAlpha();
    constants.redFirst = device.GetColorOrder() != 0;
    constants.follow = desc.followEmitter;
    std::copy(std::begin(m_position), std::end(m_position), constants.emitterPosition);
    constants.pivot[0] = desc.pivot[0];
    constants.pivot[1] = desc.pivot[1];
    constants.oriented = root.m_desc->threeDimensional && (desc.orientationMode == 1 || layer.m_hasOrientationAngles);
    std::copy(std::begin(root.m_offset), std::end(root.m_offset), constants.rootOffset);
    constants.scale = m_scale;
    constants.transformIdentity = root.m_transformIdentity;
    std::copy(&root.m_transform[0][0], &root.m_transform[0][0] + 12, &constants.transform[0][0]);
    const float cornerUV[4][2] = {{uv[0], uv[2]}, {uv[1], uv[2]}, {uv[1], uv[3]}, {uv[0], uv[3]}};
    std::copy(&cornerUV[0][0], &cornerUV[0][0] + 8, &constants.cornerUV[0][0]);
}

void CGlintParticleEmitter::BuildQuad(const SQuadConstants& constants, const CGlintParticle& particle,
                                      GlintGraphics::SVertex* quad)
{
    float color[4];
    const float amount = particle.tintAmount;
    for (int i = 0; i < 4; ++i) {
        if (amount == 0.0f) {
            color[i] = particle.color[i];
        } else if (amount == 1.0f) {
            color[i] = particle.tint[i];
        } else {
            color[i] = particle.color[i] * (1.0f - amount) + particle.tint[i] * amount;
        }
    }
    color[0] *= constants.colorScale[0];
    color[1] *= constants.colorScale[1];
    color[2] *= constants.colorScale[2];
    color[3] *= constants.alphaScale * particle.opacity;
    const uint32_t red = PackChannel(color[0]);
    const uint32_t green = PackChannel(color[1]);
    const uint32_t blue = PackChannel(color[2]);
    const uint32_t alpha = PackChannel(color[3]);
    const uint32_t packed =
        constants.redFirst ? (alpha << 24 | blue << 16 | green << 8 | red) : (alpha << 24 | red << 16 | green << 8 | blue);

    const float halfWidth = constants.frameWidth * particle.size;
    const float halfHeight = constants.frameHeight * particle.size;
    float position[3];
    const float follow = constants.follow;
    for (int axis = 0; axis < 3; ++axis) {
        if (follow == 0.0f) {
            position[axis] = particle.position[axis];
            continue;
        }
        const float followed = constants.emitterPosition[axis] + particle.offsetFromEmitter[axis];
        position[axis] =
            follow == 1.0f ? followed : particle.position[axis] + (followed - particle.position[axis]) * follow;
    }
    const float theta = particle.rotation;
    float u[3];
    float v[3];
    if (!constants.oriented) {
        // Unturned particles are the common case; sin(+-0) is the angle itself and cos(+-0) is 1.
        float c = 1.0f;
        float s = theta;
        if (theta != 0.0f) {
            c = std::cos(theta);
            s = std::sin(theta);
        }
        u[0] = halfWidth * c;
        u[1] = halfWidth * s;
        u[2] = 0.0f;
        v[0] = -halfHeight * s;
        v[1] = halfHeight * c;
        v[2] = 0.0f;
    } else {
        const CGlintParticleLayer& layer = *constants.layer;
        for (int i = 0; i < 3; ++i) {
            u[i] = layer.m_usedOrientation[0][i];
            v[i] = layer.m_usedOrientation[1][i];
        }
        if (theta != 0.0f) {
            RotateAbout(layer.m_usedOrientation[2], theta, u);
            RotateAbout(layer.m_usedOrientation[2], theta, v);
        }
        for (int i = 0; i < 3; ++i) {
            u[i] *= halfWidth;
            v[i] *= halfHeight;
        }
    }
    float centre[3];
    for (int i = 0; i < 3; ++i) {
        centre[i] = position[i] - constants.pivot[0] * u[i] - constants.pivot[1] * v[i];
    }
    static constexpr float kCornerSigns[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int corner = 0; corner < 4; ++corner) {
        float p[3];
        for (int i = 0; i < 3; ++i) {
            p[i] = centre[i] + kCornerSigns[corner][0] * u[i] + kCornerSigns[corner][1] * v[i];
            p[i] = constants.rootOffset[i] + constants.scale * p[i];
        }
        if (!constants.transformIdentity) {
            const auto& m = constants.transform;
            const float x = m[0][0] * p[0] + m[0][1] * p[1] + m[0][2] * p[2] + m[0][3];
            const float y = m[1][0] * p[0] + m[1][1] * p[1] + m[1][2] * p[2] + m[1][3];
            const float z = m[2][0] * p[0] + m[2][1] * p[1] + m[2][2] * p[2] + m[2][3];
            p[0] = x;
            p[1] = y;
            p[2] = z;
        }
        quad[corner] = {p[0], p[1], p[2], packed, constants.cornerUV[corner][0], constants.cornerUV[corner][1]};
    }
    if (constants.oriented && particle.shapeNode != nullptr) {
        const CGlintParticleLayer& layer = *constants.layer;
        float rows[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (auto& row : rows) {
            RotateAbout(particle.meshAxis, particle.meshAngle, row);
        }
        float world[3][4];
        for (int r = 0; r < 3; ++r) {
            const float rowScale = particle.meshScale * particle.shapeNode->scale[r];
            for (int c = 0; c < 3; ++c) {
                world[r][c] = 0.0f;
                for (int k = 0; k < 3; ++k) {
                    world[r][c] += rows[r][k] * rowScale * layer.m_usedOrientation[k][c];
                }
            }
            world[r][3] = centre[r];
        }
        constants.device->SetShapeTransform(world);
        constants.device->SetShapeTransform(nullptr);
    }
}

} // namespace GlintParticles
