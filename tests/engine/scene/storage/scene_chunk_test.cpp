// The stored form of scenes: round trips byte for byte, shared and renumbered objects, the older
// layouts built byte by byte, recovery of damaged curve lists and the refusal of damaged files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/scene/ClassDir.h"
#include "engine/scene/CompoundControllers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneChunks.h"
#include "engine/scene/controllers/LinearControllers.h"
#include "engine/scene/controllers/StringController.h"
#include "fuzz/scene_entry.h"
#include "fuzz/seeds/SceneSeeds.h"

namespace Ostrel::Scene {
namespace {

using Bytes = std::vector<uint8_t>;

using CByteWriter = FuzzSeeds::CSceneByteWriter;

class SceneChunkTest : public ::testing::Test {
protected:
    void SetUp() override { OstrelFuzz::EnsureSceneTypes(); }

    void TearDown() override
    {
        for (const ref_ptr<CScene>& scene : m_scenes) {
            scene->ReleaseSubAnims();
        }
    }

    ref_ptr<CScene> NewScene()
    {
        m_scenes.emplace_back(new CScene());
        return m_scenes.back();
    }

    static Bytes Write(CScene& scene)
    {
        CMemoryFile file;
        CArchive archive(file, true);
        scene.Serialize(archive);
        return Bytes(file.GetBuffer(), file.GetBuffer() + file.GetSize());
    }

    ref_ptr<CScene> Read(const Bytes& bytes)
    {
        ref_ptr<CScene> scene = NewScene();
        CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
        CArchive archive(file, false);
        scene->Serialize(archive);
        EXPECT_EQ(file.Tell(), static_cast<int>(bytes.size()));
        return scene;
    }

    std::string ReadError(const Bytes& bytes)
    {
        try {
            Read(bytes);
        } catch (const CException& error) {
            return error.GetMessage().c_str();
        }
        return "<no error>";
    }

    // The rich scene of the fuzz seeds, released with the fixture.
    ref_ptr<CScene> RichScene()
    {
        m_scenes.push_back(FuzzSeeds::MakeRichScene());
        return m_scenes.back();
    }

    static CSceneObject* FirstObject(CScene& scene)
    {
        auto* subScene = dynamic_cast<CSubScene*>(scene.GetSubScene(0).get());
        return subScene != nullptr ? dynamic_cast<CSceneObject*>(subScene->GetSubAnim(0).get()) : nullptr;
    }

private:
    std::vector<ref_ptr<CScene>> m_scenes;
};

TEST_F(SceneChunkTest, ARichSceneReadsBackAndWritesAgainByteForByte)
{
    const Bytes first = Write(*RichScene());
    const ref_ptr<CScene> read = Read(first);
    // Equal but for the object-id counter, which the objects created while reading have raised.
    Bytes again = Write(*read);
    const size_t counter = 12 + 1 + std::strlen("Harbour") + 40;
    ASSERT_EQ(again.size(), first.size());
    int32_t before = 0;
    int32_t after = 0;
    std::memcpy(&before, first.data() + counter, 4);
    std::memcpy(&after, again.data() + counter, 4);
    EXPECT_GT(after, before);
    std::memcpy(again.data() + counter, &before, 4);
    EXPECT_EQ(again, first);

    EXPECT_STREQ(read->GetName(), "Harbour");
    ASSERT_EQ(read->GetNumSubScenes(), 1);
    EXPECT_STREQ(read->GetSubScene(0)->GetName(), "Intro");
    EXPECT_EQ(read->GetSubScene(0)->GetLength(), 4.5);
    CSceneObject* object = FirstObject(*read);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetFlags(), 4);
    EXPECT_FALSE(object->IsEnabled());
    // The keys came back: the controller drives the value.
    read->SetTime(1.0, -1);
    EXPECT_FLOAT_EQ(object->GetFloatValue(), 0.625f);
    // The controller used by two parameters is one object again.
    const ref_ptr<CAnimatable> position = object->GetParamController(object->FindParamByPropertyName("Vector2Value"));
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->GetParamController(0), position->GetParamController(1));
    EXPECT_NE(position->GetParamController(0), nullptr);
    EXPECT_EQ(object->GetVector2Value().x, 3.0f);
}

