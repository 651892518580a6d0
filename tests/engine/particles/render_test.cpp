#include <cmath>

#include "EngineTestSupport.h"

namespace {

using PfxGen::Curve;
using PfxTest::OneLayerEffect;

class ParticleRenderTest : public PfxTest::CEngineParticlesTest {
protected:
    // One particle of the layer, born at (100, 50), drawn once.
    std::vector<Ostrel::Graphics::SSpriteVertex> DrawOne(const PfxGen::Effect& effect)
    {
        auto file = LoadInMemory(effect);
        auto handle = file->CreateEmitter("emit_1", 0.0f);
        handle->SetPosition(100.0f, 50.0f, 0.0f);
        handle->Advance(0.1f, 0.1f);
        m_graphics->ClearRecord();
        EXPECT_EQ(file->RenderEmitter(*handle), 1);
        EXPECT_TRUE(handle->IsDrawn());
        return DrawnVertices();
    }
};

TEST_F(ParticleRenderTest, UntexturedQuadIs128PixelsWithFullUVs)
{
    const auto vertices = DrawOne(OneLayerEffect(PfxGen::MakePlainLayer(10.0f, 1000.0f)));
    ASSERT_EQ(vertices.size(), 4u);
    const float expected[4][4] = {{36, -14, 0, 0}, {164, -14, 1, 0}, {164, 114, 1, 1}, {36, 114, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(vertices[i].x, expected[i][0], 1e-3f) << i;
        EXPECT_NEAR(vertices[i].y, expected[i][1], 1e-3f) << i;
        EXPECT_EQ(vertices[i].u, expected[i][2]) << i;
        EXPECT_EQ(vertices[i].v, expected[i][3]) << i;
        EXPECT_EQ(vertices[i].color, 0xFFFFFFFFu);
    }
    EXPECT_TRUE(HasCall("SetTextures(0, null)"));
    EXPECT_EQ(m_graphics->GetDraws()[0].primitiveType, Ostrel::Graphics::PrimitiveQuadList);
}

TEST_F(ParticleRenderTest, PivotFlipAndTextureSize)
{
    PfxGen::Layer layer = PfxGen::MakePlainLayer(10.0f, 1000.0f);
    layer.pivot = {0.5f, -1.0f};
    layer.flipU = true;
    layer.textureId = 3;
    PfxGen::Effect effect = OneLayerEffect(layer);
    effect.textures.push_back(PfxGen::MakeSolidTexture(3, {0xFFFFFFFFu}, 8.0f));
    const auto vertices = DrawOne(effect);
    ASSERT_EQ(vertices.size(), 4u);
    // Half extents 8: the centre moves by -0.5 * 8 in x and +1 * 8 in y.
    EXPECT_NEAR(vertices[0].x, 100.0f - 4.0f - 8.0f, 1e-3f);
    EXPECT_NEAR(vertices[0].y, 50.0f + 8.0f - 8.0f, 1e-3f);
    EXPECT_NEAR(vertices[2].x, 100.0f - 4.0f + 8.0f, 1e-3f);
    EXPECT_EQ(vertices[0].u, 1.0f);
    EXPECT_EQ(vertices[1].u, 0.0f);
    EXPECT_FALSE(HasCall("SetTextures(0, null)"));
    EXPECT_TRUE(HasCall("SetTextures(0, "));
}

TEST_F(ParticleRenderTest, ColoursPackInBothOrdersAndClamp)
{
    struct SCase {
        PfxGen::ColorKey color;
        bool native;
        uint32_t expected;
    };
    const SCase cases[] = {
        {{0.0f, 1.0f, 0.5f, 0.0f, 1.0f}, true, 0xFF0080FFu},
        {{0.0f, 1.0f, 0.5f, 0.0f, 1.0f}, false, 0xFFFF8000u},
        {{0.0f, 2.0f, -1.0f, 0.5f, 0.5f}, true, 0x808000FFu},
    };
    for (const SCase& test : cases) {
        m_graphics->SetColorOrderNative(test.native);
        PfxGen::Layer layer = PfxGen::MakePlainLayer(10.0f, 1000.0f);
        layer.color.keys = {test.color};
        const auto vertices = DrawOne(OneLayerEffect(layer));
        ASSERT_EQ(vertices.size(), 4u);
        EXPECT_EQ(vertices[0].color, test.expected) << std::hex << test.expected;
    }
}

TEST_F(ParticleRenderTest, BlendFactorsPerLayer)
{
    PfxGen::Layer additive = PfxGen::MakePlainLayer(10.0f, 1000.0f);
    additive.additive = true;
    additive.alphaSource = false;
    PfxGen::Effect effect = OneLayerEffect(PfxGen::MakePlainLayer(10.0f, 1000.0f));
    effect.emitters[0].layers.push_back(additive);
    auto file = LoadInMemory(effect);
    auto handle = file->CreateEmitter("emit_1", 0.0f);
    handle->Advance(0.1f, 0.1f);
    m_graphics->ClearRecord();
    EXPECT_EQ(file->RenderEmitter(*handle), 2);
    std::vector<std::string> blends;
    for (const std::string& call : m_graphics->GetCalls()) {
        if (call.rfind("SetBlendFactors", 0) == 0 || call.rfind("DrawPrimitives", 0) == 0) {
            blends.push_back(call.substr(0, call.find('(')) + (call[0] == 'S' ? call.substr(call.find('(')) : ""));
        }
    }
    ASSERT_EQ(blends.size(), 4u);
    EXPECT_EQ(blends[0].rfind("SetBlendFactors(5, 6", 0), 0u) << blends[0];
    EXPECT_EQ(blends[1], "DrawPrimitives");
    EXPECT_EQ(blends[2].rfind("SetBlendFactors(2, 2", 0), 0u) << blends[2];
    EXPECT_EQ(blends[3], "DrawPrimitives");
}

TEST_F(ParticleRenderTest, MoreThan512QuadsWrapTheSharedBuffer)
{
    PfxGen::Layer layer = PfxGen::MakePlainLayer(0.0f, 1000.0f);
    layer.options = 0x1;
    layer.burstCount = 600;
    auto file = LoadInMemory(OneLayerEffect(layer));
    auto handle = file->CreateEmitter("emit_1", 0.0f);
    handle->Advance(0.0f, 0.1f);
    m_graphics->ClearRecord();
    EXPECT_EQ(file->RenderEmitter(*handle), 600);
    const auto& draws = m_graphics->GetDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].first, 0);
    EXPECT_EQ(draws[0].count, 512);
    EXPECT_EQ(draws[1].first, 0);
    EXPECT_EQ(draws[1].count, 88);
    EXPECT_TRUE(HasCall("Lock(" + draws[0].vertexBuffer + ", 0, 49152, discard)"));
    EXPECT_TRUE(HasCall("Lock(" + draws[1].vertexBuffer + ", 0, 8448, discard)"));
    // The next batch goes after the last one, keeping it.
    m_graphics->ClearRecord();
    handle->GetEmitter()->Render(1, false);
    ASSERT_EQ(m_graphics->GetDraws().size(), 1u);
    EXPECT_EQ(m_graphics->GetDraws()[0].first, 88);
    EXPECT_TRUE(HasCall("Lock(" + draws[0].vertexBuffer + ", 8448, 96, keep)"));
}

