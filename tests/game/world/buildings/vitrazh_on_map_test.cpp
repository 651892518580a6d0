// The stained-glass pieces on the map and their manager, against an interior window of a test host.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/world/buildings/VitrazhOnMap.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/PositionSets.h"
#include "game/world/level/TrafficShow.h"
#include "game/world/objects/Telegram.h"
#include "game/world/shop/InterierHost.h"
#include "game/world/shop/KXInterier.h"
#include "tests/game/world/buildings/BuildingsFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using KXInterier::CInterVitrazh;
using KXObjects::CVitrazhOnMapManager;
using KXObjects::CVitrazhPiece;
using Ostrel::ref_ptr;

// Drives the stained-glass hunt through a manager and single pieces, with a window of a chosen
// size held by a host that answers for nothing else. The fixture registers the host for the length
// of a test; Window() fills it, Places() gives pieces somewhere to lie, and Manager() and Piece()
// make the objects to check. Progress runs through shared state: level event flags switch the
// phases, the window keeps the piece count, and the global defines hold the delays, the lifetime
// and the collected number. Tests that leave out Window() or Places() take the paths where those
// are missing.
class CWindowHost final : public KXInterier::IInterierHost {
public:
    void SerializeRecord(Ostrel::CArchive& /*archive*/, int64_t /*limit*/) override {}
    bool ApplyShopItem(int32_t /*item*/) override { return false; }
    bool IsItemVisible(int32_t /*id*/) const override { return false; }
    void SetItemVisible(int32_t /*id*/, bool /*visible*/) override {}
    KXInterier::CInterierItem* GetItem(int32_t id) const override
    {
        // Null until a test calls Window(), which is how the manager meets a level without a
        // window.
        return id == EInterierItemID::VITRAZH ? window.get() : nullptr;
    }
    KXInterier::CBaseCollection* GetCollection(int32_t /*id*/) const override { return nullptr; }

    ref_ptr<CInterVitrazh> window;
};

class VitrazhOnMapTest : public BuildingsTest::CBuildingsTest {
protected:
    void SetUp() override
    {
        CBuildingsTest::SetUp();
        KXInterier::IInterierHost::Register(&m_host);
        // Delays lie between 2 and 4 seconds, so one Update of 4.1 seconds outlasts whichever
        // delay was drawn.
        CDef::Get(KXDef::VITRAZH_PIECE_APPEAR_INTERVAL).vectorX = 2.0f;
        CDef::Get(KXDef::VITRAZH_PIECE_APPEAR_INTERVAL).vectorY = 4.0f;
        CDef::Get(KXDef::VITRAZH_PIECE_DISAPPEAR_TIME).floatValue = 60.0f;
    }
    void TearDown() override
    {
        // The host is a member of the fixture, so the registered pointer has to go before the
        // fixture does.
        KXInterier::IInterierHost::Unregister(&m_host);
        CBuildingsTest::TearDown();
    }
    // A window of that many pieces in all.
    void Window(int pieces)
    {
        // A layout of its own: the window takes the first layer of its name.
        ControlsTest::CTestLayout& file = *m_windowLayouts.emplace_back(std::make_unique<ControlsTest::CTestLayout>());
        // The layouts stay in the vector until the fixture is destroyed, so a second Window() in
        // the same test does not pull the layers from under the first window.
        Ostrel::Graphics::PlaceFile::CPlaceLayer& glass = file.AddLayer(CInterVitrazh::kLayerName);
        for (int i = 0; i < pieces; ++i) {
            file.Add(glass, ("piece" + std::to_string(i)).c_str(), {i, 0, i + 1, 1});
        }
        m_host.window = new CInterVitrazh();
        m_host.window->Init(nullptr, file.Object("VITRAZH", {0, 0, 10, 10}), EInterierItemID::VITRAZH);
        m_host.window->PostInit();
    }
    void Places()
    {
        CRandomPosManager::SPositionSet& set = level.GetRandomPosManager()->AddSet(CVitrazhOnMapManager::kPositionSet);
        KXObjects::CPlaceObjectShape shape;
        shape.Bind(layout.Object("PLACE", {400, 400, 480, 480}));
        // One place is enough: the test of the upper limit expects all its lying pieces from this
        // single entry.
        CRandomPosManager::AddEntry(set, shape);
    }
    // Two managers that live in one level need different ids, hence the parameter.
    ref_ptr<CVitrazhOnMapManager> Manager(int32_t id = VITRAZH_MANAGER)
    {
        return Make(new CVitrazhOnMapManager, nullptr, id);
    }
    CInterVitrazh& Glass() { return *m_host.window; }
    // Copies the texts in the order of the list; the tests read back() as the newest sign.
    std::vector<std::string> Signs()
    {
        std::vector<std::string> texts;
        for (const auto& item : level.GetSignList(CKXLevel::SIGNS_SMALL)->GetItems()) {
            texts.emplace_back(item.text.c_str());
        }
        return texts;
    }
    // Makes a piece by hand, so a test need not wait for the manager's countdown. The returned
    // reference keeps the piece alive for checks after it has been collected.
    ref_ptr<CVitrazhPiece> Piece()
    {
        const ref_ptr<CVitrazhPiece> piece(new CVitrazhPiece());
        piece->Init(&level, nullptr, 0);
        piece->Start();
        level.AddObject(ref_ptr<KXObjects::IGameObject>(piece.get()));
        return piece;
    }

private:
    CWindowHost m_host;
    std::vector<std::unique_ptr<ControlsTest::CTestLayout>> m_windowLayouts;
};

