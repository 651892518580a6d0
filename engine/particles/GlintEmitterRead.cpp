/*
 * Builds emitter templates from a file and makes live instances that share their description.
 * ReadTemplate and ReadLayer call each other, since a layer can hold nested emitters, and a depth
 * passed down the calls bounds the recursion. The reads follow the byte order of the file, so none
 * can be moved, added or dropped without shifting everything after it. The rest sets and queries
 * an emitter's own state; some calls stay with that emitter and others go down through the
 * particles to their nested emitters.
 */
#include "engine/particles/GlintEmitter.h"
#include "engine/particles/GlintException.h"
#include "engine/particles/GlintFile.h"
#include "engine/particles/GlintReader.h"

// Reading emitter templates, making instances, and the emitter's plain settings.
namespace GlintParticles {

namespace {

// Smallest records, for checking counts before allocating.
constexpr uint32_t kMinimumLayerBytes = 300;
constexpr uint32_t kMinimumEmitterBytes = 200;

// Reads the curves from first to last, both included, in enum order.
void ReadCurves(CGlintReader& reader, CGlintCurve* curves, int first, int last)
{
    for (int i = first; i <= last; ++i) {
        curves[i].Read(reader);
    }
}

// The curves come in four runs with other fields between them, and together the runs cover the
// whole of ELayerCurve. A throw part of the way through frees the half-built layer and its nested
// templates through their unique_ptrs.
std::unique_ptr<SLayerDesc> ReadLayer(CGlintReader& reader, CGlintFile& file, CGlintParticleLibrary* library,
                                      int depth)
{
    auto layer = std::make_unique<SLayerDesc>();
    // The texture number is in the file only when the flag is set, so it must not be read
    // otherwise; the texture stays null then.
    if (reader.ReadFlag()) {
        layer->texture = file.FindTexture(reader.ReadUInt32());
    }
    // The string is not kept, but reading it moves the reader on to the next field.
    reader.ReadString();
    layer->additive = reader.ReadFlag();
    layer->rotationMode = reader.ReadUInt32();
    layer->rotationOffset = reader.ReadInt32();
    layer->flipU = reader.ReadFlag();
    layer->flipV = reader.ReadFlag();
    // Three flags packed in one word: a value of 5 sets burst and randomSpinDirection and leaves
    // ageless off.
    const uint32_t options = reader.ReadUInt32();
    layer->burst = (options & 0x1u) != 0;
    layer->ageless = (options & 0x2u) != 0;
    layer->randomSpinDirection = (options & 0x4u) != 0;
    layer->color.Read(reader);
    ReadCurves(reader, layer->curves, Life, OpacityOverLife);
    layer->followEmitter = reader.ReadFloat();
    layer->newestFirst = reader.ReadFlag();
    ReadCurves(reader, layer->curves, ReservedCurveA, ReservedCurveC);
    const uint32_t nestedCount = reader.ReadCount(kMinimumEmitterBytes);
    // Tested before anything is reserved or read for the nested emitters. With the limit at 8, a
    // layer at depth 7 may hold emitters of depth 8, but a layer at depth 8 may hold none; a count
    // of zero passes at any depth.
    if (nestedCount > 0 && depth >= CGlintParticleEmitter::kMaxNestingDepth) {
        throw CGlintException("PFX: Emitters nested too deeply");
    }
    layer->nestedTemplates.reserve(nestedCount);
    for (uint32_t i = 0; i < nestedCount; ++i) {
        layer->nestedTemplates.push_back(CGlintParticleEmitter::ReadTemplate(reader, file, library, depth + 1));
    }
    layer->orientationMode = reader.ReadUInt32();
    for (float& angle : layer->orientationAngles) {
        angle = reader.ReadFloat();
    }
    ReadCurves(reader, layer->curves, ElevationMin, SpinVariation);
    layer->shapeList.Read(reader, file.GetScene());
    layer->alphaSource = reader.ReadFlag();
    layer->burstCount = reader.ReadUInt32();
    // Exactly 10000 is still accepted; the first refused count is 10001.
    if (layer->burstCount > CGlintParticleEmitter::kMaxBurstCount) {
        throw CGlintException("PFX: Burst count out of range");
    }
    // A word that is read only to step over it.
    reader.ReadUInt32();
    ReadCurves(reader, layer->curves, MeshSpin, MeshSpinOverLife);
    layer->pivot[0] = reader.ReadFloat();
    layer->pivot[1] = reader.ReadFloat();
    return layer;
}

} // namespace

// The tint is taken from m_desc because desc has already been moved from. This relies on m_desc
// being declared before m_tint, as members are initialised in the order of their declaration.
CGlintParticleEmitter::CGlintParticleEmitter(std::shared_ptr<SEmitterDesc> desc, CGlintParticleLibrary* library)
    : m_desc(std::move(desc)), m_library(library), m_tint(m_desc->tint)
{
    // Only x and y come from the description; z keeps its initial 0.
    m_wind[0] = m_desc->wind[0];
    m_wind[1] = m_desc->wind[1];
    m_layers.reserve(m_desc->layers.size());
    for (const auto& layer : m_desc->layers) {
        m_layers.emplace_back(*layer);
    }
}

// Layers hold their particles by plain pointers and have no destructor that frees them, so it
// happens here, while m_layers and m_desc still exist.
CGlintParticleEmitter::~CGlintParticleEmitter()
{
    KillParticles();
}

// Layers get this emitter's depth and add one for the emitters nested in them. The description is
// complete before the emitter is built from it, since the constructor makes one live layer for
// each described layer.
std::unique_ptr<CGlintParticleEmitter> CGlintParticleEmitter::ReadTemplate(CGlintReader& reader, CGlintFile& file,
                                                                            CGlintParticleLibrary* library, int depth)
{
    auto desc = std::make_shared<SEmitterDesc>();
    ReadCurves(reader, desc->curves, LifeScale, WindScale);
    desc->wind[0] = reader.ReadFloat();
    desc->wind[1] = reader.ReadFloat();
    const uint32_t layerCount = reader.ReadCount(kMinimumLayerBytes);
    desc->layers.reserve(layerCount);
    for (uint32_t i = 0; i < layerCount; ++i) {
        desc->layers.push_back(ReadLayer(reader, file, library, depth));
    }
    const Ostrel::CString name = reader.ReadString();
    // Copied by length into the description's own string, as the string read is local to this
    // call.
    desc->name.assign(name.c_str(), static_cast<size_t>(name.GetLength()));
    desc->tint.red = reader.ReadFloat();
    desc->tint.green = reader.ReadFloat();
    desc->tint.blue = reader.ReadFloat();
    desc->tint.alpha = reader.ReadFloat();
    desc->evenPoints = reader.ReadFlag();
    desc->pointCount = reader.ReadUInt32();
    // Like the burst count, the limit itself is allowed.
    if (desc->pointCount > kMaxPointCount) {
        throw CGlintException("PFX: Point count out of range");
    }
    desc->mirror = reader.ReadFlag();
    desc->mirrorAlternately = reader.ReadFlag();
    desc->shape = static_cast<int32_t>(reader.ReadUInt32());
    // Only the lowest bit counts: 3 gives true, 2 gives false.
    desc->threeDimensional = (reader.ReadUInt32() & 0x1u) != 0;
    // The last three curves of the file. ReservedScale is left without keys, so it evaluates to 0.
    ReadCurves(reader, desc->curves, OrbitScale, MeshSpinScale);
    desc->start = static_cast<int32_t>(reader.ReadUInt32());
    desc->boundingRadius = reader.ReadFloat();
    // The constructor is private, which rules out make_unique.
    return std::unique_ptr<CGlintParticleEmitter>(new CGlintParticleEmitter(std::move(desc), library));
}

// The instance shares the description but copies no particles. Its tint and wind start from the
// description and its scale from 1, so changes made to this emitter through the setters do not
// carry over. m_template is a plain pointer and does not keep this emitter alive.
std::unique_ptr<CGlintParticleEmitter> CGlintParticleEmitter::CreateInstance() const
{
    std::unique_ptr<CGlintParticleEmitter> instance(new CGlintParticleEmitter(m_desc, m_library));
    instance->m_instance = true;
    instance->m_template = this;
    instance->m_userValues = m_userValues;
    // Marks the copied values as the template's; the first AddUserValue on the instance drops
    // them.
    instance->m_userValuesShared = true;
    return instance;
}

bool CGlintParticleEmitter::Is3D() const
{
    return GetRoot().m_desc->threeDimensional;
}

// Follows m_parent up to the emitter that has none; a top-level emitter returns itself.
const CGlintParticleEmitter& CGlintParticleEmitter::GetRoot() const noexcept
{
    const CGlintParticleEmitter* emitter = this;
    while (emitter->m_parent != nullptr) {
        emitter = emitter->m_parent;
    }
    return *emitter;
}

// The pointer belongs to the description's string, so it must not be freed or used after the
// description is gone.
const char* CGlintParticleEmitter::GetName() const
{
    return m_instance ? nullptr : m_desc->name.c_str();
}

// Takes the left 3 by 3 part and ignores the fourth column. Live particles' nested emitters get
// the same rows, and through this same method so do the emitters nested in them.
void CGlintParticleEmitter::SetRotation(const float rows[3][4])
{
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            m_rotation[r][c] = rows[r][c];
        }
    }
    for (CGlintParticleLayer& layer : m_layers) {
        for (CGlintParticle* particle = layer.m_head; particle != nullptr; particle = particle->next) {
            for (SNestedInstance& nested : particle->nested) {
                nested.emitter->SetRotation(rows);
            }
        }
    }
}

