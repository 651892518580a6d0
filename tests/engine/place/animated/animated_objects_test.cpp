#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <limits>
#include <memory>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/animated/AnimatedPlaceObjects.h"
#include "engine/sdk/place/PlaceObjects.h"
#include "tests/engine/sdk/place/PlaceTestSupport.h"
#include "tests/engine/place/animated/AnimatedTestSupport.h"
#include "tests/support/LogCapture.h"

// A namespace of its own, so that the using-directive does not reach the sources compiled after this
// one in the same unit.
namespace AnimatedObjectsTest {

using namespace PlaceSDK;
using Ostrel::ref_ptr;
using Ostrel::Geometry::CAXYZ;
using Ostrel::Geometry::CVector2;
using Ostrel::Geometry::CVector4;

namespace {

// A sprite object whose sprite has a chosen number of frames (-1: no sprite).
class CFramedSprite : public CPlaceSpriteObject {
public:
    using CPlaceSpriteObject::CPlaceSpriteObject;
    int32_t GetFrameCount() const override { return frames; }
    int32_t frames = 10;
};

class AnimatedObjectTest : public ::testing::Test {
protected:
    void SetUp() override { AnimatedTest::EnsureTypes(); }

    template <typename T>
    std::unique_ptr<T> Make()
    {
        return std::make_unique<T>(&m_document.doc);
    }

    template <typename W>
    static ref_ptr<W> Wrap(CPlaceObject& object)
    {
        object.CreateAnimatable();
        return ref_ptr<W>(dynamic_cast<W*>(object.GetTarget().get()));
    }