TEST_F(SceneChunkTest, SharedObjectsAreStoredOnceThenAsClassAndId)
{
    const Bytes bytes = Write(*RichScene());
    const std::string text(bytes.begin(), bytes.end());
    const std::string linear = "Ostrel::Scene::CLinearFloatCtrl";
    // The fade controller and the shared one are each written in full once (class name in the
    // record and again in its 0xCCDD chunk), and the shared one once more as a reference.
    size_t count = 0;
    for (size_t at = text.find(linear); at != std::string::npos; at = text.find(linear, at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 5u);
}

TEST_F(SceneChunkTest, FlagsWordAndTimeRangeLayouts)
{
    struct SCase {
        int32_t flags;
        bool enabled;
        uint32_t stored;
    };
    for (const SCase& c : {SCase{1, true, 1u}, SCase{1, false, 0x80000001u}, SCase{4, false, 0x80000004u}}) {
        const ref_ptr<CSubScene> subScene(new CSubScene());
        subScene->SetFlags(c.flags);
        subScene->SetEnabled(c.enabled);
        CMemoryFile file;
        CArchive archive(file, true);
        CClassDir::GetInstance()->ClearSharedObjects();
        subScene->Serialize(archive, SCENE_VERSION);
        CClassDir::GetInstance()->ClearSharedObjects();
        // class name, id, then the 0xCCDD header and the flags word.
        const size_t at = 1 + std::strlen("Ostrel::Scene::CSubScene") + 4 + 12;
        uint32_t word = 0;
        std::memcpy(&word, file.GetBuffer() + at, 4);
        EXPECT_EQ(word, c.stored);
    }

    // A new scene's time range: start 0, end 100, speed 1, mode 0, not infinite; 28 bytes.
    const Bytes bytes = Write(*NewScene());
    CByteWriter expected;
    const size_t body = expected.Begin(CHUNK_TIME_RANGE, 257);
    expected.Double(0.0);
    expected.Double(100.0);
    expected.Float(1.0f);
    expected.Int(0);
    expected.Int(0);
    expected.End(body);
    const size_t at = 12 + 1 + std::strlen("Default Scene");  // scene header, name
    ASSERT_GE(bytes.size(), at + expected.bytes.size());
    EXPECT_EQ(Bytes(bytes.begin() + at, bytes.begin() + at + 40), expected.bytes);
}

TEST_F(SceneChunkTest, CollidingIdsAreRenumberedAndReadBackAsTwoObjects)
{
    const ref_ptr<CScene> scene = NewScene();
    const ref_ptr<CSubScene> subScene(new CSubScene());
    scene->AddSubScene(subScene.get());
    const ref_ptr<CSceneObject> first(new CSceneObject());
    const ref_ptr<CSceneObject> second(new CSceneObject());
    second->SetObjectId(first->GetObjectId());
    subScene->AddChild(first.get());
    subScene->AddChild(second.get());
    const Bytes bytes = Write(*scene);
    EXPECT_NE(first->GetObjectId(), second->GetObjectId());
    const ref_ptr<CScene> read = Read(bytes);
    const ref_ptr<CSubSceneBase> readSub = read->GetSubScene(0);
    ASSERT_EQ(readSub->GetNumParams(), 2);
    EXPECT_NE(readSub->GetSubAnim(0), readSub->GetSubAnim(1));
}

TEST_F(SceneChunkTest, TheObjectIdCounterStaysUnsigned)
{
    CByteWriter w;
    const size_t scene = w.Begin(CHUNK_SCENE, 258);
    w.String("");
    const size_t range = w.Begin(CHUNK_TIME_RANGE, 257);
    w.Double(0.0);
    w.Double(10.0);
    w.Float(1.0f);
    w.Int(0);
    w.Int(0);
    w.End(range);
    w.Int(-1);  // 0xFFFFFFFF
    w.Int(0);   // legacy sub-scene: no children
    w.End(scene);
    // The sub-scene the old layout adds takes the stored id 0xFFFFFFFF; the counter wraps to 0.
    const ref_ptr<CScene> read = Read(w.bytes);
    EXPECT_EQ(read->GetSubScene(0)->GetObjectId(), -1);
    const ref_ptr<CSubScene> next(new CSubScene());
    EXPECT_EQ(next->GetObjectId(), 0);
    SetObjectIdCounter(5000);
}

using FuzzSeeds::BeginOldScene;

TEST_F(SceneChunkTest, OlderVersionsReadAsTheirLayouts)
{
    {
        CByteWriter w;
        size_t scene = 0;
        BeginOldScene(w, 256, scene);
        w.End(scene);
        EXPECT_EQ(ReadError(w.bytes), "Scene.h serialization error: File ID Wrong or Old File Version");
    }
    for (const int32_t version : {257, 258}) {
        // One sub-scene named "SubScene1" with no header of its own and legacy children.
        const Bytes bytes = FuzzSeeds::LegacySceneBytes(version);
        ASSERT_EQ(ReadError(bytes), "<no error>") << version;
        const ref_ptr<CScene> read = Read(bytes);
        EXPECT_EQ(read->GetTimeRange().mode, TIME_PINGPONG);
        EXPECT_TRUE(read->GetTimeRange().infinite);
        EXPECT_EQ(read->GetTimeRange().speed, 2.0f);
        ASSERT_EQ(read->GetNumSubScenes(), 1);
        EXPECT_STREQ(read->GetSubScene(0)->GetName(), "SubScene1");
        CSceneObject* object = FirstObject(*read);
        ASSERT_NE(object, nullptr) << version;
        EXPECT_STREQ(object->GetName(), "Legacy");
        EXPECT_EQ(object->GetFlags(), 2);
        if (version == 258) {
            EXPECT_GE(GetObjectIdCounter(), 1200);
        }
    }
    for (const int32_t version : {259, 260, 261}) {
        // Sub-scenes in an "SBSC" chunk of their version: name, count, length, flag word.
        const Bytes bytes = FuzzSeeds::LegacySceneBytes(version);
        ASSERT_EQ(ReadError(bytes), "<no error>") << version;
        const ref_ptr<CScene> read = Read(bytes);
        ASSERT_EQ(read->GetNumSubScenes(), 1) << version;
        EXPECT_EQ(std::string(read->GetSubScene(0)->GetName()), "Act" + std::to_string(version));
        EXPECT_EQ(read->GetSubScene(0)->GetLength(), 6.5);
        EXPECT_EQ(read->GetSubScene(0)->GetSubSceneFlag(), version < 260);
        EXPECT_NE(FirstObject(*read), nullptr) << version;
    }
}

// A standalone linear controller record followed by a scene object record, as a sub-scene's
// children list stores them; `damage` edits the controller's bytes.
TEST_F(SceneChunkTest, AControllerWhoseCurveListsCannotBeReadKeepsEmptyListsAndTheNextObjectReads)
{
    const ref_ptr<CScene> scene = NewScene();
    const ref_ptr<CSubScene> subScene(new CSubScene());
    scene->AddSubScene(subScene.get());
    const ref_ptr<CLinearFloatCtrl> controller(new CLinearFloatCtrl());
    controller->SetValueAtTime(0.0, Reflection::MakeValue(1.0f), 0);
    subScene->AddChild(controller.get());
    const ref_ptr<CSceneObject> after(new CSceneObject());
    after->SetName("After");
    subScene->AddChild(after.get());
    const Bytes good = Write(*scene);

    const std::string text(good.begin(), good.end());
    const size_t easeChunk = text.find(std::string("\xEC\xEC\0\0", 4));
    ASSERT_NE(easeChunk, std::string::npos);
    for (const char* damage : {"wrong id", "cut list"}) {
        Bytes bytes = good;
        if (std::string(damage) == "wrong id") {
            bytes[easeChunk] = 0x11;
        } else {
            // The ease list's chunk claims more bytes than the standard controller chunk holds.
            const int32_t huge = 0x7FFF;
            std::memcpy(bytes.data() + easeChunk + 8, &huge, 4);
        }
        const ref_ptr<CScene> read = NewScene();
        CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
        CArchive archive(file, false);
        ASSERT_NO_THROW(read->Serialize(archive)) << damage;
        const ref_ptr<CSubSceneBase> readSub = read->GetSubScene(0);
        ASSERT_EQ(readSub->GetNumParams(), 2) << damage;
        auto* readController = dynamic_cast<CLinearFloatCtrl*>(readSub->GetSubAnim(0).get());
        ASSERT_NE(readController, nullptr);
        ASSERT_NE(readController->GetEaseCurves(), nullptr);
        EXPECT_EQ(readController->GetEaseCurves()->GetNumCurves(), 0);
        EXPECT_EQ(readController->GetNumKeys(), 1) << damage;
        auto* readAfter = dynamic_cast<CSceneObject*>(readSub->GetSubAnim(1).get());
        ASSERT_NE(readAfter, nullptr);
        EXPECT_STREQ(readAfter->GetName(), "After");
    }
}

TEST_F(SceneChunkTest, AControllerOfAnotherValueTypeIsDroppedWithAWarning)
{
    const ref_ptr<CScene> scene = NewScene();
    const ref_ptr<CSubScene> subScene(new CSubScene());
    scene->AddSubScene(subScene.get());
    const ref_ptr<CSceneObject> object(new CSceneObject());
    subScene->AddChild(object.get());
    // Installing checks no value type: the string controller sits on the float property.
    const ref_ptr<CStringControl> text(new CStringControl());
    object->SetParamControllerAt(text.get(), object->FindParamByPropertyName("FloatValue"));
    const Bytes bytes = Write(*scene);
    const ref_ptr<CScene> read = Read(bytes);
    CSceneObject* readObject = FirstObject(*read);
    ASSERT_NE(readObject, nullptr);
    EXPECT_EQ(readObject->GetParamController(readObject->FindParamByPropertyName("FloatValue")), nullptr);
    read->SetTime(0.0, -1);
}

TEST_F(SceneChunkTest, DamagedScenesAreRefusedWithoutLeaks)
{
    const Bytes good = Write(*RichScene());
    // Cut at every byte: a CException each time, never a crash.
    for (size_t size = 0; size < good.size(); ++size) {
        const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_NE(ReadError(cut), "<no error>") << size;
        EXPECT_EQ(CClassDir::GetInstance()->FindSharedObject(1001), nullptr);
    }

    const std::string text(good.begin(), good.end());
    struct SCase {
        const char* name;
        std::function<void(Bytes&)> damage;
        const char* message;  // empty: any message
    };
    const auto replaceName = [&](Bytes& bytes, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        std::memcpy(bytes.data() + at, to.data(), to.size());
    };
    const SCase cases[] = {
        {"unknown class",
            [&](Bytes& b) { replaceName(b, "Ostrel::Scene::CSceneObject", "Ostrel::Scene::CSceneObjecX"); },
            "Scene serialization error: unknown class 'Ostrel::Scene::CSceneObjecX'"},
        {"wrong standard controller chunk",
            [&](Bytes& b) { b[text.find(std::string("\x0B\x0C\0\0", 4))] = 0x0C; },
            "Wrong Chunk ID. Expected '3083', Receive: '3084'"},
        {"wrong time range chunk", [&](Bytes& b) { b[text.find(std::string("\xE0\x5C\0\0", 4))] = 0xE1; },
            "Wrong Chunk ID. Expected '23776', Receive: '23777'"},
        {"wrong sub-scene chunk", [&](Bytes& b) { b[text.find("SBSC")] = 'X'; }, "SubScene serialization error"},
        {"wrong scene chunk", [&](Bytes& b) { b[0] = 'X'; },
            "Scene.h serialization error: File ID Wrong or Old File Version"},
        {"huge child count",
            [&](Bytes& b) {
                const size_t at = text.find("SBSC") + 12;
                std::memset(b.data() + at, 0xFF, 4);
            },
            ""},
        {"string past the end",
            [&](Bytes& b) { b[text.find("Harbour") - 1] = 0xFE; }, ""},
        {"non-finite speed",
            [&](Bytes& b) {
                const float nan = std::numeric_limits<float>::quiet_NaN();
                std::memcpy(b.data() + text.find(std::string("\xE0\x5C\0\0", 4)) + 12 + 16, &nan, 4);
            },
            "Scene serialization error: time range is not finite"},
    };
    for (const SCase& c : cases) {
        Bytes bytes = good;
        c.damage(bytes);
        const std::string message = ReadError(bytes);
        if (c.message[0] != '\0') {
            EXPECT_EQ(message, c.message) << c.name;
        } else {
            EXPECT_NE(message, "<no error>") << c.name;
        }
    }
}

Bytes NestedScene(int depth, bool selfReference)
{
    return FuzzSeeds::NestedSceneBytes(depth, selfReference);
}

TEST_F(SceneChunkTest, DeepNestingAndCyclesAreRefused)
{
    const Bytes shallow = NestedScene(3, false);
    EXPECT_NO_THROW(Read(shallow));
    EXPECT_EQ(ReadError(NestedScene(10000, false)), "Scene serialization error: records nested deeper than 256");
    EXPECT_NE(ReadError(NestedScene(3, true)).find("would animate itself"), std::string::npos);
}

TEST_F(SceneChunkTest, FuzzCorpusReplays)
{
    const std::filesystem::path folder = std::filesystem::path(OSTREL_SOURCE_DIR) / "fuzz" / "corpus" / "scene";
    int seeds = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        std::ifstream stream(item.path(), std::ios::binary);
        const Bytes bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        EXPECT_EQ(OstrelFuzz::RunSceneFuzzInput(bytes.data(), bytes.size()), 0) << item.path();
        ++seeds;
    }
    EXPECT_GE(seeds, 4);
}