// Unlike SetRotation this does not go down to nested emitters; it need not, as drawing takes the
// transform from the root.
void CGlintParticleEmitter::SetTransform(const float rows[3][4])
{
    static constexpr float kIdentity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    // Starts true and is cleared by the first element that differs. The comparison is exact, so a
    // matrix that is off by a rounding error counts as a real transform.
    m_transformIdentity = true;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            m_transform[r][c] = rows[r][c];
            m_transformIdentity = m_transformIdentity && rows[r][c] == kIdentity[r][c];
        }
    }
}

void CGlintParticleEmitter::SetWind(float x, float y, float z)
{
    m_wind[0] = x;
    m_wind[1] = y;
    m_wind[2] = z;
}

void CGlintParticleEmitter::GetWind(float* x, float* y, float* z) const
{
    *x = m_wind[0];
    *y = m_wind[1];
    *z = m_wind[2];
}

// Drawing uses each emitter's own colour scale, and this call does not reach nested emitters.
void CGlintParticleEmitter::SetColorScale(float red, float green, float blue, float alpha)
{
    m_colorScale = SColor{red, green, blue, alpha};
}

void CGlintParticleEmitter::GetColorScale(float* red, float* green, float* blue, float* alpha) const
{
    *red = m_colorScale.red;
    *green = m_colorScale.green;
    *blue = m_colorScale.blue;
    *alpha = m_colorScale.alpha;
}

