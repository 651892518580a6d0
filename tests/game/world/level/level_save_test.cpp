// The level's save game on a level loaded from a layout written for the test: a save read back
// into a freshly loaded level and saved again gives the same bytes, with the money, flags, value
// slots, villagers, placed objects and the listener's subscriptions restored; the object
// reference record's rules; the recovery of damaged saves; saving and loading through the files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/PackTables.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/SaveFiles.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/objects/TelegramListener.h"
#include "game/world/objects/UserData.h"
#include "game/world/shop/InterierHost.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"
#include "fuzz/save_game_entry.h"
#include "game/world/trash/LotteryTicket.h"
#include "game/world/trash/LotteryTicketManager.h"
#include "tests/support/ForwardingFile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"

namespace {

using KXObjects::IGameObject;
using Ostrel::ref_ptr;

// Where two byte strings part; the shorter one's size when one is the other's start.
size_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    const size_t common = std::min(a.size(), b.size());
    return static_cast<size_t>(std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(common), b.begin()).first -
                               a.begin());
}

class LevelSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_fixture.IsReady());
        m_defines = CDef::GetTable();
    }
    void TearDown() override { CDef::GetTable() = m_defines; }

    void LoadMap(CKXLevel& level) { m_fixture.LoadLevel(level); }
    void PlayGame(CKXLevel& level)
    {
        LoadMap(level);
        OstrelFuzz::PlaySaveFixtureGame(level);
    }
    static std::vector<uint8_t> Save(CKXLevel& level) { return OstrelFuzz::BuildSave(level); }

    OstrelTest::CScratchFolder m_folder;
    OstrelFuzz::CSaveFixture m_fixture;
    CDefineTable m_defines;
};

TEST_F(LevelSaveTest, TheSaveBuiltInMemoryHoldsTheBytesAndReadsTheStateOfAnyOtherStream)
{
    CKXLevel level(nullptr, nullptr);
    PlayGame(level);
    const std::vector<uint8_t> built = Save(level);
    ASSERT_FALSE(built.empty());

    Ostrel::CMemoryFile behind;
    {
        OstrelTest::CForwardingFile stream(behind);
        Ostrel::CArchive archive(stream, true, true);
        archive.BeginChunk(Ostrel::CFileChunk(KXSaveFiles::kOuterChunkId, 0));
        level.Serialize(archive);
        KXSaveFiles::WriteChecksumRecord(archive);
        archive.EndChunk();
    }
    std::vector<uint8_t> written(behind.GetBuffer(), behind.GetBuffer() + behind.GetSize());
    KXSaveFiles::SealSaveImage(written);
    ASSERT_EQ(built.size(), written.size());
    EXPECT_EQ(FirstDifference(built, written), built.size());

    // Read back through the other stream, the level saves the same bytes again.
    CKXLevel loaded(nullptr, nullptr);
    LoadMap(loaded);
    {
        Ostrel::CMemoryFile view(built.data(), static_cast<int>(built.size()));
        OstrelTest::CForwardingFile stream(view);
        Ostrel::CArchive archive(stream, false, true);
        Ostrel::CFileChunk outer;
        ASSERT_TRUE(archive.ReadChunkHeader(outer, KXSaveFiles::kOuterChunkId));
        loaded.Serialize(archive);
    }
    const std::vector<uint8_t> again = Save(loaded);
    ASSERT_EQ(again.size(), built.size());
    EXPECT_EQ(FirstDifference(again, built), built.size());
}

