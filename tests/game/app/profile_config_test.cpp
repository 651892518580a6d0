// The game's records in "profiles.cfg": the tip-counter chunk after the engine's data and the
// first-play chunk after each profile, byte for byte, read back, and refused or mended when
// damaged; and the store the application loads at start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "fuzz/game_profile_entry.h"
#include "fuzz/profile_store_entry.h"
#include "game/app/KXConfig.h"
#include "game/app/KXGameApplication.h"
#include "game/menu/MainMenuDialogs.h"
#include "game/world/level/SaveFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Makes the engine's list create the game's profile type. SStore::Profile and FillTwoProfiles cast
// statically to that type and depend on this override.
class CProfiles final : public Ostrel::CStdGamePlayerProfiles {
public:
    std::unique_ptr<Ostrel::CStdGamePlayerProfile> CreateProfile() override { return std::make_unique<CKXPlayerProfile>(); }
};

// A store with its profile list attached.
struct SStore {
    SStore() : config(new CKXConfigFile()) { config->AttachProfiles(&profiles); }
    // The config is reference counted and might be held elsewhere for longer than this store,
    // whereas the profile list is a plain member. Detaching keeps the config from pointing to a
    // list that has been destroyed.
    ~SStore() { config->AttachProfiles(nullptr); }

    // The index is not checked here, so tests assert the number of profiles before they read one.
    CKXPlayerProfile& Profile(int index) const { return static_cast<CKXPlayerProfile&>(profiles.GetProfile(index)); }

    CProfiles profiles;
    Ostrel::ref_ptr<CKXConfigFile> config;
};

// The image before its transformation and checksum.
Bytes PlainImage(CKXConfigFile& config)
{
    // Builds the image in memory: eight bytes of magic and version, then what the config
    // serializes. The result is copied out, as the buffer belongs to the local file object. No
    // checksum follows, which is why the tests can find the tip chunk by counting back from the
    // end.
    Ostrel::CMemoryFile memory;
    Ostrel::CArchive archive(memory, true);
    const uint32_t header[2] = {config.GetMagic(), config.GetMaximumVersion()};
    archive.Write(header, sizeof(header));
    EXPECT_TRUE(config.Serialize(archive, config.GetMaximumVersion()));
    return Bytes(memory.GetBuffer(), memory.GetBuffer() + memory.GetSize());
}

// Seals an image as a file would be and loads it. The checksum is taken over the bytes as they are
// passed in, so a deliberately damaged image still matches it and the damage reaches the code that
// reads the chunks. The parameter is a copy; the caller's image stays plain.
bool LoadPlain(CKXConfigFile& config, Bytes plain)
{
    const uint32_t checksum = Ostrel::CConfigFile::Checksum(plain.data(), plain.size());
    // The order matters: the checksum covers the plain bytes, so it is computed before they are
    // scrambled, and it is appended afterwards, itself unscrambled and lowest byte first.
    Ostrel::CConfigFile::Scramble(plain.data(), plain.size());
    for (int shift = 0; shift < 32; shift += 8) {
        plain.push_back(static_cast<uint8_t>(checksum >> shift));
    }
    return config.LoadConfigFile(plain);
}

// Lowest byte first whatever the host's byte order: 0x00CCAA24 becomes 24 AA CC 00.
Bytes Le32Bytes(uint32_t value)
{
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24)};
}

