// Ambient sound records without a sound bank: the volume and pan law against the centre of the play
// area, the loudest record of a sound, fixed and disabled records, placed sources from their layout
// properties (and the bad ones), the placed object's own sound record, the ambient source object
// with its save record, and the object serializer's table.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/StartupRegistration.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/AmbientSounds.h"
#include "game/world/objects/GamePlaceObject.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/MemoryFileBytes.h"

namespace {

using KXObjects::CAmbientSoundObj;
using KXObjects::CObjectSerializer;
using OstrelTest::Bytes;
using OstrelTest::Thrown;

class AmbientSoundsTest : public ::testing::Test {
protected:
    // With the camera at (0, 0) the listener is at (512, 277) on the default 1024 x 765 canvas.
    static constexpr int32_t kListenerX = 512;
    static constexpr int32_t kListenerY = 277;

    CAmbientSoundManager& Manager() { return m_level.GetAmbientSounds(); }
    CAmbientSound* Source(int32_t dx, int32_t dy, float radius, int32_t sound = KXData::AMB_BIRDS)
    {
        CAmbientSound* record =
            Manager().AddSource(sound, CGameObjectTarget(static_cast<float>(kListenerX + dx), static_cast<float>(kListenerY + dy)));
        record->SetRadius(radius);
        return record;
    }

