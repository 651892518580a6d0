/*
 * Draws an emitter's live particles as textured quads, layer by layer, with the nested emitters of
 * a layer drawn before its own particles. For each layer the values shared by its quads are worked
 * out once; the particles are then walked in drawing order, filtered, and written into room
 * reserved in the library's batch. A quad must be committed before the batch is flushed, and the
 * batch flushed before the texture or blend state changes, or quads would be drawn with the wrong
 * state. The sine and cosine of a particle's rotation are kept in the particle and must be
 * refreshed before its quad is written.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>

#include "engine/particles/GlintEmitter.h"
#include "engine/particles/GlintFile.h"
#include "engine/particles/GlintLibrary.h"
#include "engine/particles/GlintQuadKernel.h"

// Turning live particles into textured quads.
namespace GlintParticles {

namespace {

// Stands in for both frame sides when a layer has no texture or its texture has no frames.
constexpr float kUntexturedFrameSize = 64.0f;
// Particles at exactly this opacity are skipped as well.
constexpr float kMinimumDrawnOpacity = 0.01f;
// How many particles ahead of the one being drawn the walk asks the memory for.
constexpr std::ptrdiff_t kPrefetchDistance = 8;

// Turns v about the unit axis k by the angle of the given cosine and sine.
void RotateAbout(const float k[3], float c, float s, float v[3])
{
    // k must have length 1, or v would change size. The dot and cross products are taken first
    // because the loop overwrites v. Turning (1, 0, 0) by a quarter turn about (0, 0, 1) uses c =
    // 0 and s = 1 and gives (0, 1, 0).
    const float dot = k[0] * v[0] + k[1] * v[1] + k[2] * v[2];
    const float cross[3] = {k[1] * v[2] - k[2] * v[1], k[2] * v[0] - k[0] * v[2], k[0] * v[1] - k[1] * v[0]};
    for (int i = 0; i < 3; ++i) {
        v[i] = v[i] * c + cross[i] * s + k[i] * dot * (1.0f - c);
    }
}

void RotateAbout(const float k[3], float angle, float v[3])
{
    RotateAbout(k, std::cos(angle), std::sin(angle), v);
}

// Brings in the cache lines drawing reads: the second only for quads that follow the emitter or
// are not flat.
void PrefetchForDrawing(const CGlintParticle* particle, bool secondLine)
{
#if defined(__GNUC__) || defined(__clang__)
    const char* bytes = reinterpret_cast<const char*>(particle);
    // A prefetch is only a hint and changes no result. The offsets 0, 64 and 128 assume 64-byte
    // cache lines and depend on where CGlintParticle keeps its fields, so moving fields there can
    // make these the wrong lines.
    __builtin_prefetch(bytes);
    if (secondLine) {
        __builtin_prefetch(bytes + 64);
    }
    __builtin_prefetch(bytes + 128);
#else
    (void)particle;
    (void)secondLine;
#endif
}

// The particle's drawn sine and cosine, worked out again only when it has turned since its last draw.
void TurnForDrawing(CGlintParticle& particle)
{
    const float theta = particle.rotation;
    // Comparing bits tells +0 from -0, which keeps the sign of the sine right, and lets an
    // unchanged NaN count as equal, which an ordinary comparison would not.
    if (std::bit_cast<uint32_t>(theta) == std::bit_cast<uint32_t>(particle.drawnRotation)) {
        return;
    }
    // Unturned particles are the common case; sin(+-0) is the angle itself and cos(+-0) is 1.
    float c = 1.0f;
    float s = theta;
    if (theta != 0.0f) {
        c = std::cos(theta);
        s = std::sin(theta);
    }
    // The three fields belong together: writing drawnRotation without the other two would make the
    // next call keep stale values.
    particle.drawnRotation = theta;
    particle.drawnSine = s;
    particle.drawnCosine = c;
}

} // namespace

// The count applies to each layer separately, so a count of 10 on two layers without nested
// emitters can draw 20 particles. The library test comes first because RenderLayer uses the
// library and its device without testing them.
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
    // The layer's own and nested particles, needed only to divide up a positive count.
    int64_t total = 0;
    if (count >= 1) {
        total = layer.m_particleCount;
        if (hasNested) {
            for (const CGlintParticle* particle = layer.m_head; particle != nullptr; particle = particle->next) {
                for (const SNestedInstance& nested : particle->nested) {
                    total += nested.emitter->GetNumParticles();
                }
            }
        }
    }
    int drawn = 0;
    // Nested emitters go first: each sets its own blend state and texture, so this layer's state
    // is set after them, and its quads land on top of theirs.
    if (hasNested) {
        for (CGlintParticle* particle = layer.m_head; particle != nullptr; particle = particle->next) {
            for (SNestedInstance& nested : particle->nested) {
                if (count < 0) {
                    drawn += nested.emitter->Render(-1, randomSubset);
                    continue;
                }
                // Each nested emitter gets its part of the count, rounded down. With a count of 10
                // and a total of 40, an emitter of 20 particles gets 5 and one of 3 gets none. The
                // product is formed in 64 bits so that it cannot overflow an int.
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
    // Three-dimensional drawing already turns v over, so a flipV layer there ends up unswapped:
    // the swap happens when exactly one of the two is set.
    if (desc.flipV != threeDimensional) {
        std::swap(uv[2], uv[3]);
    }
    float frameWidth = kUntexturedFrameSize;
    float frameHeight = kUntexturedFrameSize;
    // Frame 0 sets the size for the whole layer, even for particles showing another frame.
    if (desc.texture != nullptr && desc.texture->GetFrameCount() > 0) {
        frameWidth = desc.texture->GetFrame(0).width;
        frameHeight = desc.texture->GetFrame(0).height;
    }
    GlintGraphics::IDevice& device = *m_library->GetDevice();
    device.SetRenderState(GlintGraphics::RenderStateAlphaBlend, true);
    // Without alphaSource the source colour is added at full strength, which suits colours already
    // multiplied by their alpha.
    device.SetBlendFunc(desc.alphaSource ? GlintGraphics::BlendSrcAlpha : GlintGraphics::BlendOne,
                        desc.additive ? GlintGraphics::BlendOne : GlintGraphics::BlendInvSrcAlpha);

    // The array holds the list's particles oldest first: walking it backwards runs from the head.
    const bool headFirst = !desc.additive && desc.newestFirst;
    const bool newestOnly = count > 0 && !randomSubset;
    const std::vector<CGlintParticle*>& particles = layer.m_particles;
    const auto size = static_cast<std::ptrdiff_t>(particles.size());
    // With 100 particles and a count of 30 this is 70, so indices 70 to 99 are drawn. A count
    // above the size gives 0.
    const std::ptrdiff_t firstNewest = newestOnly ? std::max<std::ptrdiff_t>(size - count, 0) : 0;
    const std::ptrdiff_t step = headFirst ? -1 : 1;
    std::ptrdiff_t index = headFirst ? size - 1 : firstNewest;
    // One step past the last index in the direction of the walk. Walking back to index 0 makes it
    // -1, which is why the indices are signed.
    const std::ptrdiff_t stop = headFirst ? firstNewest - 1 : size;

    SQuadConstants constants;
    PrepareQuadConstants(layer, frameWidth, frameHeight, uv, constants);
    const CFlatQuadWriter writer(constants);
    const bool flat = CFlatQuadWriter::Handles(constants);
    const bool byFour = CFlatQuadWriter::HandlesFour(constants);

    // Quads go straight into room reserved at the end of the batch and join it once written.
    GlintGraphics::SVertex* room = nullptr;
    int roomLeft = 0;
    int written = 0;
    auto writeOne = [&](const CGlintParticle& particle) {
        // Quads already written must join the batch before new room is asked for. ReserveQuads
        // sets roomLeft, which has to come back above zero for the write below.
        if (roomLeft == 0) {
            m_library->CommitQuads(written);
            written = 0;
            room = m_library->ReserveQuads(roomLeft);
        }
        if (flat) {
            writer.Write(particle, room);
        } else {
            BuildQuad(constants, particle, room);
        }
        // A quad is four vertices, while written and roomLeft count quads.
        room += 4;
        ++written;
        --roomLeft;
    };
    // Particles waiting to be written four at a time, in drawing order.
    const CGlintParticle* waiting[4];
    int waitingCount = 0;
    auto writeWaiting = [&] {
        // Fewer than four particles, or room for fewer than four quads, go through writeOne, which
        // reserves more when needed. With room for two, two are written, new room is reserved and
        // the other two follow in the same order.
        if (waitingCount == 4 && roomLeft >= 4) {
            writer.WriteFour(waiting, room);
            room += 16;
            written += 4;
            roomLeft -= 4;
        } else {
            for (int i = 0; i < waitingCount; ++i) {
                writeOne(*waiting[i]);
            }
        }
        waitingCount = 0;
    };

    // Matches no valid frame index, so the first particle drawn binds its texture.
    int32_t currentFrame = -1;
    for (; index != stop; index += step) {
        const std::ptrdiff_t ahead = index + kPrefetchDistance * step;
        // Near the end of the walk the index ahead lies outside the array, so there is nothing to
        // fetch.
        if (ahead >= 0 && ahead < size) {
            PrefetchForDrawing(particles[static_cast<size_t>(ahead)], !byFour);
        }
        CGlintParticle& particle = *particles[static_cast<size_t>(index)];
        // Each particle passes with a chance of count / total, so the number drawn varies around
        // the share. With a count of 25 and a total of 100, remainders 0 to 24 pass.
        if (count > 0 && randomSubset && total > count &&
            static_cast<int64_t>(GetGlintRandom().Next() % static_cast<uint64_t>(total)) >= count) {
            continue;
        }
        // Dead particles stay in the array while their nested emitters finish, but draw no quad of
        // their own.
        if (!particle.alive || particle.opacity <= kMinimumDrawnOpacity) {
            continue;
        }
        if (particle.frameIndex != currentFrame) {
            // The waiting and written quads still belong to the old texture, so they are
            // completed, committed and flushed before SetTexture. Setting roomLeft to 0 makes the
            // next quad reserve new room instead of using room taken before the flush.
            writeWaiting();
            m_library->CommitQuads(written);
            written = 0;
            roomLeft = 0;
            m_library->Flush();
            GlintGraphics::ITexture* texture = nullptr;
            // A frame index past the end draws without a texture instead of reading outside the
            // frames.
            if (desc.texture != nullptr && particle.frameIndex < desc.texture->GetFrameCount()) {
                texture = desc.texture->GetFrame(particle.frameIndex).texture.get();
            }
            device.SetTexture(0, texture);
            currentFrame = particle.frameIndex;
        }
        // Must come before the particle is queued or written, as the quad is built from the stored
        // sine and cosine.
        TurnForDrawing(particle);
        if (byFour) {
            waiting[waitingCount] = &particle;
            if (++waitingCount == 4) {
                writeWaiting();
            }
        } else {
            writeOne(particle);
        }
        ++drawn;
    }
    // Up to three particles may still be waiting. The flush that follows draws them while this
    // layer's texture and blend state are still set.
    writeWaiting();
    m_library->CommitQuads(written);
    m_library->Flush();
    return drawn;
}

// Colour scale, size scale and position come from this emitter, while offset, transform and the
// three-dimensional switch come from the root, so nested emitters share the outermost placement.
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
    // Outside a three-dimensional root the layer's orientation settings have no effect and its
    // quads are flat.
    constants.oriented = root.m_desc->threeDimensional && (desc.orientationMode == 1 || layer.m_hasOrientationAngles);
    std::copy(std::begin(root.m_offset), std::end(root.m_offset), constants.rootOffset);
    constants.scale = m_scale;
    constants.transformIdentity = root.m_transformIdentity;
    // Copies the three rows of four as one run of 12 floats, so both arrays must keep the same
    // layout.
    std::copy(&root.m_transform[0][0], &root.m_transform[0][0] + 12, &constants.transform[0][0]);
    // The corners go round the quad: unflipped they are (0, 0), (1, 0), (1, 1), (0, 1).
    const float cornerUV[4][2] = {{uv[0], uv[2]}, {uv[1], uv[2]}, {uv[1], uv[3]}, {uv[0], uv[3]}};
    std::copy(&cornerUV[0][0], &cornerUV[0][0] + 8, &constants.cornerUV[0][0]);
}

// The drawn sine and cosine must be those of the particle's rotation (TurnForDrawing).
void CGlintParticleEmitter::BuildQuad(const SQuadConstants& constants, const CGlintParticle& particle,
                                      GlintGraphics::SVertex* quad)
{
    const uint32_t packed = PackColor(constants, particle);
    // The size scales the whole frame side into half a quad side: a 64-wide frame at size 0.5
    // reaches 32 to each side of the centre.
    const float halfWidth = constants.frameWidth * particle.size;
    const float halfHeight = constants.frameHeight * particle.size;
    float position[3];
    DrawnPosition(constants, particle, position);
    const float theta = particle.rotation;
    float u[3];
    float v[3];
    if (!constants.oriented) {
        FlatAxes(halfWidth, halfHeight, particle.drawnCosine, particle.drawnSine, u, v);
    } else {
        const CGlintParticleLayer& layer = *constants.layer;
        for (int i = 0; i < 3; ++i) {
            u[i] = layer.m_usedOrientation[0][i];
            v[i] = layer.m_usedOrientation[1][i];
        }
        // Turns both axes about the third row of the layer's orientation, so the quad spins in its
        // own plane. At zero rotation the axes would come out unchanged.
        if (theta != 0.0f) {
            RotateAbout(layer.m_usedOrientation[2], particle.drawnCosine, particle.drawnSine, u);
            RotateAbout(layer.m_usedOrientation[2], particle.drawnCosine, particle.drawnSine, v);
        }
        for (int i = 0; i < 3; ++i) {
            u[i] *= halfWidth;
            v[i] *= halfHeight;
        }
    }
    float centre[3];
    // Fills the four vertices and also gives back the centre, which the shape transform below uses
    // as its position.
    BuildCorners(constants, position, u, v, packed, quad, centre);
    if (constants.oriented && particle.shapeNode != nullptr) {
        const CGlintParticleLayer& layer = *constants.layer;
        float rows[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        // Turning the three unit axes one by one makes them the rows of the particle's rotation
        // matrix.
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
