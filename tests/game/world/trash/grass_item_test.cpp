// The ground item: it fades in over 1.5 s, shows, fades out over its last half second and then
// asks the level to remove it; a drag over it keeps it shown; the first live villager to pick it
// up holds it and a second is refused; its record keeps position and fade.
#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TelegramDispatcher.h"
#include "game/world/trash/GrassObject.h"
#include "tests/game/world/level/WorldRegistrations.h"
#include "tests/support/ExceptionText.h"

namespace {

using KXObjects::CKXGrassObj;
using KXObjects::IGameObject;
using Ostrel::ref_ptr;

class CShortItem final : public CKXGrassObj {
public:
    using CKXGrassObj::CKXGrassObj;
    float GetShowTime() const override { return showTime; }
    float showTime = 4.0f;
};

class CVillager final : public IGameObject {
public:
    using IGameObject::IGameObject;
    bool HandleTelegram(KXObjects::CTelegram* telegram) override
    {
        heard.push_back(telegram->GetId());
        return true;
    }
    std::vector<int32_t> heard;
};

class GrassItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WorldTest::RegisterWorldTypes();
        m_level.Load(0);
        m_level.Load(1);
    }
    ref_ptr<CShortItem> Make(float showTime)
    {
        ref_ptr<CShortItem> item(new CShortItem(nullptr, 100, 200));
        item->showTime = showTime;
        item->Init(&m_level, nullptr, 0);
        item->SetBounds({60, 160, 140, 240});
        m_level.AddObject(item);
        return item;
    }
    CKXLevel m_level{nullptr, nullptr};
};

TEST_F(GrassItemTest, ItFadesInShowsFadesOutAndIsRemovedAtItsShowTime)
{
    const ref_ptr<CShortItem> item = Make(4.0f);
    struct SCase {
        float step;
        float alpha;
    };
    for (const SCase& item_ : {SCase{0.75f, 0.5f}, SCase{0.75f, 1.0f}, SCase{2.0f, 1.0f}, SCase{0.25f, 0.5f}}) {
        item->Update(item_.step, 0.0f);
        EXPECT_FLOAT_EQ(item->GetAlpha(), item_.alpha);
    }
    EXPECT_TRUE(item->IsVisible());
    item->Update(0.5f, 0.0f);
    EXPECT_FALSE(item->IsVisible());
    m_level.GetTelegramDispatcher().Update(1.0f, 0.0f);
    EXPECT_EQ(m_level.FindObjectByID(item->GetId()), nullptr);
}

TEST_F(GrassItemTest, ADragOverItOrNoShowTimeKeepsItShown)
{
    const ref_ptr<CShortItem> dragged = Make(4.0f);
    dragged->Update(3.7f, 0.0f);
    dragged->OnMouseOver(false);
    EXPECT_FLOAT_EQ(dragged->GetFadeCurve()->GetTime(), 3.7f);
    dragged->OnMouseOver(true);
    EXPECT_FLOAT_EQ(dragged->GetFadeCurve()->GetTime(), 1.5f);

    const ref_ptr<CShortItem> lasting = Make(0.0f);
    for (int step = 0; step < 30; ++step) {
        lasting->Update(1.0f, 0.0f);
    }
    EXPECT_TRUE(lasting->IsVisible());
    EXPECT_EQ(lasting->GetAlpha(), 1.0f);
}

TEST_F(GrassItemTest, TheFirstLiveVillagerHoldsItAndASecondIsRefused)
{
    const ref_ptr<CShortItem> item = Make(30.0f);
    ref_ptr<CVillager> first(new CVillager(&m_level));
    ref_ptr<CVillager> second(new CVillager(&m_level));
    item->TakeBy(first);
    EXPECT_EQ(item->GetHolder(), first);
    EXPECT_FALSE(item->IsVisible());
    EXPECT_TRUE(item->IsPendingRemoval());
    item->TakeBy(second);
    m_level.GetTelegramDispatcher().Update(1.0f, 0.0f);
    EXPECT_EQ(second->heard, (std::vector<int32_t>{KXObjects::ETelegramID::CANCEL_COMMAND}));
    EXPECT_EQ(item->GetHolder(), first);
    EXPECT_TRUE(item->HitTest(100, 200));
}

TEST_F(GrassItemTest, ItsRecordKeepsPositionFadeAndRefusesAnotherChunk)
{
    const ref_ptr<CShortItem> item = Make(10.0f);
    item->SetPosition(321.0f, 654.0f);
    item->Update(2.0f, 0.0f);
    Ostrel::CMemoryFile file;
    {
        Ostrel::CArchive archive(file, true);
        item->Serialize(archive);
    }
    std::vector<uint8_t> bytes(file.GetBuffer(), file.GetBuffer() + file.GetSize());
    const ref_ptr<CShortItem> loaded(new CShortItem());
    loaded->showTime = 10.0f;
    loaded->Init(&m_level, nullptr, 9999);
    const auto load = [&](const std::vector<uint8_t>& data) {
        Ostrel::CMemoryFile in(data.data(), static_cast<int>(data.size()));
        Ostrel::CArchive archive(in, false);
        return OstrelTest::Thrown([&] { loaded->Serialize(archive); });
    };
    EXPECT_EQ(load(bytes), "(none)");
    EXPECT_EQ(loaded->GetPosition().x, 321.0f);
    EXPECT_EQ(loaded->GetPosition().y, 654.0f);
    EXPECT_FLOAT_EQ(loaded->GetFadeCurve()->GetTime(), 2.0f);
    EXPECT_FLOAT_EQ(loaded->GetFrameTime(), 2.0f);
    // The item's chunk is the last 32 bytes: a header and five floats.
    bytes[bytes.size() - 32] ^= 0x01;
    EXPECT_EQ(load(bytes), "");
    loaded->Shutdown();
}

} // namespace