// Overwrites four bytes in place and never grows the image, so all four must already exist at that
// position.
void Put32(Bytes& bytes, size_t at, uint32_t value)
{
    const Bytes word = Le32Bytes(value);
    std::copy(word.begin(), word.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// Where the named profile's first volume starts: just after its stored name.
size_t VolumesOf(const Bytes& plain, const std::string& name)
{
    // The length byte is part of the search, so "Ann" is looked for as 03 'A' 'n' 'n' and does not
    // match inside a longer name. The result is the match's position plus 4. The first match wins,
    // and the name must be in the image.
    Bytes record{static_cast<uint8_t>(name.size())};
    record.insert(record.end(), name.begin(), name.end());
    const auto found = std::search(plain.begin(), plain.end(), record.begin(), record.end());
    EXPECT_NE(found, plain.end()) << name;
    return static_cast<size_t>(found - plain.begin()) + record.size();
}

// Two profiles: Ann (played, quiet) and Bob (new); the tip counter at 7.
void FillTwoProfiles(SStore& store)
{
    // Ann becomes profile 0 and differs from a new profile in all three game values, so a field
    // that was not read back shows up. Bob, profile 1, keeps the defaults. The volumes 0.25 and
    // 0.75 are exact in binary, which allows comparison without a tolerance.
    CKXPlayerProfile& ann = static_cast<CKXPlayerProfile&>(store.profiles.AddProfile("Ann"));
    ann.SetFirstPlay(false);
    ann.SetFirstVolume(0.25f);
    ann.SetSecondVolume(0.75f);
    store.profiles.AddProfile("Bob");
    store.config->SetTipCounter(7);
}

TEST(KXProfileTest, ANewProfileHasTheGameDefaults)
{
    const CKXPlayerProfile profile;
    EXPECT_TRUE(profile.GetName().IsEmpty());
    // The two defaults differ, 0.5 and 1.0, so exchanged volumes would be noticed here and in the
    // test that stores values that are not numbers.
    EXPECT_EQ(profile.GetFirstVolume(), 0.5f);
    EXPECT_EQ(profile.GetSecondVolume(), 1.0f);
    EXPECT_TRUE(profile.IsFirstPlay());
}

TEST(KXProfileTest, TheGameChunksAreWrittenByteForByte)
{
    SStore store;
    FillTwoProfiles(store);
    // Four different bytes, so a wrong byte order cannot go unnoticed as it could with the
    // counter's usual 7.
    store.config->SetTipCounter(0x01020304);
    const Bytes plain = PlainImage(*store.config);

    const Bytes magic(plain.begin(), plain.begin() + 8);
    EXPECT_EQ(magic, (Bytes{'T', 'O', 'L', 'V', 0x01, 0x10, 0x00, 0x00}));
    // The tip chunk is the image's last 16 bytes: id, version 1, size 4 and the counter, four
    // bytes each.
    const Bytes tip(plain.end() - 16, plain.end());
    EXPECT_EQ(tip, (Bytes{0x24, 0xAA, 0xCC, 0x00, 1, 0, 0, 0, 4, 0, 0, 0, 0x04, 0x03, 0x02, 0x01}));
    // The two volumes take eight bytes, and the game's chunk follows them. Its 13 bytes are id,
    // version and size, four bytes each, and one byte for the first-play flag: 0 for Ann, who has
    // played, and 1 for Bob at offset 12.
    const size_t annChunk = VolumesOf(plain, "Ann") + 8;
    EXPECT_EQ(Bytes(plain.begin() + annChunk, plain.begin() + annChunk + 13),
              (Bytes{0xCC, 0xBB, 0xAA, 0x99, 1, 0, 0, 0, 1, 0, 0, 0, 0}));
    const size_t bobChunk = VolumesOf(plain, "Bob") + 8;
    EXPECT_EQ(plain[bobChunk + 12], 1);
}

TEST(KXProfileTest, AStoreReadsBackItsProfilesAndTipCounter)
{
    SStore written;
    FillTwoProfiles(written);
    SStore read;
    // The load must succeed, and the count below must be right, before single profiles are read;
    // hence assertions for these two and expectations for the rest.
    ASSERT_TRUE(LoadPlain(*read.config, PlainImage(*written.config)));
    ASSERT_EQ(read.profiles.GetCount(), 2);
    EXPECT_EQ(read.config->GetTipCounter(), 7);
    EXPECT_FALSE(read.Profile(0).IsFirstPlay());
    EXPECT_EQ(read.Profile(0).GetFirstVolume(), 0.25f);
    EXPECT_EQ(read.Profile(0).GetSecondVolume(), 0.75f);
    EXPECT_TRUE(read.Profile(1).IsFirstPlay());
    EXPECT_EQ(std::string(read.Profile(1).GetName().c_str()), "Bob");
}

// One way to spoil an image, and whether the store must still load afterwards.
struct SDamage {
    const char* name;
    std::function<void(Bytes&)> damage;
    bool loads;
};

TEST(KXProfileTest, DamagedImagesAreRefusedOrReadWithoutMisalignment)
{
    // Positions are counted from Ann's volumes: the chunk's id is at 8, its version at 12, its
    // size at 16 and the flag at 20. Cutting at 14 therefore ends the image in the middle of the
    // version. The cases at the tail use the tip chunk's length of 16.
    const SDamage cases[] = {
        {"cut inside the tip chunk", [](Bytes& plain) { plain.erase(plain.end() - 2, plain.end()); }, false},
        {"no tip chunk", [](Bytes& plain) { plain.erase(plain.end() - 16, plain.end()); }, false},
        {"another tip chunk id", [](Bytes& plain) { Put32(plain, plain.size() - 16, 0xCCAA25); }, false},
        {"another profile chunk id", [](Bytes& plain) { Put32(plain, VolumesOf(plain, "Ann") + 8, 0x99AABBCD); }, false},
        {"profile chunk size 0x7FFFFFFF", [](Bytes& plain) { Put32(plain, VolumesOf(plain, "Ann") + 16, 0x7FFFFFFF); }, false},
        {"profile chunk without its flag", [](Bytes& plain) { Put32(plain, VolumesOf(plain, "Ann") + 16, 0); }, false},
        {"cut inside a profile chunk",
         [](Bytes& plain) { plain.resize(VolumesOf(plain, "Ann") + 14); }, false},
        {"a newer profile chunk with 5 more bytes",
         [](Bytes& plain) {
             // The chunk claims version 2 and size 6: the known flag byte plus five more, inserted
             // right behind it at offset 12 + 1 = 13. A reader has to skip by the stored size; if
             // it took only the flag, Bob's record would seem to begin with the 0xEE bytes.
             const size_t chunk = VolumesOf(plain, "Ann") + 8;
             Put32(plain, chunk + 4, 2);
             Put32(plain, chunk + 8, 6);
             plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(chunk + 13), 5, 0xEE);
         },
         true},
    };
    for (const SDamage& entry : cases) {
        // Fresh stores for each case, so that nothing left behind by a refused load can influence
        // the next one.
        SStore written;
        FillTwoProfiles(written);
        Bytes plain = PlainImage(*written.config);
        entry.damage(plain);
        SStore read;
        EXPECT_EQ(LoadPlain(*read.config, plain), entry.loads) << entry.name;
        if (entry.loads) {
            // What comes after the changed chunk is the real check: Bob's name, his flag and the
            // tip counter are right only if reading resumed at the exact end of Ann's chunk.
            ASSERT_EQ(read.profiles.GetCount(), 2) << entry.name;
            EXPECT_FALSE(read.Profile(0).IsFirstPlay()) << entry.name;
            EXPECT_EQ(std::string(read.Profile(1).GetName().c_str()), "Bob") << entry.name;
            EXPECT_TRUE(read.Profile(1).IsFirstPlay()) << entry.name;
            EXPECT_EQ(read.config->GetTipCounter(), 7) << entry.name;
        }
    }
}

TEST(KXProfileTest, VolumesReadAreKeptInRangeAndNotANumberTakesTheDefault)
{
    // The first row expects each volume's own default, the second the nearest end of the range
    // from 0 to 1 (7 gives 1, -2 gives 0), and the third shows that a value within the range is
    // left alone.
    const struct {
        float stored[2];
        float read[2];
    } cases[] = {
        {{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()}, {0.5f, 1.0f}},
        {{7.0f, -2.0f}, {1.0f, 0.0f}},
        {{0.3f, 0.6f}, {0.3f, 0.6f}},
    };
    for (const auto& entry : cases) {
        SStore written;
        FillTwoProfiles(written);
        Bytes plain = PlainImage(*written.config);
        const size_t volumes = VolumesOf(plain, "Ann");
        // Copied as raw bytes because the position in the image need not be aligned for a float.
        // It also puts the values in directly, without passing through the profile's setters.
        std::memcpy(plain.data() + volumes, &entry.stored[0], 4);
        std::memcpy(plain.data() + volumes + 4, &entry.stored[1], 4);
        SStore read;
        ASSERT_TRUE(LoadPlain(*read.config, plain));
        EXPECT_EQ(read.Profile(0).GetFirstVolume(), entry.read[0]);
        EXPECT_EQ(read.Profile(0).GetSecondVolume(), entry.read[1]);
    }
}

// The application's start loads the store in the current folder.
class CProfileApplication final : public CKXGameApplication {
public:
    using CKXGameApplication::LoadProfiles;
};

// The application looks for its store in the current folder, so each test runs inside a scratch
// folder of its own. The current folder belongs to the whole process and has to be put back for
// later tests.
class ApplicationProfilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_folder.Path());
    }
    // TearDown runs before the fixture's members are destroyed, so the process has left the
    // scratch folder by the time m_folder goes.
    void TearDown() override { std::filesystem::current_path(m_previous); }

    // A store file of two profiles, whose Ann has the given name.
    static void WriteStore(const char* path, const char* annName, bool withTipChunk)
    {
        SStore store;
        FillTwoProfiles(store);
        store.profiles.GetProfile(0).SetName(annName);
        Bytes plain = PlainImage(*store.config);
        if (!withTipChunk) {
            // Cut before the checksum is computed, so the file is intact as a container and is
            // turned down for the missing chunk, not for a bad checksum.
            plain.resize(plain.size() - 16);
        }
        const uint32_t checksum = Ostrel::CConfigFile::Checksum(plain.data(), plain.size());
        Ostrel::CConfigFile::Scramble(plain.data(), plain.size());
        const Bytes tail = Le32Bytes(checksum);
        plain.insert(plain.end(), tail.begin(), tail.end());
        OstrelTest::WriteBytes(std::filesystem::current_path() / path, plain);
    }

    OstrelTest::CScratchFolder m_folder;
    std::filesystem::path m_previous;
};