TEST_F(VitrazhOnMapTest, TheHuntStartsWithTheExplosionAndCountsTheMapsPiecesWithoutTheFixedSix)
{
    Window(12);
    Places();
    const ref_ptr<CVitrazhOnMapManager> manager = Manager();
    // The collected number is the window's count less the fixed six, so an empty window gives 0 -
    // 6 = -6 as long as the hunt has not started.
    Glass().SetPieceCount(0);
    manager->Update(0.1f, 0.0f);
    EXPECT_FALSE(manager->IsInitialised());
    EXPECT_EQ(CDef::Get(KXDef::G_NUM_VITRAZH_COLLECTED).intValue, -6);
    level.SetEventFlag(ELevelEvent::PALACE_EXPLOSION, 1);
    manager->Update(0.1f, 0.0f);
    EXPECT_TRUE(manager->IsInitialised());
    EXPECT_TRUE(Glass().IsHuntStarted());
    // The start lifts the count from 0 to the fixed six. The collected number becomes 6 - 6 = 0,
    // and 12 - 6 = 6 pieces are left to find.
    EXPECT_EQ(Glass().GetPieceCount(), 6);
    EXPECT_EQ(CDef::Get(KXDef::G_NUM_VITRAZH_COLLECTED).intValue, 0);
    EXPECT_TRUE(CDef::Get(KXDef::G_NUM_VITRAZH_COLLECTED).changed);

    // The sign after the first piece and after the last reads against the six to find.
    Piece()->Collect();
    ASSERT_FALSE(Signs().empty());
    EXPECT_EQ(Signs().back(), "1/6");
    for (int i = 0; i < 5; ++i) {
        const ref_ptr<CVitrazhPiece> piece = Piece();
        // Use by a unit must count just as Collect() does, and a null unit is accepted. These five
        // and the first piece make six.
        EXPECT_TRUE(piece->UseByUnit(nullptr, 0, 0));
        EXPECT_TRUE(piece->IsPendingRemoval());
    }
    EXPECT_EQ(Signs().back(), "6/6");
    EXPECT_EQ(Signs().size(), 6u);
    // Beyond the total nothing counts: messages 63 and the debug key alike.
    const ref_ptr<KXObjects::CTelegram> found(new KXObjects::CTelegram(nullptr, manager.get(), 63, nullptr, -1.0f));
    // The telegram still counts as handled, but the window stays at its total of 6 + 6 = 12.
    EXPECT_TRUE(manager->HandleTelegram(found.get()));
    manager->AddCollectedPiece();
    EXPECT_EQ(Glass().GetPieceCount(), 12);
    level.SetEventFlag(ELevelEvent::ALLOW_VITRAZH_PIECES, 1);
    manager->Update(0.1f, 0.0f);
    EXPECT_EQ(level.GetEventFlag(ELevelEvent::VITRAZH_COMPLETE), 1);
    EXPECT_FALSE(manager->IsActive());
    // A hundred seconds would cover many delays of at most 4, yet a finished hunt spawns nothing
    // even though pieces are allowed.
    manager->Update(100.0f, 0.0f);
    EXPECT_EQ(manager->GetLyingPieceCount(), 0u);
}

