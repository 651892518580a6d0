#include <cstring>
#include <filesystem>
#include <fstream>

#include "PfxTestSupport.h"
#include "engine/particles/GlintFile.h"
#include "fuzz/pfx_path_entry.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/ScratchFolder.h"

namespace {

using PfxTest::LoadError;

PfxGen::Effect Sample(const char* name)
{
    for (auto& [fileName, effect] : PfxGen::MakeSampleEffects()) {
        if (fileName == name) {
            return effect;
        }
    }
    ADD_FAILURE() << "no sample " << name;
    return {};
}

TEST(PfxFile, SamplesLoadWithTheirEmittersAndTextures)
{
    OstrelFuzz::CPfxNullDevice device;
    GlintParticles::CGlintParticleLibrary library;
    library.Init(&device);
    EXPECT_EQ(library.GetMaxParticles(), 512);
    for (const auto& [name, effect] : PfxGen::MakeSampleEffects()) {
        SCOPED_TRACE(name);
        auto file = PfxTest::LoadBytes(library, PfxGen::WriteEffect(effect));
        ASSERT_EQ(file->GetNumEmitters(), static_cast<int>(effect.emitters.size()));
        for (size_t i = 0; i < effect.emitters.size(); ++i) {
            EXPECT_STREQ(file->GetEmitter(static_cast<int>(i))->GetName(), effect.emitters[i].name.c_str());
        }
    }
    auto textured = PfxTest::LoadBytes(library, PfxGen::WriteEffect(Sample("textured.pfx")));
    auto* file = static_cast<GlintParticles::CGlintFile*>(textured.get());
    ASSERT_EQ(file->GetTextureCount(), 1);
    EXPECT_EQ(file->GetTexture(0).GetId(), 7u);
    EXPECT_EQ(file->GetTexture(0).GetFrameCount(), 2);
    EXPECT_FLOAT_EQ(file->GetTexture(0).GetFrame(0).width, 8.0f);
    file->CreateTextures();
    EXPECT_NE(file->GetTexture(0).GetFrame(1).texture, nullptr);
    file->DestroyTextures();
    EXPECT_EQ(file->GetTexture(0).GetFrame(0).texture, nullptr);
}

TEST(PfxFile, LookupByNameAndIndex)
{
    OstrelFuzz::CPfxNullDevice device;
    GlintParticles::CGlintParticleLibrary library;
    library.Init(&device);
    PfxGen::Effect effect = Sample("simple.pfx");
    effect.emitters.push_back(effect.emitters[0]);
    effect.emitters[1].boundingRadius = 7.0f;
    auto file = PfxTest::LoadBytes(library, PfxGen::WriteEffect(effect));
    EXPECT_EQ(file->GetEmitter(-1), nullptr);
    EXPECT_EQ(file->GetEmitter(2), nullptr);
    EXPECT_EQ(file->FindEmitter("EMIT_1"), nullptr);
    // The first template of a name wins.
    EXPECT_EQ(file->FindEmitter("emit_1"), file->GetEmitter(0));
    auto instance = file->CreateEmitter("emit_1");
    EXPECT_EQ(instance->GetName(), nullptr);
    EXPECT_FLOAT_EQ(instance->GetBoundingRadius(), 100.0f);
    try {
        file->CreateEmitter("missing");
        FAIL();
    } catch (const GlintParticles::CGlintException& error) {
        EXPECT_STREQ(error.GetMessage(), "Can't find Emitter 'missing'");
    }
}

TEST(PfxFile, HeaderAndTrailingBytesGiveTheirMessages)
{
    PfxGen::Effect effect;
    EXPECT_EQ(LoadError(PfxGen::WriteEffect(effect)), "");
    effect.version = 0x102030 - 1;
    EXPECT_EQ(LoadError(PfxGen::WriteEffect(effect)), "CGlint: You have old file version.");
    effect.version = 0x102030 + 1;
    EXPECT_EQ(LoadError(PfxGen::WriteEffect(effect)), "CGlint: ParticleFX File Version Error");
    effect.version = 0x102030;
    effect.magic = {'V', 'P', 'F', 'Y'};
    EXPECT_EQ(LoadError(PfxGen::WriteEffect(effect)), "CGlint: Invalid Particle File ID");
    std::vector<uint8_t> trailing = PfxGen::WriteEffect(Sample("simple.pfx"));
    trailing.push_back(0);
    EXPECT_EQ(LoadError(trailing), "CGlint: Particle file Corrupted");
}

TEST(PfxFile, TruncationAtEveryOffsetIsAShortRead)
{
    const std::vector<uint8_t> whole = PfxGen::WriteEffect(Sample("nested.pfx"));
    for (size_t length = 0; length < whole.size(); ++length) {
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        const std::string error = LoadError(cut);
        ASSERT_EQ(error.rfind("CGlint: Serialization ERROR: Cannot write ", 0), 0u) << length << ": " << error;
    }
}

// Files that would make the reader allocate, recurse or index beyond what they hold are refused
// as a whole.
TEST(PfxFile, HostileFilesAreRefused)
{
    struct SCase {
        const char* name;
        PfxGen::Effect effect;
        const char* error;
    };
    std::vector<SCase> cases;

    PfxGen::Effect zeroKeys = Sample("simple.pfx");
    zeroKeys.emitters[0].layers[0].curves["Spin"].keys.clear();
    cases.push_back({"curve without keys", zeroKeys, "CGlint: PFX: Curve without keys"});

    PfxGen::Effect zeroColorKeys = Sample("simple.pfx");
    zeroColorKeys.emitters[0].layers[0].color.keys.clear();
    cases.push_back({"colour curve without keys", zeroColorKeys, "CGlint: PFX: Curve without keys"});

    PfxGen::Effect noFrames = Sample("textured.pfx");
    noFrames.textures[0].frames.clear();
    cases.push_back({"texture without frames", noFrames, "CGlint: PFX: Texture without frames"});

    PfxGen::Effect channels = Sample("shapes.pfx");
    channels.scene.objects[0].channels.resize(129);
    cases.push_back({"129 texture channels", channels, "CGlint: PFX: Too many texture channels"});

    PfxGen::Effect vertexIndex = Sample("shapes.pfx");
    vertexIndex.scene.objects[0].faces[1][2] = 4;
    cases.push_back({"vertex index", vertexIndex, "CGlint: PFX: Mesh vertex index out of range"});

    PfxGen::Effect uvIndex = Sample("shapes.pfx");
    uvIndex.scene.objects[0].channels[0].faces[0][0] = 3;
    cases.push_back({"uv index", uvIndex, "CGlint: PFX: Mesh texture index out of range"});

    PfxGen::Effect objectKind = Sample("shapes.pfx");
    objectKind.scene.objects[0].kind = 2;
    cases.push_back({"object kind", objectKind, "CGlint: "});

    PfxGen::Effect deep = Sample("simple.pfx");
    PfxGen::Emitter inner = deep.emitters[0];
    for (int depth = 0; depth <= GlintParticles::CGlintParticleEmitter::kMaxNestingDepth; ++depth) {
        PfxGen::Emitter outer = deep.emitters[0];
        outer.layers[0].nested = {inner};
        inner = outer;
    }
    deep.emitters = {inner};
    cases.push_back({"nesting", deep, "CGlint: PFX: Emitters nested too deeply"});

    PfxGen::Effect burst = Sample("burst.pfx");
    burst.emitters[0].layers[0].burstCount = GlintParticles::CGlintParticleEmitter::kMaxBurstCount + 1;
    cases.push_back({"burst count", burst, "CGlint: PFX: Burst count out of range"});

    PfxGen::Effect points = Sample("simple.pfx");
    points.emitters[0].pointCount = 0xFFFFFFFFu;
    cases.push_back({"point count", points, "CGlint: PFX: Point count out of range"});

    for (const SCase& test : cases) {
        EXPECT_EQ(LoadError(PfxGen::WriteEffect(test.effect)), test.error) << test.name;
    }

    // A count far beyond the file's size is a short read, before anything is allocated.
    std::vector<uint8_t> hugeCount = PfxGen::WriteEffect(PfxGen::Effect{});
    const uint32_t count = 0xFFFFFFF0u;
    std::memcpy(hugeCount.data() + 8, &count, 4);
    EXPECT_EQ(LoadError(hugeCount).rfind("CGlint: Serialization ERROR: Cannot write ", 0), 0u);
}

TEST(PfxFile, NestingUpToTheLimitLoads)
{
    PfxGen::Effect effect = Sample("simple.pfx");
    PfxGen::Emitter inner = effect.emitters[0];
    for (int depth = 0; depth < GlintParticles::CGlintParticleEmitter::kMaxNestingDepth; ++depth) {
        PfxGen::Emitter outer = effect.emitters[0];
        outer.layers[0].nested = {inner};
        inner = outer;
    }
    effect.emitters = {inner};
    EXPECT_EQ(LoadError(PfxGen::WriteEffect(effect)), "");
}

TEST(PfxFile, UndecodableFrameStopsItsTextureOnly)
{
    OstrelFuzz::CPfxNullDevice device;
    GlintParticles::CGlintParticleLibrary library;
    library.Init(&device);
    PfxGen::Effect effect = Sample("textured.pfx");
    effect.textures[0].frames.push_back(effect.textures[0].frames[0]);
    effect.textures[0].frames[1].image = {1, 2, 3, 4};
    effect.textures.push_back(PfxGen::MakeSolidTexture(8, {0xFFFFFFFFu}, 4.0f));
    auto loaded = PfxTest::LoadBytes(library, PfxGen::WriteEffect(effect));
    auto* file = static_cast<GlintParticles::CGlintFile*>(loaded.get());
    file->CreateTextures();
    EXPECT_NE(file->GetTexture(0).GetFrame(0).texture, nullptr);
    EXPECT_EQ(file->GetTexture(0).GetFrame(1).texture, nullptr);
    EXPECT_EQ(file->GetTexture(0).GetFrame(2).texture, nullptr);
    EXPECT_NE(file->GetTexture(1).GetFrame(0).texture, nullptr);
}

TEST(PfxFile, ScenesWithNodesNeedAnInitialisedLibrary)
{
    GlintParticles::CGlintParticleLibrary library;
    const std::vector<uint8_t> bytes = PfxGen::WriteEffect(Sample("shapes.pfx"));
    OstrelFuzz::CPfxMemoryIO source(bytes.data(), bytes.size());
    EXPECT_THROW(library.LoadGlintFile(source), GlintParticles::CGlintException);
}

TEST(PfxFile, LoadingByNameReportsTheName)
{
    const OstrelTest::CScratchFolder scratch;
    const std::filesystem::path& folder = scratch.Path();
    std::optional<OstrelTest::CFileSystemRoot> root(folder);
    ASSERT_TRUE(root->IsSet());
    std::vector<uint8_t> bytes = PfxGen::WriteEffect(Sample("simple.pfx"));
    {
        // Cut short: the same short-read error as from a byte source, as the runtime's exception.
        std::ofstream out(folder / "cut.pfx", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size() / 2));
    }
    bytes.push_back(0);
    {
        std::ofstream out(folder / "extra.pfx", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    GlintParticles::CGlintParticleLibrary library;
    auto messageOf = [&](const char* name) {
        try {
            library.LoadGlintFile(name);
        } catch (const GlintParticles::CGlintException& error) {
            return std::string(error.GetMessage());
        }
        return std::string();
    };
    EXPECT_EQ(messageOf("extra.pfx"), "PFX: File Error 'extra.pfx'");
    EXPECT_EQ(messageOf("cut.pfx").rfind("Serialization ERROR: ", 0), 0u) << messageOf("cut.pfx");
    EXPECT_EQ(messageOf("absent.pfx"), "Can't open particle file 'absent.pfx'");
}

// Both targets' corpora are written by pfxgen.
TEST(PfxFile, FuzzCorporaReplay)
{
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(OSTREL_SOURCE_DIR) + "/fuzz/corpus/pfx")) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(OstrelFuzz::RunPfxEntry(bytes.data(), bytes.size()), 0);
        ++replayed;
    }
    EXPECT_GE(replayed, 7);
    EXPECT_TRUE(std::filesystem::exists(std::string(OSTREL_SOURCE_DIR) + "/fuzz/corpus/pfx/nan_rate.pfx"));
    int replayedByPath = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(OSTREL_SOURCE_DIR) + "/fuzz/corpus/pfx_path")) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(OstrelFuzz::RunPfxPathEntry(bytes.data(), bytes.size()), 0);
        ++replayedByPath;
    }
    EXPECT_GE(replayedByPath, 7);
}

} // namespace