TEST_F(ApplicationProfilesTest, AFreshStoreGetsTheCursorColourAndOneUnnamedProfile)
{
    // Nothing has been written to the folder, so all that is checked here comes from the defaults
    // the application sets when no store can be loaded.
    CProfileApplication application;
    application.LoadProfiles();
    ASSERT_NE(application.GetConfigFile(), nullptr);
    EXPECT_TRUE(application.GetConfigFile()->IsDrawnCursor());
    EXPECT_TRUE(application.GetConfigFile()->IsColour32());
    EXPECT_TRUE(application.GetConfigFile()->IsFullScreen());
    ASSERT_EQ(application.GetProfiles()->GetCount(), 1);
    ASSERT_NE(application.GetCurrentProfile(), nullptr);
    EXPECT_TRUE(application.GetCurrentProfile()->GetName().IsEmpty());
    EXPECT_NE(application.GetSurveyLog(), nullptr);
}

TEST_F(ApplicationProfilesTest, AFileWithoutTheGameChunkFallsBackToTheBackupThenToDefaults)
{
    // The first profile's name tells which file was loaded: "Main" from the store itself, "Backup"
    // from the file beside it.
    WriteStore("profiles.cfg", "Main", false);
    WriteStore("profiles.cfg.bak", "Backup", true);
    {
        CProfileApplication application;
        application.LoadProfiles();
        ASSERT_EQ(application.GetProfiles()->GetCount(), 2);
        EXPECT_EQ(std::string(application.GetProfiles()->GetProfile(0).GetName().c_str()), "Backup");
        EXPECT_EQ(application.GetConfigFile()->GetTipCounter(), 7);
        // A fresh store has the drawn cursor switched on, as the previous test shows, so its
        // absence proves that the settings came from the backup and were not replaced by defaults.
        EXPECT_FALSE(application.GetConfigFile()->IsDrawnCursor());
    }
    // Now neither file can be loaded. A single profile instead of two, and the drawn cursor, show
    // that the application started afresh.
    WriteStore("profiles.cfg.bak", "Backup", false);
    CProfileApplication application;
    application.LoadProfiles();
    ASSERT_EQ(application.GetProfiles()->GetCount(), 1);
    EXPECT_TRUE(application.GetConfigFile()->IsDrawnCursor());
    // Nothing is lost: the refused files stay where they are until a save sets them aside.
    EXPECT_TRUE(std::filesystem::exists("profiles.cfg"));
    EXPECT_TRUE(std::filesystem::exists("profiles.cfg.bak"));
}