TEST_F(VitrazhOnMapTest, PiecesTurnUpWhileAllowedAtMostTwentyAtOnce)
{
    Window(12);
    Places();
    // Bounds the wrong way round are the same range.
    CDef::Get(KXDef::VITRAZH_PIECE_APPEAR_INTERVAL).vectorX = 4.0f;
    CDef::Get(KXDef::VITRAZH_PIECE_APPEAR_INTERVAL).vectorY = 2.0f;
    const ref_ptr<CVitrazhOnMapManager> manager = Manager();
    EXPECT_EQ(manager->GetMinimumDelay(), 2.0f);
    EXPECT_EQ(manager->GetMaximumDelay(), 4.0f);
    // Ten seconds is longer than the longest delay, so only the missing flag can hold the first
    // piece back.
    manager->Update(10.0f, 0.0f);
    EXPECT_EQ(manager->GetLyingPieceCount(), 0u);
    level.SetEventFlag(ELevelEvent::ALLOW_VITRAZH_PIECES, 1);
    manager->Update(4.1f, 0.0f);
    EXPECT_EQ(manager->GetLyingPieceCount(), 1u);
    // The countdown was drawn anew after the spawn and must again lie within the sorted bounds.
    EXPECT_GE(manager->GetCountdown(), 2.0f);
    EXPECT_LE(manager->GetCountdown(), 4.0f);
    // Each round is long enough for another piece, which would make 1 + 30 = 31 without the limit.
    // Only the manager is updated here, not the pieces themselves.
    for (int i = 0; i < 30; ++i) {
        manager->Update(4.1f, 0.0f);
    }
    EXPECT_EQ(manager->GetLyingPieceCount(), CVitrazhOnMapManager::kMaxLyingPieces);
}

TEST_F(VitrazhOnMapTest, APieceIsCollectedByTheMouseOnlyWhileTheLevelIsInteractive)
{
    Window(12);
    const ref_ptr<CVitrazhOnMapManager> manager = Manager();
    // Starting the hunt sets the count to six, so an unchanged six further down proves that the
    // mouse collected nothing.
    level.SetEventFlag(ELevelEvent::PALACE_EXPLOSION, 1);
    manager->Update(0.1f, 0.0f);
    const ref_ptr<CVitrazhPiece> piece = Piece();
    // No screen reports the mouse over the window: the piece only changes the cursor.
    piece->OnMouseOver(false);
    EXPECT_FALSE(piece->IsPendingRemoval());
    EXPECT_EQ(Glass().GetPieceCount(), 6);
    EXPECT_FALSE(piece->IsAvailable());
    // The radius is kept squared: 40 * 40 = 1600.
    EXPECT_EQ(piece->GetHitRadiusSquared(), 1600);
    EXPECT_EQ(piece->GetLifeTime(), 60.0f);
    // Zero and negative lifetimes fall back to the default. The same piece answers 60 first and
    // the default afterwards, so the define has to be read at each call.
    for (const float lifetime : {0.0f, -3.0f}) {
        CDef::Get(KXDef::VITRAZH_PIECE_DISAPPEAR_TIME).floatValue = lifetime;
        EXPECT_EQ(piece->GetLifeTime(), CVitrazhPiece::kDefaultLifetime);
    }
}