TEST_F(LevelSaveTest, ASaveReadIntoAFreshLevelAndSavedAgainGivesTheSameBytes)
{
    CKXLevel level(nullptr, nullptr);
    PlayGame(level);
    ASSERT_NE(level.GetActiveUnit(), nullptr);
    const std::vector<uint8_t> first = Save(level);
    ASSERT_FALSE(first.empty());

    CKXLevel loaded(nullptr, nullptr);
    LoadMap(loaded);
    loaded.SetSpeedMode(1);
    // What the counter showed before; the loaded money replaces it at once, with no roll.
    loaded.SetDisplayedMoney(40.0f);
    ASSERT_TRUE(loaded.LoadSaveImage(first.data(), first.size()));
    EXPECT_TRUE(loaded.IsRunning());

    EXPECT_EQ(loaded.GetMoney(), 1234);
    EXPECT_FLOAT_EQ(loaded.GetDisplayedMoney(), 1234.0f);
    EXPECT_FLOAT_EQ(loaded.GetTechpoints(), 77.5f);
    EXPECT_FLOAT_EQ(loaded.GetGameTime(), level.GetGameTime());
    EXPECT_FLOAT_EQ(loaded.GetLastAutosaveTime(), level.GetGameTime());
    EXPECT_EQ(loaded.GetCameraX(), level.GetCameraX());
    EXPECT_EQ(loaded.GetCameraY(), level.GetCameraY());
    // The speed mode is the player's current one, not the saved one.
    EXPECT_EQ(loaded.GetSpeedMode(), 1);
    EXPECT_EQ(loaded.GetEventFlag(ELevelEvent::ALLOW_RAIN), 1);
    EXPECT_TRUE(loaded.GetEvents().HasTimed(ELevelEvent::ON_ADS_RADIO));
    EXPECT_TRUE(loaded.IsEventPending(ELevelEvent::ALLOW_RAIN));
    EXPECT_TRUE(loaded.IsFoodEnabled(5));
    EXPECT_FALSE(loaded.IsFoodEnabled(6));
    EXPECT_EQ(loaded.GetUserData(3)->GetInt(), 42);
    // The fixture's ticket, found again by the fresh level and waiting as it was.
    ASSERT_EQ(loaded.GetTicketManager()->GetTickets().size(), 1u);
    EXPECT_EQ(loaded.GetTicketManager()->GetTickets().front()->GetState(), CLotteryTicket::STATE_WAITING);

    ASSERT_EQ(loaded.GetUnitCount(), 3);
    for (int32_t id = 5001; id <= 5003; ++id) {
        SCOPED_TRACE(id);
        const auto* before = dynamic_cast<CKXUnit*>(level.GetObjectByID(id).get());
        const auto* after = dynamic_cast<CKXUnit*>(loaded.GetObjectByID(id).get());
        ASSERT_NE(after, nullptr);
        EXPECT_FLOAT_EQ(after->GetPosition().x, before->GetPosition().x);
        EXPECT_FLOAT_EQ(after->GetPosition().y, before->GetPosition().y);
    }
    // The object made during play comes back by its class under its id.
    const ref_ptr<IGameObject> made = loaded.GetObjectByID(7100);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<KXObjects::CGamePlaceObject*>(made.get()), nullptr);
    EXPECT_EQ(made->GetName(), Ostrel::CString("cart"));
    // The map's object is the one the fresh level made, with the saved state.
    const ref_ptr<IGameObject> market = loaded.GetObjectByID(AREA_MARKET);
    ASSERT_NE(market, nullptr);
    EXPECT_FALSE(market->IsVisible());

    const auto* listener = dynamic_cast<KXObjects::CTelegramListner*>(loaded.GetTelegramListenerPtr());
    ASSERT_NE(listener, nullptr);
    ASSERT_EQ(listener->GetSubscriptions().size(), 1u);
    EXPECT_EQ(listener->GetSubscriptions()[0].count, 2);
    EXPECT_FLOAT_EQ(listener->GetSubscriptions()[0].age, 3.5f);
    EXPECT_EQ(listener->GetSubscriptions()[0].listener->GetId(), 5002);
    EXPECT_EQ(listener->GetSubscriptions()[0].sender, market);
    ASSERT_NE(loaded.GetActiveUnit(), nullptr);
    EXPECT_EQ(loaded.GetActiveUnit()->GetId(), 5003);

    loaded.SetSpeedMode(0);
    const std::vector<uint8_t> second = Save(loaded);
    EXPECT_EQ(second.size(), first.size());
    EXPECT_EQ(FirstDifference(second, first), first.size()) << "the saves differ from this byte on";
}

TEST_F(LevelSaveTest, SavingAndLoadingGoThroughTheProfilesSaveFile)
{
    const std::string folder = m_folder.Path().string() + "/";
    {
        CKXLevel level(nullptr, nullptr);
        level.SetSaveLocation(folder.c_str(), "abc");
        // No game yet: nothing to save.
        EXPECT_FALSE(level.SaveGame());
        EXPECT_FALSE(std::filesystem::exists(m_folder / "saves/c78b0800.sav"));
        PlayGame(level);
        EXPECT_TRUE(level.SaveGame());
        EXPECT_FLOAT_EQ(level.GetLastAutosaveTime(), level.GetGameTime());
        EXPECT_TRUE(std::filesystem::exists(m_folder / "saves/c78b0800.sav"));
        // Leaving the running game saves once more; the first save becomes the ".bak".
    }
    EXPECT_TRUE(std::filesystem::exists(m_folder / "saves/c78b0800.sav.bak"));

    CKXLevel loaded(nullptr, nullptr);
    LoadMap(loaded);
    loaded.SetSaveLocation(folder.c_str(), "abc");
    ASSERT_TRUE(loaded.LoadGame());
    EXPECT_TRUE(loaded.IsRunning());
    EXPECT_EQ(loaded.GetMoney(), 1234);
    EXPECT_FLOAT_EQ(loaded.GetDisplayedMoney(), 1234.0f);
    EXPECT_EQ(loaded.GetUnitCount(), 3);

    // Another profile has no save: no game to continue, and no backup to restore.
    CKXLevel other(nullptr, nullptr);
    LoadMap(other);
    other.SetSaveLocation(folder.c_str(), "nobody");
    OstrelTest::CLogCapture log;
    EXPECT_FALSE(other.LoadGame());
    EXPECT_FALSE(other.IsRunning());
    EXPECT_NE(log.Text().find("Can't open Save File"), std::string::npos);
    EXPECT_EQ(other.RestoreBackupSave(), KXSaveFiles::ERestoreResult::NoWholeBackup);
}