void CGlintParticleEmitter::SetTintColor(float red, float green, float blue, float alpha)
{
    m_tint = SColor{red, green, blue, alpha};
}

void CGlintParticleEmitter::GetTintColor(float* red, float* green, float* blue, float* alpha) const
{
    *red = m_tint.red;
    *green = m_tint.green;
    *blue = m_tint.blue;
    *alpha = m_tint.alpha;
}

bool CGlintParticleEmitter::HasParticles() const
{
    for (const CGlintParticleLayer& layer : m_layers) {
        if (layer.m_head != nullptr) {
            return true;
        }
    }
    return false;
}

// Counts nested particles at every depth: three particles whose nested emitters hold two each give
// 3 + 6 = 9. Dead particles still in a layer are counted too.
int CGlintParticleEmitter::GetNumParticles() const
{
    int count = 0;
    for (const CGlintParticleLayer& layer : m_layers) {
        count += layer.m_particleCount;
        // Without nested templates there is nothing below the particles, so the walk through the
        // list is spared.
        if (layer.m_desc->nestedTemplates.empty()) {
            continue;
        }
        for (const CGlintParticle* particle = layer.m_head; particle != nullptr; particle = particle->next) {
            for (const SNestedInstance& nested : particle->nested) {
                count += nested.emitter->GetNumParticles();
            }
        }
    }
    return count;
}

void CGlintParticleEmitter::SetCreationCallback(GlintCreationCallback callback, void* user)
{
    m_creationCallback = callback;
    m_creationUser = user;
}

// Drawing reads the root's offset, so setting it on a nested emitter does not move that emitter's
// quads.
void CGlintParticleEmitter::SetOffset(float x, float y, float z)
{
    m_offset[0] = x;
    m_offset[1] = y;
    m_offset[2] = z;
}

void CGlintParticleEmitter::GetOffset(float* x, float* y, float* z) const
{
    *x = m_offset[0];
    *y = m_offset[1];
    *z = m_offset[2];
}

bool CGlintParticleEmitter::HasAgelessLayer() const
{
    for (const CGlintParticleLayer& layer : m_layers) {
        if (layer.m_desc->ageless) {
            return true;
        }
    }
    return false;
}

// The first value added to an instance replaces the list copied from its template, and later ones
// append: with 1 and 2 copied, adding 7 and then 8 leaves 7, 8.
void CGlintParticleEmitter::AddUserValue(int value)
{
    if (m_userValuesShared) {
        m_userValues.clear();
        m_userValuesShared = false;
    }
    if (m_userValues.capacity() == 0) {
        m_userValues.reserve(8);
    }
    m_userValues.push_back(value);
}

// Also resets the burst flag and the emission carry, so the layers start again as new ones.
void CGlintParticleEmitter::KillParticles()
{
    for (CGlintParticleLayer& layer : m_layers) {
        layer.m_burstDone = false;
        layer.m_emissionCarry = 0.0f;
        // Each call must move m_head on, or the loop would not end.
        while (layer.m_head != nullptr) {
            FreeParticle(layer, layer.m_head);
        }
        // Drawing walks this array, so it must not keep pointers to freed particles.
        layer.m_particles.clear();
        layer.m_particleCount = 0;
    }
}

} // namespace GlintParticles