// A burst of particles that keep their birth order as their x offset; a draw of a few of them
// shows which were drawn and in what order.
TEST_F(ParticleRenderTest, ACountedDrawPicksTheNewestInItsLayersOrder)
{
    struct SCase {
        const char* name;
        int burst;
        bool additive;
        bool newestFirst;
        int count;
        std::vector<int> births;
    };
    const SCase cases[] = {
        {"oldest first", 100, false, false, 10, {90, 91, 92, 93, 94, 95, 96, 97, 98, 99}},
        // Newest first is ignored for additive layers.
        {"additive", 100, true, true, 10, {90, 91, 92, 93, 94, 95, 96, 97, 98, 99}},
        {"newest first", 5, false, true, 3, {4, 3, 2}},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        PfxGen::Layer layer = PfxGen::MakePlainLayer(0.0f, 1000.0f);
        layer.options = 0x1;
        layer.burstCount = static_cast<uint32_t>(test.burst);
        layer.additive = test.additive;
        layer.newestFirst = test.newestFirst;
        auto file = LoadInMemory(OneLayerEffect(layer));
        auto handle = file->CreateEmitter("emit_1", 0.0f);
        int birth = 0;
        handle->GetEmitter()->SetCreationCallback([](float record[7], void* user) {
            record[0] = static_cast<float>((*static_cast<int*>(user))++);
        }, &birth);
        handle->Advance(0.0f, 0.1f);
        m_graphics->ClearRecord();
        EXPECT_EQ(handle->GetEmitter()->Render(test.count, false), test.count);
        const auto vertices = DrawnVertices();
        ASSERT_EQ(vertices.size(), test.births.size() * 4);
        for (size_t i = 0; i < test.births.size(); ++i) {
            EXPECT_NEAR(vertices[i * 4].x + 64.0f, static_cast<float>(test.births[i]), 1e-3f) << i;
        }
    }
}