// Two names whose saves would be one file: the player-name dialog refuses the second as it refuses
// a name the list holds.
TEST_F(ApplicationProfilesTest, ANameWhoseSaveFileAnotherPlayerUsesIsRefused)
{
    // The test rests on these two facts about file names: "Minuc" shares its save with "Linus",
    // while "Minus", one letter away, does not. Should the naming ever change, this stops the test
    // before it checks names that prove nothing.
    ASSERT_EQ(KXSaveFiles::GetSaveFileName("", "Linus"), KXSaveFiles::GetSaveFileName("", "Minuc"));
    ASSERT_NE(KXSaveFiles::GetSaveFileName("", "Linus"), KXSaveFiles::GetSaveFileName("", "Minus"));
    CProfileApplication application;
    application.LoadProfiles();
    Ostrel::CStdGamePlayerProfiles& profiles = *application.GetProfiles();
    profiles.GetProfile(0).SetName("Linus");
    const Ostrel::ref_ptr<KXMenu::CPlayerNameDlg> dialog(new KXMenu::CPlayerNameDlg());
    dialog->SetProfiles(&profiles);
    // Three ways to collide with "Linus": the same name in other letter case, another name with
    // the same save file, and that name again with spaces around it.
    for (const char* refused : {"linus", "Minuc", " Minuc "}) {
        Ostrel::CString name(refused);
        EXPECT_FALSE(dialog->IsNameValid(name)) << refused;
        // Adding is tried as well as validating, so AddPlayer must refuse on its own account; the
        // count of 1 after the loop confirms that nothing slipped into the list.
        EXPECT_FALSE(dialog->AddPlayer(name)) << refused;
    }
    EXPECT_EQ(profiles.GetCount(), 1);
    Ostrel::CString name("Minus");
    EXPECT_TRUE(dialog->IsNameValid(name));
    EXPECT_TRUE(dialog->AddPlayer(name));
    EXPECT_EQ(profiles.GetCount(), 2);
}