    PlaceTest::SDocument m_document;
};

} // namespace

TEST_F(AnimatedObjectTest, EachObjectClassMakesItsWrapperAndHoldsOne)
{
    const auto sprite = Make<CPlaceSpriteObject>();
    const auto camera = Make<CPlaceCameraObject>();
    const auto glint = Make<CPlaceGlintObject>();
    const auto point = Make<CPlacePointObject>();
    sprite->CreateAnimatable();
    ASSERT_NE(dynamic_cast<CAniSpriteObject*>(sprite->GetTarget().get()), nullptr);
    EXPECT_EQ(sprite->GetTarget()->GetRefCount(), 2); // the object's and the answer's
    EXPECT_EQ(dynamic_cast<CAniCameraObject*>(camera->MakeAnimatable().get()) != nullptr, true);
    EXPECT_NE(dynamic_cast<CAniGlintObject*>(glint->MakeAnimatable().get()), nullptr);
    EXPECT_NE(dynamic_cast<CAniPointObject*>(point->MakeAnimatable().get()), nullptr);

    // Releasing ends the link from both sides; the wrapper outlives it unlinked.
    ref_ptr<CAniSpriteObject> wrapper(dynamic_cast<CAniSpriteObject*>(sprite->GetTarget().get()));
    EXPECT_EQ(wrapper->GetPlaceObject(), sprite.get());
    sprite->ReleaseAnimatable();
    EXPECT_EQ(sprite->GetTarget(), nullptr);
    EXPECT_EQ(wrapper->GetPlaceObject(), nullptr);
    sprite->ReleaseAnimatable();
}

TEST_F(AnimatedObjectTest, ObjectGoingAwayOrSecondWrapperUnlinksTheFirst)
{
    auto sprite = Make<CPlaceSpriteObject>();
    const ref_ptr<CAniSpriteObject> first = Wrap<CAniSpriteObject>(*sprite);
    const ref_ptr<CAniSpriteObject> second(new CAniSpriteObject(static_cast<CPlaceObjectAnimatableTarget*>(sprite.get())));
    EXPECT_EQ(first->GetPlaceObject(), nullptr);
    EXPECT_EQ(second->GetPlaceObject(), sprite.get());
    first->SetAngle(90); // unlinked: nothing happens
    EXPECT_EQ(sprite->GetRect().m_angle, 0.0f);

    sprite.reset();
    EXPECT_EQ(second->GetPlaceObject(), nullptr);
    second->SetOpacity(10);
    EXPECT_EQ(second->GetOpacity(), 100.0f);
    EXPECT_EQ(second->GetDisplayName(), Ostrel::CStringBase());
}

TEST_F(AnimatedObjectTest, WrapperOfAnotherClassStaysUnlinkedWithAWarning)
{
    const auto group = Make<CPlaceGroupObject>();
    OstrelTest::CLogCapture log;
    const ref_ptr<CAniSpriteObject> sprite(new CAniSpriteObject(static_cast<CPlaceObjectAnimatableTarget*>(group.get())));
    const ref_ptr<CAniGlintObject> glint(new CAniGlintObject(static_cast<CPlaceObjectAnimatableTarget*>(group.get())));
    EXPECT_EQ(sprite->GetPlaceObject(), nullptr);
    EXPECT_EQ(glint->GetPlaceObject(), nullptr);
    EXPECT_EQ(group->GetTarget(), nullptr);
    EXPECT_NE(log.Text().find("left unlinked"), std::string::npos);
    sprite->SetFrame(50);
    sprite->SetSpriteTile({3, 3});
    glint->SetTintColor({1, 1, 1, 1});
}

TEST_F(AnimatedObjectTest, PlacementConversionsInSinglePrecision)
{
    const auto object = Make<CPlaceObject>();
    const ref_ptr<CAniPlaceObject> wrapper = Wrap<CAniPlaceObject>(*object);
    CPlaceRect& rect = object->GetRect();

    wrapper->SetAngle(90);
    EXPECT_EQ(rect.m_angle, 1.5707961f);
    EXPECT_FLOAT_EQ(wrapper->GetAngle(), 89.99999f);
    struct SAngle {
        float stored;
        float read;
    };
    for (const SAngle c : {SAngle{4.0f, -130.81688f}, {-0.5f, -388.64789f}, {7.0f, 41.070366f}}) {
        rect.m_angle = c.stored;
        EXPECT_NEAR(wrapper->GetAngle(), c.read, 1e-4f) << c.stored;
    }

    // A later property writing the same field wins.
    wrapper->SetAngle(90);
    wrapper->SetRotation3D(CAXYZ{0.25f, 1, 0, 0});
    EXPECT_EQ(rect.m_angle, 0.25f);
    EXPECT_EQ(rect.m_axisX, 1.0f);

    wrapper->SetZoom({200, 50});
    EXPECT_EQ(rect.m_scaleX, 2.0f);
    EXPECT_EQ(rect.m_scaleY, 0.5f);
    EXPECT_EQ(rect.m_scaleZ, 0.0f);
    EXPECT_EQ(wrapper->GetZoom(), (CVector2{200, 50}));

    wrapper->SetColor({100, 50, 0, 100});
    EXPECT_EQ(object->m_color, 0xFF007FFFu);
    wrapper->SetColor({std::nanf(""), 1e30f, -1e30f, std::numeric_limits<float>::infinity()});
    EXPECT_EQ(object->m_color, 0xFF00FF00u);

    wrapper->SetSize({30, 40});
    wrapper->SetSkew({45, 0});
    wrapper->SetHide(true);
    EXPECT_EQ(rect.m_Width, 30.0f);
    EXPECT_NEAR(rect.m_skewX, 0.7853981f, 1e-7f);
    EXPECT_TRUE(object->m_hidden);
}

TEST_F(AnimatedObjectTest, SpriteFramesOpacityAndFlags)
{
    const auto sprite = Make<CFramedSprite>();
    const ref_ptr<CAniSpriteObject> wrapper = Wrap<CAniSpriteObject>(*sprite);
    struct SFrame {
        bool percent;
        bool clamp;
        float value;
        int32_t frame;
    };
    const float nan = std::nanf("");
    const float huge = 3e38f;
    for (const SFrame c : {SFrame{true, true, 50, 4}, {true, true, 60, 5}, {true, true, 51, 5}, {true, true, 100, 9},
             {true, false, 100, 9}, {true, true, -5, 0}, {true, false, -5, 9}, {false, false, 23, 3},
             {false, true, nan, 0}, {false, true, huge, 9}, {false, false, -huge, 2}, {false, true, -huge, 0}}) {
        wrapper->m_FrameInPercent = c.percent;
        wrapper->m_ClampFrame = c.clamp;
        sprite->m_frameIndex = 77;
        wrapper->SetFrame(c.value);
        EXPECT_EQ(sprite->m_frameIndex, c.frame) << c.value << " percent " << c.percent << " clamp " << c.clamp;
    }
    wrapper->m_FrameInPercent = false;
    wrapper->m_ClampFrame = false;
    wrapper->SetFrameIndex(-1.7f);
    EXPECT_EQ(sprite->m_frameIndex, 9);
    wrapper->SetFrameIndex(23);
    EXPECT_EQ(sprite->m_frameIndex, 3);
    wrapper->m_FrameInPercent = true;
    sprite->m_frameIndex = 9;
    EXPECT_EQ(wrapper->GetFrame(), 90.0f);

    // No sprite or no frames: the frame stays.
    for (const int32_t frames : {-1, 0}) {
        sprite->frames = frames;
        sprite->m_frameIndex = 5;
        wrapper->SetFrame(50);
        wrapper->SetFrameIndex(2);
        EXPECT_EQ(sprite->m_frameIndex, 5) << frames;
    }

    struct SOpacity {
        float value;
        uint32_t alpha;
    };
    for (const SOpacity c : {SOpacity{50, 128}, {-10, 0}, {150, 255}, {nan, 0}, {huge, 255}, {-huge, 0}}) {
        sprite->m_color = 0x00123456;
        wrapper->SetOpacity(c.value);
        EXPECT_EQ(sprite->m_color, (c.alpha << 24) | 0x123456u) << c.value;
    }
    sprite->m_color = 0xFF000000u;
    EXPECT_EQ(wrapper->GetOpacity(), 100.0f);

    wrapper->SetSpriteOffset({50, -100});
    wrapper->SetSpriteTile({2, 3});
    wrapper->SetFlipX(true);
    EXPECT_EQ(sprite->m_spriteOffsetX, 0.5f);
    EXPECT_EQ(sprite->m_spriteOffsetY, -1.0f);
    EXPECT_EQ(wrapper->GetSpriteTile(), (CVector2{2, 3}));
    EXPECT_TRUE(sprite->m_flipX);
    EXPECT_FALSE(wrapper->GetFlipY());
}

TEST_F(AnimatedObjectTest, ParticleWrapperDrivesEmitterAndObject)
{
    const auto glint = Make<CPlaceGlintObject>();
    glint->SetEmitter(std::make_unique<CGlintEmitter>(nullptr, "spark"));
    const ref_ptr<CAniGlintObject> wrapper = Wrap<CAniGlintObject>(*glint);
    wrapper->SetTime(1.5f);
    wrapper->SetIsEmitting(false);
    wrapper->SetEmitterShapeOffset(25);
    wrapper->SetNumMultipleEmitters(4);
    wrapper->SetOpacity(50);
    wrapper->SetTintColor({1.5f, 0.5f, -1, 1});
    CGlintEmitter& emitter = *glint->GetEmitter();
    EXPECT_EQ(emitter.m_time, 1.5f);
    EXPECT_FALSE(emitter.m_emitting);
    EXPECT_EQ(glint->m_emitterShapeOffset, 0.25f);
    EXPECT_EQ(glint->m_multipleEmitterCount, 4.0f);
    EXPECT_EQ(glint->m_color >> 24, 128u);
    EXPECT_EQ(emitter.m_tintColor, 0xFF007FFFu);
    EXPECT_EQ(wrapper->GetTintColor(), (CVector4{1, 0.49803925f, 0, 1}));
    EXPECT_EQ(wrapper->GetEmitterShapeOffset(), 25.0f);
}

TEST_F(AnimatedObjectTest, ReflectedParametersInOrder)
{
    const auto sprite = Make<CPlaceSpriteObject>();
    const auto glint = Make<CPlaceGlintObject>();
    const auto group = Make<CPlaceGroupObject>();
    const ref_ptr<CAniSpriteObject> spriteWrapper = Wrap<CAniSpriteObject>(*sprite);
    ASSERT_EQ(spriteWrapper->GetNumParams(), 17);
    EXPECT_EQ(spriteWrapper->GetParamName(0), Ostrel::CStringBase("Angle"));
    EXPECT_EQ(spriteWrapper->GetParamName(16), Ostrel::CStringBase("FlipY"));
    EXPECT_EQ(Wrap<CAniGlintObject>(*glint)->GetNumParams(), 16);
    EXPECT_EQ(Wrap<CAniGroupObject>(*group)->GetNumParams(), 10);
}

namespace {

PlaceTool::CBytes Chunk(int32_t id, int32_t version, std::initializer_list<uint32_t> words)
{
    PlaceTool::CBytes bytes;
    const auto put = [&bytes](uint32_t word) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
        }
    };
    put(static_cast<uint32_t>(id));
    put(static_cast<uint32_t>(version));
    put(static_cast<uint32_t>(words.size() * 4));
    for (const uint32_t word : words) {
        put(word);
    }
    return bytes;
}