void ExpectCorners(const std::vector<Ostrel::Graphics::SSpriteVertex>& vertices, const float (&expected)[4][3])
{
    ASSERT_EQ(vertices.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(vertices[i].x, expected[i][0], 1e-3f) << i;
        EXPECT_NEAR(vertices[i].y, expected[i][1], 1e-3f) << i;
        EXPECT_NEAR(vertices[i].z, expected[i][2], 1e-3f) << i;
    }
}

// The tint amount blends the layer's colour (white) towards the emitter's tint (blue).
TEST_F(ParticleRenderTest, TintAmountBlendsTowardsTheTint)
{
    m_graphics->SetColorOrderNative(true);
    const std::pair<float, uint32_t> cases[] = {
        {0.0f, 0xFFFFFFFFu},
        // 1 x 0.75 + 0 x 0.25 = 0.75 -> 191 for red and green.
        {0.25f, 0xFFFFBFBFu},
        {1.0f, 0xFFFF0000u},
    };
    for (const auto& [amount, expected] : cases) {
        PfxGen::Effect effect = OneLayerEffect(PfxGen::MakePlainLayer(10.0f, 1000.0f));
        effect.emitters[0].tint = {0.0f, 0.0f, 1.0f, 1.0f};
        effect.emitters[0].curves["TintAmount"] = Curve::Constant(amount);
        const auto vertices = DrawOne(effect);
        ASSERT_EQ(vertices.size(), 4u);
        EXPECT_EQ(vertices[0].color, expected) << amount;
    }
}

// Corners of the 128-pixel quad at (100, 50): (36, -14), (164, -14), (164, 114), (36, 114); the
// emitter's scale and offset give offset + scale x corner, its transform then maps each corner.
TEST_F(ParticleRenderTest, ScaleOffsetAndTransformMoveTheCorners)
{
    auto file = LoadInMemory(OneLayerEffect(PfxGen::MakePlainLayer(10.0f, 1000.0f)));
    auto handle = file->CreateEmitter("emit_1", 0.0f);
    handle->SetPosition(100.0f, 50.0f, 0.0f);
    handle->Advance(0.1f, 0.1f);
    GlintParticles::IGlintParticleEmitter& emitter = *handle->GetEmitter();
    auto draw = [&] {
        m_graphics->ClearRecord();
        EXPECT_EQ(emitter.Render(), 1);
        return DrawnVertices();
    };
    emitter.SetScale(2.0f);
    emitter.SetOffset(5.0f, 6.0f, 1.0f);
    ExpectCorners(draw(), {{77, -22, 1}, {333, -22, 1}, {333, 234, 1}, {77, 234, 1}});

    emitter.SetScale(1.0f);
    emitter.SetOffset(0.0f, 0.0f, 0.0f);
    // A quarter turn and a move: (x, y, z) -> (10 - y, 20 + x, 3 + z).
    const float rows[3][4] = {{0, -1, 0, 10}, {1, 0, 0, 20}, {0, 0, 1, 3}};
    emitter.SetTransform(rows);
    ExpectCorners(draw(), {{24, 56, 3}, {24, 184, 3}, {-104, 184, 3}, {-104, 56, 3}});
}