    CKXLevel m_level{nullptr, nullptr};
    ControlsTest::CTestLayout m_layout;
};

TEST_F(AmbientSoundsTest, TheLevelAndPanFollowTheDistanceFromTheCentreOfThePlayArea)
{
    EXPECT_EQ(Manager().GetListener().x, 512.0f);
    EXPECT_EQ(Manager().GetListener().y, 277.0f);
    const struct {
        const char* what;
        int32_t dx;
        int32_t dy;
        float radius;
        float volume;
        float level;
        float pan;
    } cases[] = {
        {"at the centre", 0, 0, 400.0f, 0.8f, 0.8f, 0.0f},
        {"half a radius right", 200, 0, 400.0f, 1.0f, 0.5f, 0.5f},
        {"two radii left", -800, 0, 400.0f, 1.0f, 0.0f, -1.0f},
        {"at the radius below", 0, 400, 400.0f, 1.0f, 0.0f, 0.0f},
        {"a radius right and up", 300, -400, 1000.0f, 1.0f, 0.5f, 0.3f},
        {"radius 0: silent", 0, 0, 0.0f, 1.0f, CAmbientSound::kSilentLevel, 0.0f},
    };
    for (const auto& c : cases) {
        CAmbientSound* record = Source(c.dx, c.dy, c.radius);
        record->SetVolume(c.volume);
        Manager().Update();
        EXPECT_NEAR(record->GetMixLevel(), c.level, 1e-6f) << c.what;
        EXPECT_NEAR(record->GetPan(), c.pan, 1e-6f) << c.what;
        record->SetEnabled(false);
    }
    // The listener moves with the camera.
    CAmbientSound* record = Source(0, 0, 400.0f);
    m_level.SetCameraPosition(200.0f, 0.0f);
    Manager().Update();
    EXPECT_NEAR(record->GetMixLevel(), 0.5f, 1e-6f);
    EXPECT_NEAR(record->GetPan(), -0.5f, 1e-6f);
}

TEST_F(AmbientSoundsTest, TheLouderRecordOfASoundWinsAndDisabledOrFixedRecordsKeepTheirOwnRule)
{
    CAmbientSound* far = Source(-300, 0, 400.0f);
    CAmbientSound* near = Source(100, 0, 400.0f);
    CAmbientSound* other = Source(0, 0, 400.0f, KXData::AMB_WIND);
    Manager().Update();
    float level = far->GetMixLevel();
    float pan = far->GetPan();
    EXPECT_NEAR(level, 0.25f, 1e-6f);
    Manager().FindLoudestSource(KXData::AMB_BIRDS, level, pan);
    EXPECT_NEAR(level, 0.75f, 1e-6f);
    EXPECT_NEAR(pan, 0.25f, 1e-6f);
    // Among equal levels the caller's own values stay.
    level = near->GetMixLevel();
    pan = 0.9f;
    Manager().FindLoudestSource(KXData::AMB_BIRDS, level, pan);
    EXPECT_EQ(pan, 0.9f);
    // Another sound's record does not count, however loud.
    level = 0.0f;
    Manager().FindLoudestSource(KXData::AMB_BEE, level, pan);
    EXPECT_EQ(level, 0.0f);
    EXPECT_EQ(other->GetMixLevel(), 1.0f);

    // A disabled record is silent; a fixed one keeps what its owner set.
    near->SetEnabled(false);
    far->SetFixed(true);
    far->SetMix(0.4f, -0.2f);
    Manager().Update();
    EXPECT_EQ(near->GetMixLevel(), CAmbientSound::kSilentLevel);
    EXPECT_EQ(near->GetPan(), 0.0f);
    EXPECT_EQ(far->GetMixLevel(), 0.4f);
    EXPECT_EQ(far->GetPan(), -0.2f);
    near->SetEnabled(true);
    Manager().Update();
    EXPECT_NEAR(near->GetMixLevel(), 0.75f, 1e-6f);
}

TEST_F(AmbientSoundsTest, ARecordAtALinkedObjectFallsBackToItsStoredPointOnceTheObjectDies)
{
    Ostrel::ref_ptr<KXObjects::IGameObject> object(new KXObjects::IGameObject);
    object->Init(&m_level, m_layout.Object("owner", {kListenerX - 10, kListenerY - 10, kListenerX + 10, kListenerY + 10}), 0);
    CGameObjectTarget target(object.get(), 0, 0);
    target.SetPoint(kListenerX + 200, kListenerY);
    CGameObjectTarget linked(object.get(), 0, 0);
    CAmbientSound* record = Manager().AddSource(KXData::AMB_BIRDS, linked);
    record->GetTarget().SetLookup(nullptr, 0);
    record->SetRadius(400.0f);
    Manager().Update();
    const float alive = record->GetMixLevel();
    EXPECT_GT(alive, 0.9f);
    object = nullptr;
    Manager().Update();
    // The stored point of a dropped link is (0, 0) here: far from the listener.
    EXPECT_LT(record->GetMixLevel(), alive);
}

TEST_F(AmbientSoundsTest, APlacedSourceReadsItsPropertiesAndRefusesBadOnes)
{
    ControlsTest::CTestObject well = m_layout.Object("well", {100, 200, 140, 260});
    well.String("AmbientSample", "AMB_RIVER_WATER").Float("AmbientRadius", 600.0f).Float("AmbientVolume", 80.0f);
    CAmbientSound* record = Manager().AddPlacedSource(well);
    EXPECT_EQ(record->GetSoundId(), KXData::AMB_RIVER_WATER);
    EXPECT_EQ(record->GetRadius(), 600.0f);
    EXPECT_NEAR(record->GetVolume(), 0.8f, 1e-6f);
    EXPECT_EQ(record->GetTarget().GetStoredPoint().x, 100);
    EXPECT_EQ(record->GetTarget().GetStoredPoint().y, 200);
    EXPECT_EQ(record->GetLevel(), &m_level);

    // Without a radius the source stays silent; without a sample it names no sound.
    CAmbientSound* bare = Manager().AddPlacedSource(m_layout.Object("bare"));
    EXPECT_EQ(bare->GetSoundId(), 0);
    EXPECT_EQ(bare->GetRadius(), 0.0f);
    EXPECT_EQ(bare->GetVolume(), 1.0f);

    const struct {
        const char* what;
        const char* sample;
        bool radiusAsText;
        std::string error;
    } bad[] = {
        {"empty", "", false, "EnumName: . Not Found!!!"},
        {"not a sound", "AMB_NOWHERE", false, "EnumName: AMB_NOWHERE. Not Found!!!"},
        {"radius of another type", "AMB_BIRDS", true,
         "Invalid property type 'AmbientRadius' ('float' expected, found 'String')"},
    };
    const size_t records = Manager().GetRecords().size();
    for (const auto& c : bad) {
        ControlsTest::CTestObject object = m_layout.Object(c.what);
        object.String("AmbientSample", c.sample);
        if (c.radiusAsText) {
            object.String("AmbientRadius", "600");
        }
        EXPECT_EQ(Thrown([&] { Manager().AddPlacedSource(object); }), c.error) << c.what;
    }
    EXPECT_EQ(Manager().GetRecords().size(), records);
}

TEST_F(AmbientSoundsTest, TheSourceObjectEnablesItsRecordAndSavesOnlyThePlacedRecord)
{
    if (Ostrel::Reflection::CReflection::Instance()->FindType("KXObjects::IGameObject") == nullptr) {
        Ostrel::Reflection::RunStartupRegistrations(KXObjects::GetObjectTypeRegistrations());
    }
    const Ostrel::ref_ptr<KXObjects::IGameObject> made = CreateObjectByClassName("KXObjects::CAmbientSoundObj");
    ASSERT_NE(made, nullptr);
    auto* source = dynamic_cast<CAmbientSoundObj*>(made.get());
    ASSERT_NE(source, nullptr);
    EXPECT_NE(dynamic_cast<KXObjects::CGamePlaceObject*>(made.get()), nullptr);
    ControlsTest::CTestObject place = m_layout.Object("AMB_WELL", {300, 400, 316, 416});
    place.String("AmbientSample", "AMB_RIVER_WATER").Float("AmbientRadius", 500.0f);
    source->Init(&m_level, place, 0);
    EXPECT_FALSE(source->IsActive());
    EXPECT_EQ(source->GetRecord(), nullptr);
    source->Start();
    ASSERT_NE(source->GetRecord(), nullptr);
    EXPECT_TRUE(source->IsActive());
    EXPECT_FALSE(source->IsAvailable());
    source->SetActive(false);
    EXPECT_FALSE(source->IsActive());
    EXPECT_FALSE(source->GetRecord()->IsEnabled());
    source->SetActive(true);
    EXPECT_TRUE(source->GetRecord()->IsEnabled());

    // Its save record is the placed object's: it reads back into a fresh source as written.
    Ostrel::CMemoryFile memory;
    {
        Ostrel::CArchive out(memory, true);
        source->Serialize(out);
    }
    const std::vector<uint8_t> written = Bytes(memory);
    ASSERT_FALSE(written.empty());
    const Ostrel::ref_ptr<CAmbientSoundObj> copy(new CAmbientSoundObj);
    copy->Init(&m_level, place, source->GetId());
    Ostrel::CMemoryFile in(written.data(), static_cast<int>(written.size()));
    {
        Ostrel::CArchive archive(in, false);
        copy->Serialize(archive);
    }
    EXPECT_EQ(in.Tell(), static_cast<int>(written.size()));
    Ostrel::CMemoryFile again;
    {
        Ostrel::CArchive out(again, true);
        copy->Serialize(out);
    }
    EXPECT_EQ(Bytes(again), written);
    // Reading starts no sound record of its own.
    EXPECT_EQ(copy->GetRecord(), nullptr);

    // The level lets its records go: the source's link sees it.
    m_level.GetAmbientSounds().Clear();
    EXPECT_EQ(source->GetRecord(), nullptr);
    EXPECT_FALSE(source->IsActive());
    source->SetActive(false);
}

TEST_F(AmbientSoundsTest, APlacedObjectsOwnSoundIsARecordAtItsPositionThatItsShutdownDisables)
{
    const Ostrel::ref_ptr<KXObjects::CGamePlaceObject> mill(new KXObjects::CGamePlaceObject);
    mill->Init(&m_level, m_layout.Object("mill", {600, 300, 700, 400}), 0);
    mill->PlayObjectSound(KXData::AMB_MILL, CGameObjectTarget(), 350.0f);
    CAmbientSound* record = mill->GetObjectSound();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetSoundId(), KXData::AMB_MILL);
    EXPECT_EQ(record->GetRadius(), 350.0f);
    // The object's position: a point of its layout area.
    const Ostrel::Geometry::CPoint at = record->GetTarget().GetStoredPoint();
    EXPECT_TRUE(at.x >= 600 && at.x <= 700 && at.y >= 300 && at.y <= 400) << at.x << ", " << at.y;
    // A target of its own is kept.
    mill->PlayObjectSound(KXData::AMB_WEAVER, CGameObjectTarget(10.0f, 20.0f), 100.0f);
    CAmbientSound* second = mill->GetObjectSound();
    EXPECT_EQ(second->GetTarget().GetStoredPoint().x, 10);
    mill->Shutdown();
    EXPECT_EQ(mill->GetObjectSound(), nullptr);
    // The record stays in the list, disabled.
    EXPECT_FALSE(second->IsEnabled());
    EXPECT_EQ(Manager().GetRecords().back().get(), second);
}