PlaceTool::CBytes Join(std::initializer_list<PlaceTool::CBytes> parts)
{
    PlaceTool::CBytes bytes;
    for (const PlaceTool::CBytes& part : parts) {
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
}

} // namespace

TEST_F(AnimatedObjectTest, StoredRecordsLinkBySavedIdAndCheckTheirChunks)
{
    // A document whose sprite object was read under id 2 and a group under id 3.
    PlaceTool::SLayout layout;
    PlaceTool::SLayer layer;
    layer.savedId = 1;
    layer.name = "Layer";
    PlaceTool::SObject spriteRecord;
    spriteRecord.kind = 1;
    spriteRecord.name = "Button";
    spriteRecord.savedId = 2;
    PlaceTool::SObject groupRecord;
    groupRecord.kind = 4;
    groupRecord.name = "Panel";
    groupRecord.savedId = 3;
    layer.objects = {spriteRecord, groupRecord};
    layout.layers = {layer};
    // The ids stay known until loading finishes, as while a place file reads its scene.
    const std::unique_ptr<PlaceTest::SDocument> document = PlaceTest::Load(PlaceTool::WritePlaceLayout(layout), false);
    CPlaceObject* button = document->doc.FindObjectById(2);
    ASSERT_NE(button, nullptr);

    struct SCase {
        const char* name;
        PlaceTool::CBytes bytes;
        bool current;
        CPlaceObject* linked;
        const char* error;
        bool percent;
        bool clamp;
    };
    const SCase cases[] = {
        {"by id, wrapping", Join({Chunk(0x4545, 0x101, {2}), Chunk(0x5050, 0x102, {2})}), true, button, "", false, false},
        {"id 0", Join({Chunk(0x4545, 0x101, {0}), Chunk(0x5050, 0x102, {1})}), true, nullptr, "", true, true},
        {"unknown id", Join({Chunk(0x4545, 0x101, {99}), Chunk(0x5050, 0x102, {1})}), true, nullptr, "", true, true},
        {"no current document", Join({Chunk(0x4545, 0x101, {2}), Chunk(0x5050, 0x102, {1})}), false, nullptr, "", true, true},
        {"group id", Join({Chunk(0x4545, 0x101, {3}), Chunk(0x5050, 0x102, {1})}), true, nullptr, "", true, true},
        {"wrong flags chunk", Join({Chunk(0x4545, 0x101, {2}), Chunk(0x5051, 0x102, {1})}), true, button, "Invalid chunk", true, true},
        {"short id", Chunk(0x4545, 0x101, {}), true, nullptr, "Serialization ERROR: Cannot write 4 bytes, 0 readed", true, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ref_ptr<CAniSpriteObject> wrapper(new CAniSpriteObject(nullptr));
        Ostrel::CMemoryFile file(c.bytes.data(), static_cast<int>(c.bytes.size()));
        Ostrel::CArchive archive(file, false);
        std::string error;
        {
            std::optional<Ostrel::Graphics::PlaceFile::CCurrentPlaceDocScope> scope;
            if (c.current) {
                scope.emplace(&document->doc);
            }
            try {
                EXPECT_TRUE(wrapper->Serialize(archive, 260));
            } catch (const Ostrel::CException& exception) {
                error = exception.GetMessage().c_str();
            }
        }
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(wrapper->GetPlaceObject(), c.linked);
        EXPECT_EQ(wrapper->GetDisplayName(), Ostrel::CStringBase(c.linked != nullptr ? "Button" : ""));
        if (error.empty()) {
            EXPECT_EQ(wrapper->m_FrameInPercent, c.percent);
            EXPECT_EQ(wrapper->m_ClampFrame, c.clamp);
        }
        button->ReleaseAnimatable();
    }

    // Writing stores the saved id and the flags; the particle wrapper its empty chunk.
    const ref_ptr<CAniSpriteObject> wrapper(new CAniSpriteObject(static_cast<CPlaceObjectAnimatableTarget*>(button)));
    wrapper->m_ClampFrame = false;
    Ostrel::CMemoryFile out;
    {
        Ostrel::CArchive archive(out, true);
        EXPECT_TRUE(wrapper->Serialize(archive, 260));
    }
    const auto* written = static_cast<const uint8_t*>(out.GetBuffer());
    const PlaceTool::CBytes expected = Join({Chunk(0x4545, 0x101, {2}), Chunk(0x5050, 0x102, {3})});
    ASSERT_EQ(static_cast<size_t>(out.GetSize()), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), written));

    const ref_ptr<CAniGlintObject> glint(new CAniGlintObject(nullptr));
    const PlaceTool::CBytes badBytes = Join({Chunk(0x4545, 0x101, {0}), Chunk(0xACDD, 0x101, {})});
    Ostrel::CMemoryFile bad(badBytes.data(), static_cast<int>(badBytes.size()));
    Ostrel::CArchive archive(bad, false);
    EXPECT_THROW(glint->Serialize(archive, 260), Ostrel::CException);
}

} // namespace AnimatedObjectsTest
