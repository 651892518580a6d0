/*
 * Tests how a saved game gets its file name, how its bytes are judged whole, how it replaces the
 * save before it and how a backup is brought back. MakeSave builds small images in memory, and
 * SaveWriteTest puts them into a scratch folder through KXSaveFiles. CFailingSteps stands between
 * that code and the disk: one run with it counts the disk steps, and later runs fail or kill at
 * each step number in turn. Each of those passes first writes the first and the second game, so
 * that save and backup are known before the third is tried.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/foundation/PackTables.h"
#include "game/world/level/SaveFiles.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"

namespace {

using Ostrel::CString;
using OstrelTest::CScratchFolder;

// A save image as the level writes one: the outer chunk through the archive's byte substitution
// around a record holding `body`, then the checksum record; without it, as older saves were.
std::vector<uint8_t> MakeSave(const std::string& body, int32_t outerId = KXSaveFiles::kOuterChunkId,
                              bool substitute = true, bool checksum = true)
{
    // The inner scope ends the archive before the buffer is read. The checksum record goes inside
    // the outer chunk, so the outer size counts it, and it is sealed only afterwards, since the
    // seal works on the finished bytes. With a 12-byte body the image is 52 bytes: 12 for the
    // outer header, 12 for the record's header, 12 of body and 16 for the checksum record.
    Ostrel::CMemoryFile memory;
    {
        Ostrel::CArchive archive(memory, true, substitute);
        archive.BeginChunk(Ostrel::CFileChunk(outerId, 0));
        archive.BeginChunk(Ostrel::CFileChunk(0x6677, 6));
        archive.Write(body.data(), static_cast<int>(body.size()));
        archive.EndChunk();
        if (checksum) {
            KXSaveFiles::WriteChecksumRecord(archive);
        }
        archive.EndChunk();
    }
    std::vector<uint8_t> bytes(memory.GetBuffer(), memory.GetBuffer() + memory.GetSize());
    if (checksum) {
        KXSaveFiles::SealSaveImage(bytes);
    }
    return bytes;
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path)
{
    const std::string text = OstrelTest::ReadText(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The mask keeps the nine permission bits and drops the file type. When stat fails, the zeroed
// status gives mode 0, so a missing folder also fails the comparison with 0700.
unsigned FolderMode(const std::filesystem::path& path)
{
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 0777;
}

// The disk, with one step (counted over every call but Remove) failing and every rename recorded.
class CFailingSteps : public Ostrel::IFileReplaceSteps {
public:
    // `kills`: the process is killed at the failing step instead, as by a power cut.
    explicit CFailingSteps(int failingStep = -1, bool kills = false) : m_failingStep(failingStep), m_kills(kills) {}

    int Create(const char* path) override { return Fails() ? -1 : m_disk.Create(path); }
    bool Write(int descriptor, const uint8_t* bytes, size_t count) override
    {
        if (Fails()) {
            // A full disk: part of the bytes arrive.
            m_disk.Write(descriptor, bytes, count / 2);
            return false;
        }
        return m_disk.Write(descriptor, bytes, count);
    }
    bool Flush(int descriptor) override { return !Fails() && m_disk.Flush(descriptor); }
    bool Close(int descriptor) override
    {
        // The descriptor is closed even when the step is to fail, so that a test over many failing
        // steps does not use them up.
        const bool fails = Fails();
        return m_disk.Close(descriptor) && !fails;
    }
    bool Rename(const char* from, const char* to) override
    {
        if (Fails()) {
            return false;
        }
        // Only renames that are passed on are listed, by the target's file name, so the list shows
        // the order in which files took their new names.
        m_renames.push_back(std::filesystem::path(to).filename().string());
        return m_disk.Rename(from, to);
    }
    // Testing m_links first keeps a refused link out of the step count, so the numbers then run
    // over the copying path alone.
    bool Link(const char* from, const char* to) override { return m_links && !Fails() && m_disk.Link(from, to); }
    bool FlushFolder(const char* path) override
    {
        ++m_folderFlushes;
        return !Fails() && m_disk.FlushFolder(path);
    }
    // Neither counted nor made to fail, so the cleanup after a failed step can work and shifts no
    // step numbers.
    void Remove(const char* path) override { m_disk.Remove(path); }

    // A folder that holds no second names: the backup is copied.
    void RefuseLinks() noexcept { m_links = false; }
    int FolderFlushes() const noexcept { return m_folderFlushes; }

    int StepCount() const noexcept { return m_step; }
    const std::vector<std::string>& Renames() const noexcept { return m_renames; }

private:
    // Numbers the calls from 0: the post-increment compares the old count, so a failing step of 0
    // hits the first call and the default -1 hits none. With m_kills the process ends here, before
    // the step touches the disk, and no cleanup runs after it, since SIGKILL cannot be caught.
    bool Fails() noexcept
    {
        const bool fails = m_step++ == m_failingStep;
        if (fails && m_kills) {
            ::raise(SIGKILL);
        }
        return fails;
    }

    Ostrel::IFileReplaceSteps& m_disk = Ostrel::GetDiskReplaceSteps();
    int m_step = 0;
    int m_failingStep;
    bool m_kills;
    bool m_links = true;
    int m_folderFlushes = 0;
    std::vector<std::string> m_renames;
};

// A save is found again by this name, so a changed hash would leave existing saves unfound. The
// empty profile gives a single 0, without padding to eight digits, and the 17th letter changes the
// name, so letters past the 16th count.
TEST(SaveFileNameTest, NamesTheSaveByTheProfileNameHash)
{
    const struct {
        std::string profile;
        const char* fileName;
    } cases[] = {
        {"", "0.sav"},
        {"abc", "c78b0800.sav"},
        {std::string(16, 'a'), "2d2d2d2d.sav"},
        {std::string(17, 'a'), "985a5a5a.sav"},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(std::string(KXSaveFiles::GetSaveFileName("/data/Maker/Game/", entry.profile.c_str()).c_str()),
                  std::string("/data/Maker/Game/saves/") + entry.fileName)
            << entry.profile;
    }
    EXPECT_STREQ(KXSaveFiles::GetSaveFileName("", "abc").c_str(), "saves/c78b0800.sav");
    EXPECT_STREQ(KXSaveFiles::GetBackupFileName("saves/0.sav").c_str(), "saves/0.sav.bak");
    EXPECT_STREQ(KXSaveFiles::GetSetAsideFileName("saves/0.sav").c_str(), "saves/0.sav.bad");
}

TEST(SaveFileNameTest, PreparingMakesTheMissingFoldersPrivate)
{
    CScratchFolder scratch;
    const std::string dataFolder = (scratch / "Maker/Game").string() + "/";
    const CString name = KXSaveFiles::PrepareSaveFileName(dataFolder.c_str(), "abc");
    EXPECT_EQ(std::string(name.c_str()), dataFolder + "saves/c78b0800.sav");
    for (const char* folder : {"Maker", "Maker/Game", "Maker/Game/saves"}) {
        EXPECT_EQ(FolderMode(scratch / folder), 0700u) << folder;
    }
    // Folders already there are fine.
    EXPECT_STREQ(KXSaveFiles::PrepareSaveFileName(dataFolder.c_str(), "abc").c_str(), name.c_str());
}

TEST(SaveFileNameTest, PreparingThrowsWhenAFolderCannotBeMade)
{
    CScratchFolder scratch;
    OstrelTest::WriteText(scratch / "Game", "a file where the folder goes");
    const std::string dataFolder = (scratch / "Game").string() + "/";
    EXPECT_EQ(OstrelTest::Thrown([&] { KXSaveFiles::PrepareSaveFileName(dataFolder.c_str(), "abc"); }),
              "Can't create Directory '" + (scratch / "Game").string() + "'");
}

TEST(SaveImageTest, CompleteOnlyWhenTheOuterHeaderCoversTheRest)
{
    const std::vector<uint8_t> save = MakeSave("level record");
    EXPECT_TRUE(KXSaveFiles::IsCompleteSaveImage(save.data(), save.size()));

    std::vector<uint8_t> longer = save;
    longer.push_back(0);
    const std::vector<uint8_t> wrongId = MakeSave("level record", 0x1234);
    const std::vector<uint8_t> plain = MakeSave("level record", KXSaveFiles::kOuterChunkId, false);
    // The table holds bare pointers, so the vectors above must outlive the loop. Against a 12-byte
    // header, 11 bytes stop one short of it; the cut body and the trailing byte make the size in
    // the header one too large and one too small.
    const struct {
        const char* name;
        const uint8_t* bytes;
        size_t count;
    } broken[] = {
        {"empty", save.data(), 0},
        {"header cut", save.data(), 11},
        {"body cut", save.data(), save.size() - 1},
        {"trailing byte", longer.data(), longer.size()},
        {"wrong outer id", wrongId.data(), wrongId.size()},
        {"no byte substitution", plain.data(), plain.size()},
    };
    for (const auto& entry : broken) {
        EXPECT_FALSE(KXSaveFiles::IsCompleteSaveImage(entry.bytes, entry.count)) << entry.name;
    }
}

TEST(SaveImageTest, TheChecksumRecordFindsEveryChangedByte)
{
    const std::vector<uint8_t> save = MakeSave("level record");
    EXPECT_EQ(KXSaveFiles::CheckSaveChecksum(save.data(), save.size()), KXSaveFiles::ESaveChecksum::Matches);
    // Older saves have none and stay complete.
    const std::vector<uint8_t> older = MakeSave("level record", KXSaveFiles::kOuterChunkId, true, false);
    EXPECT_EQ(KXSaveFiles::CheckSaveChecksum(older.data(), older.size()), KXSaveFiles::ESaveChecksum::Absent);
    EXPECT_TRUE(KXSaveFiles::IsCompleteSaveImage(older.data(), older.size()));

    // Any one bit, headers and the checksum itself included; but a changed id of the checksum
    // record makes it a record this reader does not know, with every byte it guards unchanged.
    const size_t checksumId = save.size() - 16;
    // In the 52-byte image the checksum record starts at 36, so offsets 36 to 39 are skipped and
    // the other 48 are tried with their lowest and their highest bit.
    for (size_t offset = 0; offset < save.size(); ++offset) {
        if (offset >= checksumId && offset < checksumId + 4) {
            continue;
        }
        for (const uint8_t bit : {uint8_t{0x01}, uint8_t{0x80}}) {
            std::vector<uint8_t> flipped = save;
            flipped[offset] ^= bit;
            EXPECT_FALSE(KXSaveFiles::IsCompleteSaveImage(flipped.data(), flipped.size())) << offset;
        }
    }

    // The checksum record cut short inside a chunk that still covers the rest.
    std::vector<uint8_t> plain = save;
    for (uint8_t& byte : plain) {
        byte = Ostrel::PackTables::RESTORE[byte];
    }
    // The last 8 bytes are the record's size and its 4-byte checksum, numbers standing lowest byte
    // first, so this is the low byte of the size.
    const auto recordSize = plain.end() - 8;
    ASSERT_EQ(*recordSize, 4);
    *recordSize = 3;
    plain.pop_back();
    // Byte 8 is the low byte of the outer size. It goes from 40 to 39 along with the dropped byte;
    // otherwise the outer length would no longer agree, and the cut record would not be what is
    // tested.
    plain[8] = static_cast<uint8_t>(plain[8] - 1);
    for (uint8_t& byte : plain) {
        byte = Ostrel::PackTables::SUBSTITUTE[byte];
    }
    EXPECT_EQ(KXSaveFiles::CheckSaveChecksum(plain.data(), plain.size()), KXSaveFiles::ESaveChecksum::Damaged);
    EXPECT_FALSE(KXSaveFiles::IsCompleteSaveImage(plain.data(), plain.size()));
}

// Each test gets a new fixture object and so a scratch folder of its own. The three games differ
// in length, 50, 59 and 45 bytes, so a file left with the tail of another cannot pass for either.
class SaveWriteTest : public testing::Test {
protected:
    std::filesystem::path Path(const std::string& suffix = "") const { return m_scratch / ("0.sav" + suffix); }
    CString Name() const { return Path().string().c_str(); }

    bool Write(const std::vector<uint8_t>& bytes, Ostrel::IFileReplaceSteps& steps = Ostrel::GetDiskReplaceSteps())
    {
        return KXSaveFiles::WriteSaveFile(Name(), bytes.data(), bytes.size(), steps) == Ostrel::EReplaceResult::Replaced;
    }

    std::vector<std::string> FilesInFolder() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_scratch.Path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    CScratchFolder m_scratch;
    const std::vector<uint8_t> m_first = MakeSave("first game");
    const std::vector<uint8_t> m_second = MakeSave("second game, longer");
    const std::vector<uint8_t> m_third = MakeSave("third");
};

TEST_F(SaveWriteTest, ThePreviousCompleteSaveBecomesTheBackupAfterTheNewSave)
{
    // The previous file under a second name flushes the folder once; a copied backup is a
    // replacement of its own.
    for (const bool links : {true, false}) {
        SCOPED_TRACE(links ? "linked backup" : "copied backup");
        std::filesystem::remove(Path());
        std::filesystem::remove(Path(".bak"));
        ASSERT_TRUE(Write(m_first));
        EXPECT_EQ(ReadBytes(Path()), m_first);
        EXPECT_FALSE(std::filesystem::exists(Path(".bak")));

        CFailingSteps steps;
        if (!links) {
            steps.RefuseLinks();
        }
        // A linked backup is a second name for the previous save's own bytes. It keeps the first
        // game only because the new save arrives as another file by a rename; written into the old
        // file, it would change the backup too.
        ASSERT_TRUE(Write(m_second, steps));
        EXPECT_EQ(ReadBytes(Path()), m_second);
        EXPECT_EQ(ReadBytes(Path(".bak")), m_first);
        // The save takes its name first, so a write that fails before that point has not touched
        // the old backup.
        EXPECT_EQ(steps.Renames(), (std::vector<std::string>{"0.sav", "0.sav.bak"}));
        EXPECT_EQ(steps.FolderFlushes(), links ? 1 : 2);
        EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"0.sav", "0.sav.bak"}));

        // The backup is a file of its own: the next save leaves it the game it was.
        CFailingSteps next;
        ASSERT_TRUE(Write(m_third, next));
        EXPECT_EQ(ReadBytes(Path()), m_third);
        EXPECT_EQ(ReadBytes(Path(".bak")), m_second);
    }
}

TEST_F(SaveWriteTest, ACutPreviousSaveLeavesTheBackupAlone)
{
    ASSERT_TRUE(Write(m_first));
    ASSERT_TRUE(Write(m_second));
    // The save is now 56 of its 59 bytes and the backup is the first game. Taking the cut file as
    // the backup would replace the only whole game on disk with a damaged one.
    std::vector<uint8_t> cut(m_second.begin(), m_second.end() - 3);
    OstrelTest::WriteBytes(Path(), cut);

    ASSERT_TRUE(Write(m_third));
    EXPECT_EQ(ReadBytes(Path()), m_third);
    EXPECT_EQ(ReadBytes(Path(".bak")), m_first);
    // Not written over: the damaged save is kept.
    EXPECT_EQ(ReadBytes(Path(".bad")), cut);
}

TEST_F(SaveWriteTest, APreviousSaveWithAChangedByteLeavesTheBackupAlone)
{
    ASSERT_TRUE(Write(m_first));
    ASSERT_TRUE(Write(m_second));
    std::vector<uint8_t> flipped = m_second;
    // Byte 20 lies in the record's header, past the 12-byte outer one, so the file's length still
    // agrees with the outer size; a length check alone would let this save become the backup.
    flipped[20] ^= 0x04;
    OstrelTest::WriteBytes(Path(), flipped);

    ASSERT_TRUE(Write(m_third));
    EXPECT_EQ(ReadBytes(Path()), m_third);
    EXPECT_EQ(ReadBytes(Path(".bak")), m_first);
    EXPECT_EQ(ReadBytes(Path(".bad")), flipped);
}

TEST_F(SaveWriteTest, AFailureAtAnyDiskStepKeepsAReadableGame)
{
    for (const bool links : {true, false}) {
        SCOPED_TRACE(links ? "linked backup" : "copied backup");
        CFailingSteps counting;
        if (!links) {
            counting.RefuseLinks();
        }
        ASSERT_TRUE(Write(m_first));
        ASSERT_TRUE(Write(m_second));
        ASSERT_TRUE(Write(m_third, counting));
        const int stepCount = counting.StepCount();
        // The bounds add up as four steps to write the new file, one link, two renames and one
        // folder flush, 8 in all, or as two full replacements of six steps each, 12 for a copied
        // backup.
        ASSERT_GE(stepCount, links ? 8 : 12);

        for (int failingStep = 0; failingStep < stepCount; ++failingStep) {
            SCOPED_TRACE(failingStep);
            ASSERT_TRUE(Write(m_first));
            ASSERT_TRUE(Write(m_second));
            OstrelTest::CLogCapture log;
            CFailingSteps steps(failingStep);
            if (!links) {
                steps.RefuseLinks();
            }
            const bool saved = Write(m_third, steps);

            const std::vector<uint8_t> save = ReadBytes(Path());
            const std::vector<uint8_t> backup = ReadBytes(Path(".bak"));
            if (saved) {
                // The new game is in place; the backup is the previous game, or the one before when
                // its refresh failed.
                EXPECT_EQ(save, m_third);
                EXPECT_TRUE(backup == m_second || backup == m_first);
            } else {
                EXPECT_EQ(save, m_second);
                EXPECT_EQ(backup, m_first);
                EXPECT_TRUE(log.Contains("WARNING: Can't write save file"));
            }
            EXPECT_FALSE(std::filesystem::exists(Path(".tmp")));
            EXPECT_FALSE(std::filesystem::exists(Path(".bak.tmp")));
        }
    }
}

TEST_F(SaveWriteTest, AKillAtAnyDiskStepLeavesTheOldOrTheNewGame)
{
    CFailingSteps counting;
    ASSERT_TRUE(Write(m_first));
    ASSERT_TRUE(Write(m_second));
    ASSERT_TRUE(Write(m_third, counting));
    for (int killStep = 0; killStep < counting.StepCount(); ++killStep) {
        SCOPED_TRACE(killStep);
        ASSERT_TRUE(Write(m_first));
        ASSERT_TRUE(Write(m_second));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The kill must hit a process of its own, so the write runs in a child. Should no step
        // raise the signal, _exit ends the child at once, without running the parent's remaining
        // tests or removing the scratch folder, and the status check then fails.
        if (child == 0) {
            CFailingSteps steps(killStep, true);
            Write(m_third, steps);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

        // A fresh start loads the save, or the backup when the save does not read.
        const std::vector<uint8_t> save = ReadBytes(Path());
        const std::vector<uint8_t> loaded = KXSaveFiles::IsCompleteSaveImage(save.data(), save.size())
                                                ? save
                                                : ReadBytes(Path(".bak"));
        // A kill up to and including the step of the save's rename leaves the second game, a later
        // one the third.
        EXPECT_TRUE(loaded == m_second || loaded == m_third);
        // A killed write cannot remove its temporary files, so the test does it before the next
        // pass.
        std::filesystem::remove(Path(".tmp"));
        std::filesystem::remove(Path(".bak.tmp"));
    }
}

// What the folder holds: each name with its bytes, "<folder>" for a folder.
std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        contents[entry.path().filename().string()] =
            entry.is_directory() ? std::string("<folder>") : OstrelTest::ReadText(entry.path());
    }
    return contents;
}

std::string AsText(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(SaveWriteTest, RestoringMovesTheFailingSaveAsideOnlyForAWholeBackupAndElseReadsItInPlace)
{
    const std::string good = AsText(m_first);
    const std::string damaged = AsText(std::vector<uint8_t>(m_second.begin(), m_second.begin() + 20));
    std::string flipped = good;
    flipped[20] = static_cast<char>(flipped[20] ^ 0x04);
    using CFiles = std::map<std::string, std::string>;
    constexpr auto kRestored = KXSaveFiles::ERestoreResult::Restored;
    constexpr auto kNone = KXSaveFiles::ERestoreResult::NoWholeBackup;
    constexpr auto kInPlace = KXSaveFiles::ERestoreResult::ReadInPlace;
    // Each case gives the folder before, the disk step to fail (-1 for none), the result and the
    // folder after. A restored backup is copied, not moved, so 0.sav.bak stays. Set-aside names do
    // not replace each other: with .bad and .bad.2 taken, the next is .bad.3. When step 1 fails,
    // the save already set aside by step 0 gets its old name back, so the folder ends as it began.
    const struct {
        const char* name;
        CFiles before;
        int failingStep;
        KXSaveFiles::ERestoreResult restored;
        CFiles after;
    } cases[] = {
        {"a damaged save and a whole backup", {{"0.sav", damaged}, {"0.sav.bak", good}}, -1, kRestored,
         {{"0.sav", good}, {"0.sav.bak", good}, {"0.sav.bad", damaged}}},
        {"earlier set-aside saves stay",
         {{"0.sav", damaged}, {"0.sav.bak", good}, {"0.sav.bad", "first failure"}, {"0.sav.bad.2", "second"}}, -1,
         kRestored,
         {{"0.sav", good}, {"0.sav.bak", good}, {"0.sav.bad", "first failure"}, {"0.sav.bad.2", "second"},
          {"0.sav.bad.3", damaged}}},
        {"no backup", {{"0.sav", damaged}}, -1, kNone, {{"0.sav", damaged}}},
        {"a cut backup", {{"0.sav", damaged}, {"0.sav.bak", good.substr(0, good.size() - 1)}}, -1, kNone,
         {{"0.sav", damaged}, {"0.sav.bak", good.substr(0, good.size() - 1)}}},
        {"a backup with a changed byte", {{"0.sav", damaged}, {"0.sav.bak", flipped}}, -1, kNone,
         {{"0.sav", damaged}, {"0.sav.bak", flipped}}},
        {"no save and a whole backup", {{"0.sav.bak", good}}, -1, kRestored, {{"0.sav", good}, {"0.sav.bak", good}}},
        {"a folder in the save's place", {{"0.sav", "<folder>"}, {"0.sav.bak", good}}, -1, kRestored,
         {{"0.sav", good}, {"0.sav.bak", good}, {"0.sav.bad", "<folder>"}}},
        // Step 0 sets the save aside, step 1 creates the temporary copy: a read-only folder fails
        // the one or the other, and the whole backup is then read where it lies.
        {"the copy cannot be made", {{"0.sav", damaged}, {"0.sav.bak", good}}, 1, kInPlace,
         {{"0.sav", damaged}, {"0.sav.bak", good}}},
        {"the save cannot be set aside", {{"0.sav", damaged}, {"0.sav.bak", good}}, 0, kInPlace,
         {{"0.sav", damaged}, {"0.sav.bak", good}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : std::filesystem::directory_iterator(m_scratch.Path())) {
            std::filesystem::remove_all(entry.path());
        }
        for (const auto& [name, text] : c.before) {
            if (text == "<folder>") {
                std::filesystem::create_directory(m_scratch / name);
            } else {
                OstrelTest::WriteText(m_scratch / name, text);
            }
        }
        CFailingSteps steps(c.failingStep);
        EXPECT_EQ(KXSaveFiles::RestoreBackupSave(Name(), steps), c.restored);
        // The whole folder is compared, so a leftover temporary file fails the case too.
        EXPECT_EQ(FolderContents(m_scratch.Path()), c.after);
    }
}

} // namespace