TEST(ObjectSerializerTest, KeysAreIdsOrWholeAddressesAndAnotherObjectUnderATakenKeyIsRefused)
{
    CObjectSerializer::Clear();
    int first = 0;
    int second = 0;
    CObjectSerializer::Register(&first, 7);
    CObjectSerializer::Register(&first, 7);
    EXPECT_TRUE(CObjectSerializer::IsRegistered(7));
    EXPECT_FALSE(CObjectSerializer::IsRegistered(8));
    EXPECT_EQ(Thrown([&] { CObjectSerializer::Register(&second, 7); }), "ObjectSerializer: Object ID='7' Duplicated");
    // Without an id the address is the key, all of it.
    CObjectSerializer::Register(&second, -1);
    const auto address = static_cast<int64_t>(reinterpret_cast<uintptr_t>(&second));
    EXPECT_TRUE(CObjectSerializer::IsRegistered(address));
    // An object whose address agrees with a registered one in its low 32 bits is another key.
    const int64_t sameLowBits = address ^ (int64_t{1} << 40);
    EXPECT_FALSE(CObjectSerializer::IsRegistered(sameLowBits));
    CObjectSerializer::Register(&first, sameLowBits);
    EXPECT_EQ(CObjectSerializer::GetCount(), 3u);
    CObjectSerializer::Register(nullptr, 9);
    EXPECT_FALSE(CObjectSerializer::IsRegistered(9));
    CObjectSerializer::Clear();
    EXPECT_FALSE(CObjectSerializer::IsRegistered(7));
    EXPECT_EQ(CObjectSerializer::GetCount(), 0u);
}

} // namespace