TEST_F(VitrazhOnMapTest, ASmallWindowOrACountAboveTheTotalIsComplete)
{
    for (const int pieces : {4, 12}) {
        Window(pieces);
        const ref_ptr<CVitrazhOnMapManager> manager = Manager();
        // Two ways to be complete at once: a window of 4 is smaller than the fixed six even from a
        // count of 0, and a count of 40 exceeds a total of 12.
        Glass().SetPieceCount(pieces == 4 ? 0 : 40);
        // Cleared in each round, or the second would pass on the flag left by the first.
        level.SetEventFlag(ELevelEvent::VITRAZH_COMPLETE, 0);
        manager->Update(0.1f, 0.0f);
        EXPECT_EQ(level.GetEventFlag(ELevelEvent::VITRAZH_COMPLETE), 1) << pieces;
        EXPECT_LE(Glass().GetPieceCount(), pieces);
        // The next round makes a manager with the same id, so this one has to leave the level
        // first.
        level.RemoveObject(manager.get());
    }
}

TEST_F(VitrazhOnMapTest, WithoutTheWindowOrThePlacesNothingCountsOrSpawnsAndTheLogSaysSoOnce)
{
    // Capturing begins before the manager exists, so that a message logged while it is made would
    // be counted too.
    OstrelTest::CLogCapture capture;
    const ref_ptr<CVitrazhOnMapManager> manager = Manager();
    level.SetEventFlag(ELevelEvent::ALLOW_VITRAZH_PIECES, 1);
    level.SetEventFlag(ELevelEvent::PALACE_EXPLOSION, 1);
    // Both flags are set and each step outlasts a delay, so every round runs into the missing
    // window and places again; one message of each kind must still be all.
    for (int i = 0; i < 3; ++i) {
        manager->Update(10.0f, 0.0f);
        manager->AddCollectedPiece();
    }
    EXPECT_FALSE(manager->IsInitialised());
    EXPECT_EQ(capture.Count("no interior stained-glass window"), 1);
    EXPECT_EQ(capture.Count("no stained-glass piece turns up"), 1);
    // The same manager picks up a window that arrives late, at its next update. There are still no
    // places, so the lying count remains 0.
    Window(12);
    manager->Update(10.0f, 0.0f);
    EXPECT_TRUE(manager->IsInitialised());
    EXPECT_EQ(manager->GetLyingPieceCount(), 0u);
}

TEST_F(VitrazhOnMapTest, TheRecordKeepsTheHuntFlagAndRefusesAnotherLength)
{
    const ref_ptr<CVitrazhOnMapManager> manager = Manager();
    manager->SetInitialised(true);
    std::vector<uint8_t> bytes = Save(*manager);
    const ref_ptr<CVitrazhOnMapManager> back = Manager(9801);
    ASSERT_EQ(Load(*back, bytes), "(none)");
    EXPECT_TRUE(back->IsInitialised());
    std::vector<uint8_t> longer = bytes;
    const int32_t size = 2;
    // The record ends with a 4-byte length and one byte of content. Writing 2 over the length and
    // adding a byte gives a record that is consistent in itself but not of the length the manager
    // takes.
    std::memcpy(longer.data() + longer.size() - 5, &size, 4);
    longer.push_back(0);
    EXPECT_NE(Load(*back, longer), "(none)");
    // Cuts the record at each point from empty to one byte short; the full length is left out
    // because it loads.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        EXPECT_NE(Load(*back, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut))),
                  "(none)")
            << cut;
    }
}

} // namespace