// In three dimensions a layer with orientation angles lies in the plane of its orientation's first
// two rows, turned about the third by the particle's rotation; its v runs the other way.
TEST_F(ParticleRenderTest, ThreeDimensionalQuadsFollowTheLayerOrientation)
{
    auto draw = [&](uint32_t rotationMode, int32_t rotationOffset) {
        PfxGen::Layer layer = PfxGen::MakePlainLayer(10.0f, 1000.0f);
        // A quarter turn about x: rows (1, 0, 0), (0, 0, -1), (0, 1, 0).
        layer.orientationAngles = {1.5707964f, 0.0f, 0.0f};
        layer.rotationMode = rotationMode;
        layer.rotationOffset = rotationOffset;
        PfxGen::Effect effect = OneLayerEffect(layer);
        effect.emitters[0].options = 1;
        auto vertices = DrawOne(effect);
        return vertices;
    };
    // Unturned: u = (64, 0, 0), v = (0, 0, -64) about (100, 50, 0).
    const auto flat = draw(2, 0);
    ExpectCorners(flat, {{36, 50, 64}, {164, 50, 64}, {164, 50, -64}, {36, 50, -64}});
    ASSERT_EQ(flat.size(), 4u);
    EXPECT_EQ(flat[0].v, 1.0f);
    EXPECT_EQ(flat[2].v, 0.0f);
    // Turned a quarter about (0, 1, 0): u = (0, 0, -64), v = (-64, 0, 0).
    ExpectCorners(draw(2, 90), {{164, 50, 64}, {164, 50, -64}, {36, 50, -64}, {36, 50, 64}});
}

// A drawn particle keeps the sine and cosine of its angle for the next draw: they must follow the
// angle when it changes between draws, and also when it goes back to the angle drawn before.
TEST_F(ParticleRenderTest, SpinningParticleIsDrawnAtEachFramesAngle)
{
    PfxGen::Layer layer = PfxGen::MakePlainLayer(0.0f, 1000.0f);
    layer.options = 0x1;
    layer.burstCount = 1;
    layer.curves["Spin"] = Curve::Constant(2.0f);
    auto file = LoadInMemory(OneLayerEffect(layer));
    auto handle = file->CreateEmitter("emit_1", 0.0f);
    handle->SetPosition(100.0f, 50.0f, 0.0f);
    handle->Advance(0.1f, 0.1f);
    auto& emitter = dynamic_cast<GlintParticles::CGlintParticleEmitter&>(*handle->GetEmitter());
    GlintParticles::CGlintParticle& particle = *emitter.GetLayers()[0].GetHead();
    auto expectDrawnAt = [&](float angle) {
        particle.rotation = angle;
        m_graphics->ClearRecord();
        ASSERT_EQ(emitter.Render(), 1);
        const float c = std::cos(angle) * 64.0f;
        const float s = std::sin(angle) * 64.0f;
        const float x = particle.position[0];
        const float y = particle.position[1];
        ExpectCorners(DrawnVertices(), {{x - c + s, y - s - c, 0},
                                        {x + c + s, y + s - c, 0},
                                        {x + c - s, y + s + c, 0},
                                        {x - c - s, y - s + c, 0}});
    };
    for (float angle : {0.7f, 0.7f, 1.9f, 0.0f, 0.7f, -2.5f}) {
        SCOPED_TRACE(angle);
        expectDrawnAt(angle);
    }
    // Moved by the emitter's own step too.
    for (float time : {0.2f, 0.3f}) {
        handle->Advance(time, 0.1f);
        SCOPED_TRACE(time);
        expectDrawnAt(particle.rotation);
    }
}

TEST_F(ParticleRenderTest, FaintParticlesAreNotDrawn)
{
    PfxGen::Layer layer = PfxGen::MakePlainLayer(10.0f, 1000.0f);
    layer.curves["Opacity"] = Curve::Constant(0.01f);
    auto file = LoadInMemory(OneLayerEffect(layer));
    auto handle = file->CreateEmitter("emit_1", 0.0f);
    handle->Advance(0.5f, 0.5f);
    EXPECT_EQ(file->RenderEmitter(*handle), 0);
    EXPECT_FALSE(handle->IsDrawn());
}

} // namespace