// --- Damaged saves ---------------------------------------------------------------------------------

// A save without its byte substitution, to be changed where its records lie and put back.
std::vector<uint8_t> Plain(std::vector<uint8_t> bytes)
{
    for (uint8_t& byte : bytes) {
        byte = Ostrel::PackTables::RESTORE[byte];
    }
    return bytes;
}

// Sealed again: the records' own rules are what these damaged saves meet, not the checksum.
std::vector<uint8_t> Encoded(std::vector<uint8_t> bytes)
{
    for (uint8_t& byte : bytes) {
        byte = Ostrel::PackTables::SUBSTITUTE[byte];
    }
    KXSaveFiles::SealSaveImage(bytes);
    return bytes;
}

std::vector<uint8_t> Le32(int32_t value)
{
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

int32_t ReadLe32(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// Where a byte sequence starts: the first occurrence, or the last one.
size_t Find(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& pattern, bool last = false)
{
    const auto found = last ? std::find_end(bytes.begin(), bytes.end(), pattern.begin(), pattern.end())
                            : std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    EXPECT_NE(found, bytes.end());
    return static_cast<size_t>(found - bytes.begin());
}

std::vector<uint8_t> Text(const std::string& text)
{
    std::vector<uint8_t> bytes{static_cast<uint8_t>(text.size())};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

// A chunk header's first eight bytes: id and version.
std::vector<uint8_t> Header(int32_t id, int32_t version = 0)
{
    std::vector<uint8_t> bytes = Le32(id);
    for (const uint8_t byte : Le32(version)) {
        bytes.push_back(byte);
    }
    return bytes;
}

// Inserts bytes and grows every chunk whose header starts at one of `enclosing` by as many.
void Insert(std::vector<uint8_t>& plain, size_t offset, const std::vector<uint8_t>& bytes,
            const std::vector<size_t>& enclosing)
{
    plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(offset), bytes.begin(), bytes.end());
    for (const size_t header : enclosing) {
        const std::vector<uint8_t> size = Le32(ReadLe32(plain, header + 8) + static_cast<int32_t>(bytes.size()));
        std::copy(size.begin(), size.end(), plain.begin() + static_cast<std::ptrdiff_t>(header + 8));
    }
}

void Overwrite(std::vector<uint8_t>& plain, size_t offset, const std::vector<uint8_t>& bytes)
{
    std::copy(bytes.begin(), bytes.end(), plain.begin() + static_cast<std::ptrdiff_t>(offset));
}

TEST_F(LevelSaveTest, DamagedSavesLoadOnlyWhenNoRecordIsSkippedAndFailWithTheirLogLine)
{
    CKXLevel level(nullptr, nullptr);
    PlayGame(level);
    const std::vector<uint8_t> plain = Plain(Save(level));
    const size_t levelChunk = Find(plain, Header(CKXLevel::kLevelChunkId, CKXLevel::kLevelChunkVersion));
    const std::vector<uint8_t> placeClass = Text("KXObjects::CGamePlaceObject");
    // The cart's reference: valid, its id, its class.
    std::vector<uint8_t> cartRecord{1};
    for (const uint8_t byte : Le32(7100)) {
        cartRecord.push_back(byte);
    }
    cartRecord.insert(cartRecord.end(), placeClass.begin(), placeClass.end());
    const size_t cart = Find(plain, cartRecord);
    // Then no name, not written before, and the data chunk.
    const size_t cartData = cart + cartRecord.size() + 2;
    const size_t marketName = Find(plain, Text("AREA_MARKET"));

    struct SCase {
        const char* name;
        void (*damage)(std::vector<uint8_t>& plain, size_t levelChunk, size_t cart, size_t cartData, size_t marketName);
        bool loads;
        const char* logLine;
        // Checked when the save loads.
        void (*check)(CKXLevel& level);
        const char* absentLine = nullptr;
    };
    const SCase cases[] = {
        {"a wrong outer id", [](auto& p, size_t, size_t, size_t, size_t) { p[0] ^= 0x01; }, false,
         "Wrong Chunk ID", nullptr},
        {"a level chunk of size 0",
         [](auto& p, size_t level, size_t, size_t, size_t) { Overwrite(p, level + 8, Le32(0)); }, false,
         "Save file size is too small! File corrupted!", nullptr},
        // The outer chunk's records no longer fill it.
        {"a level chunk longer than the bytes after it",
         [](auto& p, size_t level, size_t, size_t, size_t) {
             Overwrite(p, level + 8, Le32(static_cast<int32_t>(p.size() - level - 12 + 1)));
         },
         false, "its records do not fill it", nullptr},
        {"a damaged interior record",
         [](auto& p, size_t, size_t, size_t, size_t) { p[24] ^= 0x01; }, false, "interior record skipped",
         [](CKXLevel& l) { EXPECT_EQ(l.GetMoney(), 1234); }},
        {"an unknown class in the object list",
         [](auto& p, size_t, size_t cart, size_t, size_t) { p[cart + 5 + 27] = 'X'; }, false,
         "Create Instance of class", [](CKXLevel& l) {
             EXPECT_EQ(l.GetObjectByID(7100), nullptr);
             EXPECT_EQ(l.GetUnitCount(), 3);
         }},
        {"a damaged record of an object the load makes",
         [](auto& p, size_t, size_t, size_t data, size_t) { p[data + 12] ^= 0x01; }, false, "record of object 7100",
         [](CKXLevel& l) {
             // Not left half-read in the level.
             EXPECT_EQ(l.GetObjectByID(7100), nullptr);
             EXPECT_EQ(l.FindObjectByName("cart"), nullptr);
             EXPECT_EQ(l.GetUnitCount(), 3);
         }},
        {"a damaged record of a map object",
         [](auto& p, size_t, size_t, size_t, size_t name) { p[name + 12 + 1 + 12] ^= 0x01; }, false,
         "record of object 252", [](CKXLevel& l) {
             // The map's object stays, in its start state.
             ASSERT_NE(l.GetObjectByID(AREA_MARKET), nullptr);
             EXPECT_TRUE(l.GetObjectByID(AREA_MARKET)->IsVisible());
             EXPECT_NE(l.GetObjectByID(7100), nullptr);
         }},
        {"a fixed id that moved", [](auto& p, size_t, size_t, size_t, size_t name) {
             // The id in front of the class in front of the name.
             Overwrite(p, name - 1 - 28 - 4, Le32(999));
         },
         true, nullptr, [](CKXLevel& l) { EXPECT_FALSE(l.GetObjectByID(AREA_MARKET)->IsVisible()); }},
        // The object is not read, so the listener's later reference to it, written as known,
        // finds no record.
        {"a fixed name that no longer exists",
         [](auto& p, size_t, size_t, size_t, size_t name) { p[name + 11] = 'X'; }, false, "record of object 252",
         nullptr},
        {"a fixed id for a made object",
         [](auto& p, size_t, size_t cart, size_t, size_t) { Overwrite(p, cart + 1, Le32(253)); }, true, nullptr,
         [](CKXLevel& l) {
             EXPECT_EQ(l.GetObjectByID(253), nullptr);
             EXPECT_EQ(l.FindObjectByName("cart"), nullptr);
         }},
        {"a villager id for a class that is no villager",
         [](auto& p, size_t, size_t cart, size_t, size_t) { Overwrite(p, cart + 1, Le32(5500)); }, true,
         "cannot take the villager id", [](CKXLevel& l) { EXPECT_EQ(l.GetObjectByID(5500), nullptr); }},
        {"more objects counted than the list holds",
         [](auto& p, size_t, size_t, size_t, size_t) {
             const size_t units = Find(p, Header(0xCCAA));
             Overwrite(p, units + 24, Le32(ReadLe32(p, units + 24) + 1));
         },
         true, nullptr, [](CKXLevel& l) { EXPECT_NE(l.GetObjectByID(7100), nullptr); },
         // The list ends with its chunk.
         "objects skipped"},
        {"a damaged listener reference",
         [](auto& p, size_t, size_t, size_t, size_t) { p[Find(p, Header(0xBA12))] ^= 0x01; }, false,
         "the rest of the objects skipped", [](CKXLevel& l) {
             EXPECT_EQ(l.GetUnitCount(), 0);
             EXPECT_EQ(l.GetMoney(), 1234);
         }},
        // The first of the two storage records is the village's stock.
        {"a food storage record with a negative entry count",
         [](auto& p, size_t, size_t, size_t, size_t) { Overwrite(p, Find(p, Header(0x1A02)) + 24, Le32(-1)); }, false,
         "the food storage record 0x1A02 is damaged", nullptr},
        {"an unknown event name", [](auto& p, size_t, size_t, size_t, size_t) { p[Find(p, Text("ALLOW_RAIN")) + 10] = 'X'; },
         true, nullptr, [](CKXLevel& l) {
             EXPECT_EQ(l.GetEventFlag(ELevelEvent::ALLOW_RAIN), 0);
             EXPECT_EQ(l.GetEventFlag(ELevelEvent::NEW_GAME), 1);
         }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> damaged = plain;
        c.damage(damaged, levelChunk, cart, cartData, marketName);
        const std::vector<uint8_t> bytes = Encoded(damaged);
        CKXLevel loaded(nullptr, nullptr);
        LoadMap(loaded);
        OstrelTest::CLogCapture log;
        EXPECT_EQ(loaded.LoadSaveImage(bytes.data(), bytes.size()), c.loads);
        EXPECT_EQ(loaded.IsRunning(), c.loads);
        if (c.logLine != nullptr) {
            EXPECT_TRUE(log.Contains(c.logLine)) << log.Text();
        }
        if (c.absentLine != nullptr) {
            EXPECT_FALSE(log.Contains(c.absentLine)) << log.Text();
        }
        // A record skipped makes the save damaged: it must not pass for a whole one.
        const bool recordLost = log.Contains("interior record skipped") || log.Contains("of the save skipped") ||
                                log.Contains("the rest of the objects skipped") || log.Contains("') not read:") ||
                                log.Contains("food storage record");
        EXPECT_EQ(recordLost, log.Contains("the save is damaged")) << log.Text();
        if (c.loads && c.check != nullptr) {
            c.check(loaded);
        }
    }
}

TEST_F(LevelSaveTest, AChangedByteIsRefusedAndASaveWithoutItsChecksumRecordLoads)
{
    CKXLevel level(nullptr, nullptr);
    PlayGame(level);
    const std::vector<uint8_t> saved = Save(level);
    const std::vector<uint8_t> plain = Plain(saved);

    // One letter of a name: every record still reads.
    std::vector<uint8_t> renamed = plain;
    renamed[Find(plain, Text("AREA_MARKET")) + 3] ^= 0x20;
    std::vector<uint8_t> flipped = renamed;
    for (uint8_t& byte : flipped) {
        byte = Ostrel::PackTables::SUBSTITUTE[byte];
    }
    // A save from before the checksum: the record's 16 bytes gone from the outer chunk.
    std::vector<uint8_t> older(plain.begin(), plain.end() - 16);
    Overwrite(older, 8, Le32(ReadLe32(older, 8) - 16));
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool loads;
    } cases[] = {
        {"as written", saved, true},
        {"a changed byte", flipped, false},
        {"older, without the record", Encoded(older), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CKXLevel loaded(nullptr, nullptr);
        LoadMap(loaded);
        OstrelTest::CLogCapture log;
        EXPECT_EQ(loaded.LoadSaveImage(c.bytes.data(), c.bytes.size()), c.loads);
        EXPECT_EQ(loaded.IsRunning(), c.loads);
        EXPECT_EQ(log.Contains("do not match its checksum"), !c.loads) << log.Text();
        if (c.loads) {
            EXPECT_EQ(loaded.GetMoney(), 1234);
        }
    }
}

// What the player is told: why a save failed, whatever step of it failed, and the folder left as
// it was. Root writes anywhere, so the steps are made to fail by what lies in their way.
TEST_F(LevelSaveTest, AFailedSaveKeepsItsReasonAndTheFilesAsTheyWere)
{
    namespace fs = std::filesystem;
    const struct {
        const char* name;
        void (*block)(const fs::path& saves);
        CKXLevel::ESaveFailure failure;
        const char* key;
    } cases[] = {
        {"the saves folder is a file", [](const fs::path& saves) { OstrelTest::WriteText(saves, "a file"); },
         CKXLevel::ESaveFailure::Folder, "MSGBOX_SAVE_FAILED_FOLDER"},
        {"the temporary file cannot be made",
         [](const fs::path& saves) { fs::create_directories(saves / "c78b0800.sav.tmp/in the way"); },
         CKXLevel::ESaveFailure::Folder, "MSGBOX_SAVE_FAILED_FOLDER"},
        {"the save's name is a folder with files",
         [](const fs::path& saves) { fs::create_directories(saves / "c78b0800.sav/in the way"); },
         CKXLevel::ESaveFailure::Replace, "MSGBOX_SAVE_FAILED_REPLACE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OstrelTest::CScratchFolder folder;
        c.block(folder / "saves");
        CKXLevel level(nullptr, nullptr);
        level.SetSaveLocation((folder.Path().string() + "/").c_str(), "abc");
        EXPECT_FALSE(level.SaveGame());
        EXPECT_EQ(level.GetSaveFailure(), CKXLevel::ESaveFailure::NothingToSave);
        PlayGame(level);
        const bool wasFile = fs::is_regular_file(folder / "saves");
        EXPECT_FALSE(level.SaveGame());
        EXPECT_EQ(level.GetSaveFailure(), c.failure);
        EXPECT_STREQ(CKXLevel::GetSaveFailureKey(level.GetSaveFailure()), c.key);
        EXPECT_EQ(fs::is_regular_file(folder / "saves"), wasFile);
        EXPECT_FALSE(fs::exists(folder / "saves/c78b0800.sav.bak"));
        // The game still runs: the player may try again or leave without saving.
        EXPECT_TRUE(level.IsRunning());
        level.EndGame();
    }
}

// A whole backup that could not be put in place is read where it lies; a save that read only in
// part is set aside whichever way the player goes on, so that no later save rotates it into the
// backup.
TEST_F(LevelSaveTest, TheBackupReadsInPlaceAndAPartlyReadSaveIsSetAside)
{
    namespace fs = std::filesystem;
    const std::string folder = m_folder.Path().string() + "/";
    const fs::path save = m_folder / "saves/c78b0800.sav";
    CKXLevel level(nullptr, nullptr);
    PlayGame(level);
    const std::vector<uint8_t> good = Save(level);
    level.EndGame();
    // The cart's class unknown: the cart is lost, everything else reads.
    std::vector<uint8_t> partly = Plain(good);
    std::vector<uint8_t> cartRecord{1};
    for (const uint8_t byte : Le32(7100)) {
        cartRecord.push_back(byte);
    }
    const std::vector<uint8_t> placeClass = Text("KXObjects::CGamePlaceObject");
    cartRecord.insert(cartRecord.end(), placeClass.begin(), placeClass.end());
    partly[Find(partly, cartRecord) + 5 + 27] = 'X';
    partly = Encoded(partly);
    fs::create_directories(save.parent_path());

    {
        SCOPED_TRACE("the backup in place");
        OstrelTest::WriteBytes(save, {1, 2, 3});
        OstrelTest::WriteBytes(save.string() + ".bak", good);
        CKXLevel loaded(nullptr, nullptr);
        LoadMap(loaded);
        loaded.SetSaveLocation(folder.c_str(), "abc");
        EXPECT_FALSE(loaded.LoadGame());
        EXPECT_FALSE(loaded.HoldsPartlyReadSave());
        ASSERT_TRUE(loaded.LoadBackupInPlace());
        EXPECT_TRUE(loaded.IsRunning());
        EXPECT_EQ(loaded.GetMoney(), 1234);
        loaded.EndGame();
        EXPECT_EQ(OstrelTest::ReadText(save), std::string("\x01\x02\x03"));
        EXPECT_EQ(OstrelTest::ReadText(save.string() + ".bak"), std::string(good.begin(), good.end()));
    }
    for (const bool goOn : {true, false}) {
        SCOPED_TRACE(goOn ? "going on with what was read" : "a new game instead");
        for (const auto& entry : fs::directory_iterator(save.parent_path())) {
            fs::remove_all(entry.path());
        }
        OstrelTest::WriteBytes(save, partly);
        CKXLevel loaded(nullptr, nullptr);
        LoadMap(loaded);
        loaded.SetSaveLocation(folder.c_str(), "abc");
        EXPECT_FALSE(loaded.LoadGame());
        ASSERT_TRUE(loaded.HoldsPartlyReadSave());
        EXPECT_FALSE(loaded.IsRunning());
        if (goOn) {
            EXPECT_TRUE(loaded.ContinuePartlyReadSave());
            EXPECT_TRUE(loaded.IsRunning());
            EXPECT_EQ(loaded.GetMoney(), 1234);
            EXPECT_EQ(loaded.GetObjectByID(7100), nullptr);
            // The next save finds no save to make the backup.
            EXPECT_TRUE(loaded.SaveGame());
            EXPECT_FALSE(fs::exists(save.string() + ".bak"));
            loaded.EndGame();
        } else {
            loaded.SetPartlyReadSaveAside();
            EXPECT_FALSE(loaded.IsRunning());
            EXPECT_FALSE(fs::exists(save));
        }
        EXPECT_FALSE(loaded.HoldsPartlyReadSave());
        EXPECT_EQ(OstrelTest::ReadText(save.string() + ".bad"), std::string(partly.begin(), partly.end()));
        EXPECT_FALSE(loaded.ContinuePartlyReadSave());
    }
}

TEST_F(LevelSaveTest, CountsBeyondTheLevelsTablesAreReadAndDropped)
{
    CKXLevel level(nullptr, nullptr);
    PlayGame(level);
    std::vector<uint8_t> plain = Plain(Save(level));
    const size_t levelChunk = Find(plain, Header(CKXLevel::kLevelChunkId, CKXLevel::kLevelChunkVersion));
    const size_t state = Find(plain, Header(0x2230));
    // Two more food flags than the level has, set.
    std::vector<uint8_t> foodHeader = Header(0xAB02);
    const size_t food = Find(plain, foodHeader);
    Overwrite(plain, food + 12, Le32(70));
    Insert(plain, food + 12 + 4 + 68, {1, 1}, {0, levelChunk, state, food});
    // Two more value slots than the level has, the last holding a value.
    const size_t slots = Find(plain, Header(0x2232));
    Overwrite(plain, slots + 12, Le32(14));
    std::vector<uint8_t> extra{0, 1};
    for (const uint8_t byte : Le32(2)) {
        extra.push_back(byte);
    }
    for (const uint8_t byte : Le32(9)) {
        extra.push_back(byte);
    }
    Insert(plain, slots + 12 + static_cast<size_t>(ReadLe32(plain, slots + 8)), extra, {0, levelChunk, slots});

    const std::vector<uint8_t> bytes = Encoded(plain);
    CKXLevel loaded(nullptr, nullptr);
    LoadMap(loaded);
    OstrelTest::CLogCapture log;
    ASSERT_TRUE(loaded.LoadSaveImage(bytes.data(), bytes.size())) << log.Text();
    EXPECT_TRUE(log.Contains("14 value slots saved")) << log.Text();
    EXPECT_EQ(loaded.GetUserData(3)->GetInt(), 42);
    EXPECT_TRUE(loaded.IsFoodEnabled(5));
    EXPECT_FALSE(loaded.IsFoodEnabled(67));
    EXPECT_EQ(loaded.GetMoney(), 1234);
}

// An object whose record holds a reference to the next one of its chain.
class CChainLink final : public IGameObject {
public:
    void Serialize(Ostrel::CArchive& archive) override
    {
        IGameObject::Serialize(archive);
        next = GetLevel()->SerializeObjectPtr(archive, next);
    }
    ref_ptr<IGameObject> next;
};

void RegisterChainLink()
{
    static const bool once = [] {
        using namespace Ostrel::Reflection;
        InitClass<CChainLink>("LevelSaveTest::CChainLink");
        RegisterBase<CChainLink, IGameObject>();
        AddDefaultConstructor<CChainLink>();
        return true;
    }();
    (void)once;
}

TEST_F(LevelSaveTest, ReferencesNestAtMostSixtyFourDeep)
{
    RegisterChainLink();
    for (const int links : {60, 70}) {
        SCOPED_TRACE(links);
        CKXLevel level(nullptr, nullptr);
        PlayGame(level);
        ref_ptr<CChainLink> next;
        for (int index = links - 1; index >= 0; --index) {
            ref_ptr<CChainLink> link(new CChainLink());
            link->Init(&level, nullptr, 8000 + index);
            link->next = next;
            level.AddObject(link);
            next = link;
        }
        OstrelTest::CLogCapture log;
        const std::vector<uint8_t> bytes = Save(level);
        if (links > CKXLevel::kMaxReferenceDepth - 2) {
            // The listener and the object list's entry are two levels of their own.
            EXPECT_TRUE(bytes.empty());
            EXPECT_TRUE(log.Contains("nested deeper than 64")) << log.Text();
            continue;
        }
        ASSERT_FALSE(bytes.empty());
        CKXLevel loaded(nullptr, nullptr);
        LoadMap(loaded);
        ASSERT_TRUE(loaded.LoadSaveImage(bytes.data(), bytes.size()));
        const auto* last = dynamic_cast<CChainLink*>(loaded.GetObjectByID(8000 + links - 1).get());
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->next, nullptr);
        EXPECT_EQ(dynamic_cast<CChainLink*>(loaded.GetObjectByID(8000).get())->next,
                  loaded.GetObjectByID(8001));
    }
}

TEST_F(LevelSaveTest, ALiveObjectOfAnotherClassKeepsItsStateAndAnUnavailableObjectIsNotWritten)
{
    CKXLevel level(nullptr, nullptr);
    PlayGame(level);
    const std::vector<uint8_t> bytes = Save(level);

    CKXLevel loaded(nullptr, nullptr);
    LoadMap(loaded);
    const ref_ptr<IGameObject> other = CreateObjectByClassName("KXObjects::CTelegramListner");
    other->Init(&loaded, nullptr, 7100);
    other->SetName("other");
    loaded.AddObject(other);
    OstrelTest::CLogCapture log;
    ASSERT_TRUE(loaded.LoadSaveImage(bytes.data(), bytes.size()));
    EXPECT_TRUE(log.Contains("object 7100 is a 'KXObjects::CTelegramListner', the save holds a "
                             "'KXObjects::CGamePlaceObject'"))
        << log.Text();
    EXPECT_EQ(loaded.GetObjectByID(7100), other);
    EXPECT_EQ(other->GetName(), Ostrel::CString("other"));
    // The bush is no available object: one byte in the list, and the fresh level's bush stays.
    EXPECT_NE(loaded.FindObjectByName("bush"), nullptr);
}

// The interior screen's side of the save: a record of one byte that it writes and reads back.
class CByteInterior final : public KXInterier::IInterierHost {
public:
    CByteInterior() { Register(this); }
    ~CByteInterior() { Unregister(this); }
    CByteInterior(const CByteInterior&) = delete;
    CByteInterior& operator=(const CByteInterior&) = delete;

    void SerializeRecord(Ostrel::CArchive& archive, int64_t limit) override
    {
        limits.push_back(limit);
        if (archive.IsWriting()) {
            archive.BeginChunk(Ostrel::CFileChunk(0xB964, 0));
            archive.Write(&value, 1);
            archive.EndChunk();
            return;
        }
        Ostrel::CFileChunk chunk;
        ASSERT_TRUE(archive.ReadChunkHeader(chunk, 0xB964));
        if (fail) {
            Ostrel::ThrowException("a damaged interior");
        }
        archive.Read(&value, 1);
    }
    bool ApplyShopItem(int32_t /*item*/) override { return false; }
    bool IsItemVisible(int32_t /*id*/) const override { return false; }
    void SetItemVisible(int32_t /*id*/, bool /*visible*/) override {}
    KXInterier::CInterierItem* GetItem(int32_t /*id*/) const override { return nullptr; }
    KXInterier::CBaseCollection* GetCollection(int32_t /*id*/) const override { return nullptr; }

    uint8_t value = 0;
    bool fail = false;
    std::vector<int64_t> limits;
};

TEST_F(LevelSaveTest, TheLivingInteriorScreenWritesAndReadsItsRecordInsideTheInteriorChunk)
{
    CKXLevel level(nullptr, nullptr);
    PlayGame(level);
    std::vector<uint8_t> bytes;
    {
        CByteInterior interior;
        interior.value = 0x5A;
        bytes = Save(level);
        ASSERT_FALSE(bytes.empty());
    }
    // Outer header, then 0xB0C3's header, whose size covers exactly the screen's record.
    Ostrel::CMemoryFile image(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive archive(image, false, true);
    Ostrel::CFileChunk outer;
    Ostrel::CFileChunk chunk;
    ASSERT_TRUE(archive.ReadChunkHeader(outer, 0));
    ASSERT_TRUE(archive.ReadChunkHeader(chunk, 0xB0C3));
    EXPECT_EQ(chunk.GetSize(), Ostrel::CFileChunk::HEADER_SIZE + 1);

    {
        CByteInterior interior;
        CKXLevel loaded(nullptr, nullptr);
        LoadMap(loaded);
        ASSERT_TRUE(loaded.LoadSaveImage(bytes.data(), bytes.size()));
        EXPECT_EQ(interior.value, 0x5A);
        EXPECT_EQ(interior.limits, std::vector<int64_t>{chunk.GetEnd()});
    }
    // A record that cannot be read is skipped, and the save counts as damaged.
    {
        CByteInterior interior;
        interior.fail = true;
        CKXLevel loaded(nullptr, nullptr);
        LoadMap(loaded);
        OstrelTest::CLogCapture log;
        EXPECT_FALSE(loaded.LoadSaveImage(bytes.data(), bytes.size()));
        EXPECT_TRUE(log.Contains("interior record skipped: a damaged interior")) << log.Text();
        EXPECT_TRUE(log.Contains("the save is damaged: 1 of its records could not be read")) << log.Text();
        EXPECT_EQ(interior.value, 0);
    }
    // Without a screen the record is skipped whole.
    CKXLevel loaded(nullptr, nullptr);
    LoadMap(loaded);
    EXPECT_TRUE(loaded.LoadSaveImage(bytes.data(), bytes.size()));
}

} // namespace