TEST_F(SceneChunkTest, CompoundComponentKeysSurviveARoundTrip)
{
    ref_ptr<CScene> scene = NewScene();
    const ref_ptr<CSubScene> subScene(new CSubScene());
    scene->AddSubScene(subScene.get());
    const ref_ptr<CSceneObject> object(new CSceneObject());
    subScene->AddChild(object.get());
    const ref_ptr<CVector2Controller> position(new CVector2Controller());
    for (int component = 0; component < 2; ++component) {
        const ref_ptr<CAnimatable> item = position->GetParamController(component);
        auto* linear = dynamic_cast<CLinearFloatCtrl*>(item.get());
        ASSERT_NE(linear, nullptr) << component;
        linear->SetValueAtTime(0.0, Reflection::MakeValue(component == 0 ? 1.0f : 10.0f), 0);
        linear->SetValueAtTime(2.0, Reflection::MakeValue(component == 0 ? 3.0f : 30.0f), 0);
    }
    object->SetParamControllerAt(position.get(), object->FindParamByPropertyName("Vector2Value"));
    scene->SetTime(1.0, -1);
    EXPECT_EQ(object->GetVector2Value().x, 2.0f);
    EXPECT_EQ(object->GetVector2Value().y, 20.0f);

    const ref_ptr<CScene> read = Read(Write(*scene));
    CSceneObject* readObject = FirstObject(*read);
    ASSERT_NE(readObject, nullptr);
    const ref_ptr<CAnimatable> readPosition =
        readObject->GetParamController(readObject->FindParamByPropertyName("Vector2Value"));
    ASSERT_NE(readPosition, nullptr);
    EXPECT_EQ(readPosition->GetNumParams(), 2);
    read->SetTime(1.0, -1);
    EXPECT_EQ(readObject->GetVector2Value().x, 2.0f);
    EXPECT_EQ(readObject->GetVector2Value().y, 20.0f);
}

} // namespace
} // namespace Ostrel::Scene