// The store's fuzz entry over the game's records: the engine's seeds, and a game store whose
// main file lacks the tip chunk beside a good backup. The entry aborts when a saved store does
// not load again.
TEST(KXProfileStoreFuzzEntryTest, TheGameStoreSavesWhatItLoadsFromAnyInput)
{
    // Each seed is a run of its own and its result is not examined: a failure shows as an abort of
    // the test program. A missing corpus folder makes the iterator throw, so the test cannot pass
    // by finding no folder.
    for (const std::filesystem::directory_entry& seed :
         std::filesystem::directory_iterator(std::filesystem::path(OSTREL_SOURCE_DIR) / "fuzz/corpus/profile_store")) {
        const std::string text = OstrelTest::ReadText(seed.path());
        OstrelFuzz::RunProfileStoreInput<OstrelFuzz::SGameFuzzConfig>(reinterpret_cast<const uint8_t*>(text.data()),
                                                                      text.size());
    }
    SStore store;
    FillTwoProfiles(store);
    Bytes good = PlainImage(*store.config);
    // The tip chunk is dropped from the plain image and the rest sealed afterwards, which gives
    // the main file a matching checksum, so the missing chunk is its only defect.
    Bytes cut(good.begin(), good.end() - 16);
    // Takes its image by value, so the plain originals stay unscrambled, and follows the same
    // order as LoadPlain: checksum, scramble, append.
    const auto seal = [](Bytes plain) {
        const uint32_t checksum = Ostrel::CConfigFile::Checksum(plain.data(), plain.size());
        Ostrel::CConfigFile::Scramble(plain.data(), plain.size());
        const Bytes tail = Le32Bytes(checksum);
        plain.insert(plain.end(), tail.begin(), tail.end());
        return plain;
    };
    const Bytes input = OstrelFuzz::ProfileStoreInput(seal(cut), seal(good));
    EXPECT_EQ(OstrelFuzz::RunProfileStoreInput<OstrelFuzz::SGameFuzzConfig>(input.data(), input.size()), 0);
}

} // namespace
