/*
 * Checks that player settings and profile lists survive saving and loading, and that damaged,
 * foreign or newer data is refused. SConfig joins a configuration to its profile list, Fill gives
 * it recognisable data, and CProfileStore moves it to and from "profiles.cfg" and its ".bak" copy.
 * Some tests skip the disk and work on images in memory, or on a profile list through CArchive.
 * CFaultySteps stands between the store and the disk and makes a chosen step fail or end the
 * process; the fault tests then load with a normal store and expect either the old or the new
 * data. The last tests replay the fuzz corpora.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/ConfigStdGame.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Profile.h"
#include "engine/foundation/ProfileStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"
#include "fuzz/profile_entry.h"
#include "fuzz/profile_store_entry.h"

namespace Ostrel {
namespace {

using OstrelTest::CLogCapture;
using OstrelTest::CScratchFolder;

constexpr uint32_t kGameMagic = 0x564C4F54u; // "TOLV"
constexpr uint32_t kGameVersion = 0x1001u;

// Supplies plain CStdGamePlayerProfile objects; each call hands a new one to the caller, who then
// owns it.
class CTestProfiles : public CStdGamePlayerProfiles {
public:
    std::unique_ptr<CStdGamePlayerProfile> CreateProfile() override
    {
        return std::make_unique<CStdGamePlayerProfile>();
    }
};

// A configuration with its profile list, as the application pairs them.
struct SConfig {
    // The defaults describe the configuration most tests save. A test passes another version or
    // magic to act as an older, newer or foreign program.
    explicit SConfig(uint32_t maximumVersion = kGameVersion, uint32_t magic = kGameMagic)
        : config(new CStdGameConfigFile(magic, maximumVersion))
    {
        config->AttachProfiles(&profiles);
    }

    // Has to stay declared before `config`, which is given a pointer to it: members are destroyed
    // in reverse order, so this struct lets go of the configuration while the list still exists. A
    // copy of the struct would share the configuration and its pointer to the first list.
    CTestProfiles profiles;
    ref_ptr<CStdGameConfigFile> config;
};

// What a test stores, so that one save can be told from another.
void Fill(SConfig& target, const char* name, bool fullScreen)
{
    target.config->SetFullScreen(fullScreen);
    target.config->SetColour32(true);
    // Empties the list first, so there are exactly two profiles afterwards, whatever the target
    // held.
    while (target.profiles.GetCount() > 0) {
        target.profiles.RemoveProfile(0);
    }
    target.profiles.AddProfile("Anna").SetFirstVolume(0.25f);
    // Added last and so made current, which is why CurrentName gives `name` after a Fill. 0.25 and
    // 0.5 are exact in binary, so they lose nothing when stored.
    target.profiles.AddProfile(name).SetSecondVolume(0.5f);
}

std::string CurrentName(const SConfig& source)
{
    // Null when no profile is selected. A std::string can't be built from a null pointer, hence
    // the marker text.
    const CStdGamePlayerProfile* current = source.profiles.GetCurrentProfile();
    return current == nullptr ? "(none)" : current->GetName().c_str();
}

std::vector<uint8_t> ImageOf(SConfig& source)
{
    std::vector<uint8_t> image;
    EXPECT_TRUE(source.config->BuildImage(image));
    return image;
}

class ProfileTest : public ::testing::Test {
protected:
    std::string PathOf(const char* name) const { return (m_folder / name).string(); }

    // Must come before m_log, which is built from it.
    CScratchFolder m_folder;
    CLogCapture m_log{m_folder};
};

TEST_F(ProfileTest, SavedConfigurationLoadsBack)
{
    SConfig saved;
    Fill(saved, "Bert", false);
    CProfileStore store(PathOf("profiles.cfg").c_str());
    ASSERT_TRUE(store.Save(*saved.config));
    // One save writes the same bytes to the main file and to the backup.
    EXPECT_EQ(OstrelTest::ReadText(PathOf("profiles.cfg")), OstrelTest::ReadText(PathOf("profiles.cfg.bak")));

    SConfig loaded;
    // A new store object, so the result comes from the disk and not from anything the saving store
    // remembers.
    ASSERT_TRUE(CProfileStore(PathOf("profiles.cfg").c_str()).Load(*loaded.config));
    EXPECT_TRUE(loaded.config->IsLoaded());
    EXPECT_FALSE(loaded.config->IsFullScreen());
    // Fill never touches this setting; it has to come back as the saved configuration had it.
    EXPECT_FALSE(loaded.config->IsDrawnCursor());
    EXPECT_TRUE(loaded.config->IsColour32());
    ASSERT_EQ(loaded.profiles.GetCount(), 2);
    EXPECT_EQ(loaded.profiles.GetProfile(0).GetName(), "Anna");
    EXPECT_FLOAT_EQ(loaded.profiles.GetProfile(0).GetFirstVolume(), 0.25f);
    EXPECT_FLOAT_EQ(loaded.profiles.GetProfile(1).GetSecondVolume(), 0.5f);
    EXPECT_EQ(CurrentName(loaded), "Bert");
    // The clock words come back unchanged, so a second save gives the same image.
    EXPECT_EQ(ImageOf(loaded), ImageOf(saved));
}

TEST_F(ProfileTest, EveryFlippedBitIsRefused)
{
    SConfig saved;
    Fill(saved, "Bert", true);
    const std::vector<uint8_t> image = ImageOf(saved);
    // Runs over the scrambled contents and stops before the last four bytes, where the checksum is
    // stored. Bit 13, for example, is mask 0x20 in byte 1.
    for (size_t bit = 0; bit < (image.size() - 4) * 8; ++bit) {
        std::vector<uint8_t> damaged = image;
        damaged[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
        SConfig loaded;
        ASSERT_FALSE(loaded.config->LoadConfigFile(damaged)) << bit;
    }
    EXPECT_TRUE(m_log.Contains("WARNING: LoadConfigFile(): Invalid CRC!"));
}

TEST_F(ProfileTest, NewerVersionsAndForeignFilesAreRefused)
{
    SConfig saved;
    Fill(saved, "Bert", true);
    const std::vector<uint8_t> image = ImageOf(saved);

    // Each attempt gets a fresh copy, so nothing that a load does to the bytes reaches the next
    // attempt.
    std::vector<uint8_t> copy = image;
    // Accepts versions up to 0x1000, and the image carries 0x1001.
    EXPECT_FALSE(SConfig(kGameVersion - 1).config->LoadConfigFile(copy));
    EXPECT_TRUE(m_log.Contains("LoadConfigFile(): Config File Loading Error!"));
    copy = image;
    // The version would be accepted here; the differing magic alone has to be enough for a
    // refusal.
    EXPECT_FALSE(SConfig(kGameVersion, CStdGameConfigFile::ENGINE_MAGIC).config->LoadConfigFile(copy));
    // An older file is read with its own version.
    copy = image;
    SConfig newer(kGameVersion + 1);
    EXPECT_TRUE(newer.config->LoadConfigFile(copy));
    EXPECT_EQ(CurrentName(newer), "Bert");
}

TEST_F(ProfileTest, FilesOfWrongSizeAreRefusedUnread)
{
    // Magic and version only: passes the size test and fails at the missing chunk.
    std::vector<uint8_t> image = {0x54, 0x4F, 0x4C, 0x56, 0x01, 0x10, 0x00, 0x00};
    // The checksum is taken over the plain bytes before Scramble changes them in place, and is
    // then appended unscrambled, lowest byte first. In the other order the image would fail at the
    // checksum and never reach the missing chunk.
    const uint32_t checksum = CConfigFile::Checksum(image.data(), image.size());
    CConfigFile::Scramble(image.data(), image.size());
    for (int shift = 0; shift < 32; shift += 8) {
        image.push_back(static_cast<uint8_t>(checksum >> shift));
    }
    // 8 bytes and a 4-byte checksum make 12, the smallest size that gets past the size test; 11 is
    // refused below.
    OstrelTest::WriteBytes(PathOf("twelve.cfg"), image);
    SConfig loaded;
    EXPECT_FALSE(loaded.config->Load(PathOf("twelve.cfg").c_str()));
    EXPECT_TRUE(m_log.Contains("LoadConfigFile(): Config File Loading Error!"));

    OstrelTest::WriteBytes(PathOf("eleven.cfg"), std::vector<uint8_t>(11, 0));
    EXPECT_FALSE(loaded.config->Load(PathOf("eleven.cfg").c_str()));
    EXPECT_TRUE(m_log.Contains("ConfigFile::Load() : Wrong file size '" + PathOf("eleven.cfg") + "'"));

    // Grows the file to one byte over the limit. The expected message now names the size, so the
    // limit is tested before the contents are looked at.
    std::filesystem::resize_file(PathOf("twelve.cfg"), CConfigFile::MAX_FILE_SIZE + 1);
    EXPECT_FALSE(loaded.config->Load(PathOf("twelve.cfg").c_str()));
    // The log is shared by the whole test, so the path in the message is what tells this refusal
    // from the one for "eleven.cfg".
    EXPECT_TRUE(m_log.Contains("ConfigFile::Load() : Wrong file size '" + PathOf("twelve.cfg") + "'"));

    EXPECT_FALSE(loaded.config->Load(PathOf("absent.cfg").c_str()));
    EXPECT_TRUE(m_log.Contains("WARNING: Cannot open Config File '" + PathOf("absent.cfg") + "'"));
}

// A profile list image: count, one profile named "P", then the stored current index.
std::vector<uint8_t> ProfileListImage(int32_t count, int32_t current)
{
    CMemoryFile memory;
    // True makes the archive write; the tests below pass false to read.
    CArchive archive(memory, true);
    // Written as given although exactly one profile follows, so a caller can claim a wrong number.
    archive.SerializeInt(count);
    CStdGamePlayerProfile profile;
    profile.SetName("P");
    profile.Serialize(archive, kGameVersion);
    archive.SerializeInt(current);
    // Copies the bytes out before `memory` is destroyed at the end of the function.
    return {memory.GetBuffer(), memory.GetBuffer() + memory.GetSize()};
}

TEST_F(ProfileTest, StoredCurrentIndexOutsideTheListSelectsNone)
{
    // With one profile, 0 is the only valid index; 1 is the first one past the end. A bad index
    // doesn't make the load fail, it just leaves nothing selected.
    for (const int32_t current : {-1, 1, 5, 0}) {
        const std::vector<uint8_t> image = ProfileListImage(1, current);
        CMemoryFile memory(image.data(), static_cast<int>(image.size()));
        CArchive archive(memory, false);
        CTestProfiles profiles;
        profiles.Serialize(archive, kGameVersion);
        ASSERT_EQ(profiles.GetCount(), 1);
        EXPECT_EQ(profiles.GetCurrentProfile() != nullptr, current == 0) << current;
    }
}

TEST_F(ProfileTest, CountsBeyondTheBytesLeftAreRefused)
{
    // The image holds one profile, so 2 is already too many: after the first, only the 4 bytes of
    // the current index remain.
    for (const int32_t count : {-1, 2, 0x7FFFFFFF}) {
        const std::vector<uint8_t> image = ProfileListImage(count, 0);
        CMemoryFile memory(image.data(), static_cast<int>(image.size()));
        CArchive archive(memory, false);
        CTestProfiles profiles;
        // Put in beforehand to show that a refused load leaves the old list and its selection as
        // they were. Serialize must not give up the old profiles until the new ones are known to
        // be good.
        profiles.AddProfile("kept");
        EXPECT_THROW(profiles.Serialize(archive, kGameVersion), CException) << count;
        ASSERT_EQ(profiles.GetCount(), 1);
        EXPECT_EQ(profiles.GetCurrentProfile()->GetName(), "kept");
    }
}

TEST_F(ProfileTest, ProfileListOperations)
{
    CTestProfiles profiles;
    profiles.AddProfile("Anna");
    // The reference must outlive changes to the list: it is still compared with the removed
    // profile after another one has been added.
    CStdGamePlayerProfile& bert = profiles.AddProfile("Bert");
    EXPECT_EQ(profiles.GetCurrentProfile(), &bert);
    EXPECT_TRUE(profiles.HasProfile("anna"));
    EXPECT_TRUE(profiles.HasProfile("BERT"));
    // The empty name matches only an unnamed profile, which is added next.
    EXPECT_FALSE(profiles.HasProfile(""));
    profiles.AddProfile("");
    EXPECT_TRUE(profiles.HasProfile(""));

    // Ownership passes to the caller, so `removed` can still be used below as a profile that the
    // list no longer knows.
    std::unique_ptr<CStdGamePlayerProfile> removed = profiles.RemoveProfile(1);
    ASSERT_EQ(removed.get(), &bert);
    EXPECT_EQ(profiles.GetCount(), 2);
    // The unnamed profile was current at index 2 and is now at index 1: the selection follows the
    // profile, not its number.
    EXPECT_EQ(profiles.GetCurrentProfile()->GetName(), "");
    profiles.SetCurrentProfile(&profiles.GetProfile(0));
    profiles.RemoveProfile(0);
    // Removing the current profile selects no other in its place, so callers have to expect null.
    EXPECT_EQ(profiles.GetCurrentProfile(), nullptr);
    // An index past the end gives null and not an exception, unlike GetProfileIndexSafe below.
    EXPECT_EQ(profiles.RemoveProfile(7), nullptr);
    try {
        profiles.GetProfileIndexSafe(*removed);
        ADD_FAILURE() << "no exception";
    } catch (const CException& exception) {
        EXPECT_STREQ(exception.GetMessage(),
                     "CStdGamePlayerProfiles::GetProfileIndexSafe(...) : FAILED : Can't find profile index (Name = 'Bert')");
    }
}

// A stand-in save-name hash: the name's length, so "Anna" and "Bert" would share one save.
uint32_t LengthHash(std::string_view name) noexcept
{
    return static_cast<uint32_t>(name.size());
}

TEST_F(ProfileTest, ANameWhoseSaveAnotherProfileUsesIsTaken)
{
    CTestProfiles profiles;
    profiles.AddProfile("Anna");
    profiles.AddProfile("");
    EXPECT_FALSE(profiles.HasProfile("Bert")) << "names alone decide without a hash";
    profiles.SetSaveNameHash(&LengthHash);
    // With LengthHash, "Anna" gives 4, "Bertil" 6 and "Ida" 3, so of the names that differ from
    // Anna's only the four-letter "Bert" clashes.
    const struct {
        const char* name;
        bool taken;
    } cases[] = {
        {"anna", true},  // the same name in another case
        {"Bert", true},  // another name whose save would be Anna's
        {"Bertil", false},
        {"", true},      // the unnamed profile itself
        {nullptr, true}, // read as the empty name
        {"Ida", false},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(profiles.HasProfile(entry.name), entry.taken) << (entry.name != nullptr ? entry.name : "null");
    }
    // The unnamed profile has no save yet, so no name shares one with it; and the empty name
    // asks only for an unnamed profile, whatever its hash.
    CTestProfiles named;
    // Gives every name the same hash, so any answer of false below must come from the rules for
    // unnamed profiles and not from differing hashes.
    named.SetSaveNameHash([](std::string_view) noexcept { return 0u; });
    named.AddProfile("Anna");
    EXPECT_FALSE(named.HasProfile(""));
    named.AddProfile("");
    // Takes out Anna and leaves just the unnamed profile, whose equal hash must not count against
    // "Bert".
    named.RemoveProfile(0);
    EXPECT_FALSE(named.HasProfile("Bert"));
}

TEST_F(ProfileTest, DamagedFileFallsBackToTheBackupThenToDefaults)
{
    SConfig saved;
    Fill(saved, "Bert", false);
    CProfileStore store(PathOf("profiles.cfg").c_str());
    ASSERT_TRUE(store.Save(*saved.config));
    // 20 bytes is above the 12-byte minimum, so the file gets past the size test and is refused
    // for its contents.
    std::filesystem::resize_file(PathOf("profiles.cfg"), 20);
    const std::string damaged = OstrelTest::ReadText(PathOf("profiles.cfg"));

    SConfig fromBackup;
    CProfileStore backupStore(PathOf("profiles.cfg").c_str());
    EXPECT_TRUE(backupStore.Load(*fromBackup.config));
    EXPECT_EQ(CurrentName(fromBackup), "Bert");
    // The damaged file is kept before the save writes over it.
    ASSERT_TRUE(backupStore.Save(*fromBackup.config));
    EXPECT_EQ(OstrelTest::ReadText(PathOf("profiles.cfg.bad")), damaged);

    std::filesystem::resize_file(PathOf("profiles.cfg"), 20);
    // With the main file cut short again and no backup left, Load has nothing to fall back on and
    // returns false.
    std::filesystem::remove(PathOf("profiles.cfg.bak"));
    SConfig defaults;
    EXPECT_FALSE(CProfileStore(PathOf("profiles.cfg").c_str()).Load(*defaults.config));
}

TEST_F(ProfileTest, RefusedFilesAreKeptAsideBeforeTheFirstSave)
{
    // Files of a newer program: refused here, and still wanted by that program.
    SConfig newer(kGameVersion + 1);
    Fill(newer, "Future", true);
    CProfileStore newerStore(PathOf("profiles.cfg").c_str());
    ASSERT_TRUE(newerStore.Save(*newer.config));
    const std::string newerImage = OstrelTest::ReadText(PathOf("profiles.cfg"));
    // Takes the first name for a file set aside. The store must leave it alone and go on to
    // ".bad2".
    OstrelTest::WriteBytes(PathOf("profiles.cfg.bad"), OstrelTest::Bytes("an older refusal"));

    SConfig current;
    CProfileStore store(PathOf("profiles.cfg").c_str());
    EXPECT_FALSE(store.Load(*current.config));
    Fill(current, "Now", true);
    ASSERT_TRUE(store.Save(*current.config));
    EXPECT_EQ(OstrelTest::ReadText(PathOf("profiles.cfg.bad")), "an older refusal");
    EXPECT_EQ(OstrelTest::ReadText(PathOf("profiles.cfg.bad2")), newerImage);
    // The newer program's save also wrote the backup, so that copy is refused and kept too, with
    // its own numbering.
    EXPECT_EQ(OstrelTest::ReadText(PathOf("profiles.cfg.bak.bad")), newerImage);

    // Once set aside, later saves leave the kept files alone.
    ASSERT_TRUE(store.Save(*current.config));
    EXPECT_FALSE(std::filesystem::exists(PathOf("profiles.cfg.bad3")));
    SConfig reloaded;
    ASSERT_TRUE(CProfileStore(PathOf("profiles.cfg").c_str()).Load(*reloaded.config));
    EXPECT_EQ(CurrentName(reloaded), "Now");
}

// The disk with a fault at one step. Steps are counted across every file the save writes.
// Fail: that one step fails. DiskFull: from that step on, every write and flush fails (files can
// still be created, truncated and renamed). Kill: the process dies at that step, as in a crash or
// a power cut; a write it dies in has put half its bytes down.
class CFaultySteps : public IFileReplaceSteps {
public:
    enum class EMode { Fail, DiskFull, Kill };

    // A negative `faultStep` means no fault, and the object then only counts.
    CFaultySteps(int faultStep, EMode mode) : m_faultStep(faultStep), m_mode(mode) {}

    int Create(const char* path) override { return Fault(false) ? -1 : m_disk.Create(path); }
    // The half write has to come before Fault, because in Kill mode Fault doesn't return. A
    // 100-byte write that dies leaves 50 bytes; in the other modes the same half is written and
    // false is returned.
    bool Write(int descriptor, const uint8_t* bytes, size_t count) override
    {
        if (IsFaultStep(true)) {
            m_disk.Write(descriptor, bytes, count / 2);
            return !Fault(true);
        }
        // Called only to count the step; it can't be the faulty one here.
        Fault(true);
        return m_disk.Write(descriptor, bytes, count);
    }
    bool Flush(int descriptor) override { return !Fault(true) && m_disk.Flush(descriptor); }
    // The descriptor is closed even when a failure is reported, so failing runs don't use up
    // descriptors. In Kill mode the process ends before the close.
    bool Close(int descriptor) override
    {
        const bool fault = Fault(false);
        return m_disk.Close(descriptor) && !fault;
    }
    bool Rename(const char* from, const char* to) override { return !Fault(false) && m_disk.Rename(from, to); }
    bool FlushFolder(const char* path) override { return !Fault(false) && m_disk.FlushFolder(path); }
    // Not counted and never made to fail, so clean-up after a fault doesn't shift the step
    // numbers.
    void Remove(const char* path) override { m_disk.Remove(path); }

    int GetStepCount() const noexcept { return m_step; }

private:
    // Looks at the current step without counting it. With DiskFull from step 4, a rename at step 4
    // still works, while a write at step 7 fails.
    bool IsFaultStep(bool writesData) const noexcept
    {
        if (m_faultStep < 0) {
            return false;
        }
        return m_mode == EMode::DiskFull ? writesData && m_step >= m_faultStep : m_step == m_faultStep;
    }
    // Must run exactly once for each counted operation. It decides before it counts, so steps are
    // numbered from 0.
    bool Fault(bool writesData)
    {
        const bool fault = IsFaultStep(writesData);
        ++m_step;
        if (fault && m_mode == EMode::Kill) {
            // _exit skips destructors and exit handlers, so the child can't tidy up the files or
            // delete the scratch folder that the parent still needs. Status 0 tells the parent
            // that the step was reached.
            _exit(0);
        }
        return fault;
    }

    IFileReplaceSteps& m_disk = GetDiskReplaceSteps();
    int m_step = 0;
    int m_faultStep;
    EMode m_mode;
};

class ProfileSaveFaultTest : public ProfileTest {
protected:
    // Saves "Old" normally, then "New" through steps that fail at `faultStep`.
    void SaveOldThenNew(int faultStep, CFaultySteps::EMode mode)
    {
        SConfig old;
        Fill(old, "Old", true);
        // Puts whole "Old" data on disk before every faulty save, whatever the previous round left
        // there.
        ASSERT_TRUE(CProfileStore(PathOf("profiles.cfg").c_str()).Save(*old.config));

        SConfig next;
        Fill(next, "New", false);
        CFaultySteps steps(faultStep, mode);
        // The result is ignored, since a failed save is expected here; what counts is what can be
        // loaded afterwards.
        CProfileStore(PathOf("profiles.cfg").c_str(), steps).Save(*next.config);
        m_stepCount = steps.GetStepCount();
    }

    // Whatever happened, a load finds the old or the new data, whole.
    std::string LoadedName()
    {
        SConfig loaded;
        if (!CProfileStore(PathOf("profiles.cfg").c_str()).Load(*loaded.config)) {
            return "(nothing loads)";
        }
        const std::string name = CurrentName(loaded);
        // Fill paired "Old" with full screen and "New" without, so a mix of the two saves would
        // show up here.
        EXPECT_EQ(loaded.config->IsFullScreen(), name == "Old") << name;
        return name;
    }

    int m_stepCount = 0;
};

TEST_F(ProfileSaveFaultTest, FailureAtAnyWriteStepKeepsLoadableData)
{
    // A run without a fault, to learn how many steps a save takes.
    SaveOldThenNew(-1, CFaultySteps::EMode::Fail);
    const int totalSteps = m_stepCount;
    // The kill test below relies on this number too. If a save gains or loses a step, both have to
    // change.
    ASSERT_EQ(totalSteps, 12);
    for (const CFaultySteps::EMode mode : {CFaultySteps::EMode::Fail, CFaultySteps::EMode::DiskFull}) {
        for (int step = 0; step < totalSteps; ++step) {
            SaveOldThenNew(step, mode);
            const std::string name = LoadedName();
            EXPECT_TRUE(name == "Old" || name == "New")
                << "fault at step " << step << (mode == CFaultySteps::EMode::Fail ? "" : " on") << ": " << name;
        }
    }
}

TEST_F(ProfileSaveFaultTest, KillAtAnyWriteStepKeepsLoadableData)
{
    // Steps are numbered 0 to 11, so 12 is never reached and that child finishes its save
    // normally.
    for (int step = 0; step <= 12; ++step) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SaveOldThenNew(step, CFaultySteps::EMode::Kill);
            // Getting here with a step below 12 means that the save ended without dying, which
            // status 3 reports. _exit also keeps the child from running the rest of the test
            // program.
            _exit(step == 12 ? 0 : 3);
        }
        int status = 0;
        // The parent must wait for the child to end before it reads the files they share.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // WEXITSTATUS has a meaning only after a normal exit; a child ended by a signal stops the
        // test here.
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0) << "the save did not reach step " << step;
        const std::string name = LoadedName();
        EXPECT_TRUE(name == "Old" || name == "New") << "killed at step " << step << ": " << name;
        if (step == 12) {
            // After a whole save the old data is no longer good enough. This also catches a child
            // whose first save failed, since it exits with 0 at step 12 all the same.
            EXPECT_EQ(name, "New");
        }
        // A save after the crash replaces any temporary file that was left behind.
        SConfig again;
        Fill(again, "Again", true);
        ASSERT_TRUE(CProfileStore(PathOf("profiles.cfg").c_str()).Save(*again.config));
        SConfig loaded;
        ASSERT_TRUE(CProfileStore(PathOf("profiles.cfg").c_str()).Load(*loaded.config));
        EXPECT_EQ(CurrentName(loaded), "Again");
    }
}

TEST_F(ProfileSaveFaultTest, NothingIsWrittenWhenARefusedFileCannotBeKeptAside)
{
    OstrelTest::WriteBytes(PathOf("profiles.cfg"), OstrelTest::Bytes("damaged but precious"));
    SConfig current;
    // Step 0 is the first thing the save does to the disk, and here that is setting the refused
    // file aside.
    CFaultySteps steps(0, CFaultySteps::EMode::Fail);
    CProfileStore store(PathOf("profiles.cfg").c_str(), steps);
    EXPECT_FALSE(store.Load(*current.config));
    EXPECT_FALSE(store.Save(*current.config));
    EXPECT_EQ(OstrelTest::ReadText(PathOf("profiles.cfg")), "damaged but precious");
    // No backup either: the save has to stop before it writes anything, or the only copy of the
    // refused data could be lost.
    EXPECT_FALSE(std::filesystem::exists(PathOf("profiles.cfg.bak")));
    EXPECT_TRUE(m_log.Contains("Cannot keep the unreadable file"));
}

const std::string kProfileCorpusFolder = std::string(OSTREL_SOURCE_DIR) + "/fuzz/corpus/profile";

TEST(ProfileFuzzCorpus, ReplaysEveryFile)
{
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kProfileCorpusFolder)) {
        const std::string bytes = OstrelTest::ReadText(entry.path());
        OstrelFuzz::RunProfileFuzzInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++files;
    }
    EXPECT_GE(files, 4);

    // The seeds load as they were written.
    const std::string plain = OstrelTest::ReadText(std::string(kProfileCorpusFolder) + "/two_profiles.plain");
    // The seed is kept as plain bytes; StoredImage turns it into the form that LoadConfigFile
    // accepts.
    std::vector<uint8_t> image = OstrelFuzz::StoredImage(reinterpret_cast<const uint8_t*>(plain.data()), plain.size());
    OstrelFuzz::SFuzzConfig loaded;
    ASSERT_TRUE(loaded.config->LoadConfigFile(image));
    EXPECT_TRUE(loaded.config->IsDrawnCursor());
    ASSERT_EQ(loaded.profiles.GetCount(), 2);
    // The stored selection is the second profile, so a load that simply picked the first would
    // fail here.
    EXPECT_EQ(loaded.profiles.GetCurrentProfile(), &loaded.profiles.GetProfile(1));
}

const std::string kProfileStoreCorpusFolder = std::string(OSTREL_SOURCE_DIR) + "/fuzz/corpus/profile_store";

TEST(ProfileStoreFuzzCorpus, ReplaysEveryFile)
{
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kProfileStoreCorpusFolder)) {
        const std::string bytes = OstrelTest::ReadText(entry.path());
        // No result is looked at here; a seed fails the test by crashing it or through checks
        // inside the entry.
        OstrelFuzz::RunProfileStoreInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++files;
    }
    EXPECT_GE(files, 4);
}

} // namespace
} // namespace Ostrel
