// The interior screen on the demo data's layout: its items and the record it keeps in the save,
// the save read at the main menu with its damaged forms, and its desktop over the main menu and
// over a running level (the buy buttons, the preview, the purchase, closing, the counters' tips
// and the stretched panel).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/controls/ControlsRegistration.h"
#include "engine/controls/ToolTipWnd.h"
#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/StartupRegistration.h"
#include "fuzz/save_game_entry.h"
#include "game/app/InterierPart.h"
#include "game/app/KXEngine.h"
#include "game/app/PartFactories.h"
#include "game/app/ScreenLayout.h"
#include "game/menu/MenuRegistration.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/SaveFiles.h"
#include "game/world/shop/KXInterier.h"
#include "game/world/shop/KXShop.h"
#include "game/world/shop/TerraBuyBtn.h"
#include "game/world/shop/TerraMenuDesktop.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/engine/sprite/SprTestSupport.h"
#include "tests/game/app/DataTestApplication.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/LogCapture.h"

namespace {

using KXInterier::CInterierItem;
using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;
using Ostrel::Controls::CRect;
using Ostrel::Controls::StyleVisible;
using Bytes = std::vector<uint8_t>;

// Called from each SetUp, but the registration lives in the process-wide registry, so the work is
// done on the first call alone. Later tests in the same process find the types already there.
void RegisterTypes()
{
    // The initialiser of a function-local static runs once. The bool only gives the lambda
    // something to initialise, which is why it is cast to void below.
    static const bool registered = [] {
        Ostrel::Controls::RegisterControlsTypes();
        // The layout's scene and its key-frame controllers.
        OstrelFuzz::RegisterSaveGameTypes();
        Ostrel::Reflection::CReflection* registry = Ostrel::Reflection::CReflection::Instance();
        const std::span<const Ostrel::Reflection::SStartupRegistration> lists[] = {
            KXMenu::GetMenuTypeRegistrations(), KXObjects::GetShopControlRegistrations(),
            KXInterier::GetInterierItemRegistrations()};
        for (const auto& list : lists) {
            for (const Ostrel::Reflection::SStartupRegistration& row : list) {
                // The name is looked up first, so a type that one of the calls above has already
                // registered is skipped instead of being registered a second time.
                if (registry->FindType(row.name) == nullptr) {
                    row.routine();
                }
            }
        }
        return true;
    }();
    (void)registered;
}

// What the interior screen needs of the demo data, loaded at once.
class CInteriorSet final : public KXData::CKXData {
public:
    using CKXData::CKXData;
    void DeclareResources() override
    {
        // SetUp calls Load and MakePart fetches PLACE_FILE from the manager straight afterwards,
        // so the loading must not be put off.
        SetDelayed(false);
        AddPlaceFile(CInterDesktop::PLACE_FILE);
        AddPlaceFile(CInterDesktop::MENUS_PLACE_FILE);
    }
};

// A part without a resource set runs no script: the layout's "bVisible" is the default room.
class InterierPartTest : public SprTest::CSprFolderTest, public ControlsTest::CControlsFixture {
protected:
    // The canvas is 1024 x 768, and the rectangles expected of the stretched panel are in the
    // coordinates of this canvas, with negative edges where the window is larger.
    InterierPartTest() : CControlsFixture(1024, 768) {}

    // The order follows the dependencies: the registered types and the linked folders must be
    // there before the set loads, the set takes the application's address, and the part takes its
    // layout from the loaded set.
    void SetUp() override
    {
        CSprFolderTest::SetUp();
        RegisterTypes();
        const std::filesystem::path demo = std::filesystem::path(OSTREL_DEMO_DIR) / "data";
        // The folders are linked, not copied, so whatever is written below them lands in the demo
        // data itself. A test that writes files has to stay outside "place" and "spr".
        for (const char* folder : {"place", "spr"}) {
            std::filesystem::create_directory_symlink(demo / folder, m_folder / folder);
        }
        input.SetBuilder(&builder);
        builder.SetModifier(modifier.get());
        application.emplace(*m_graphics);
        set = new CInteriorSet(&*application);
        // An exception while loading becomes a compared text, so a failure prints its message. The
        // fatal form stops the set-up here, since set and part are used by the tests that follow.
        ASSERT_EQ(OstrelTest::Thrown([this] {
                      set->Load();
                      part = MakePart();
                  }),
                  "(none)");
    }
    void TearDown() override
    {
        // Desktops exist only in tests that call MakeDesktop, hence the null check. The desktop is
        // destroyed first, then the part, whose layout came from the set, and then the set itself.
        if (desktop != nullptr) {
            desktop->Destroy();
        }
        part.reset();
        set.reset();
        CSprFolderTest::TearDown();
    }

    // Each call gives a new room with its own items on the layout shared through the set, so a
    // test can change one room and read its save into another. The layout has to be set before
    // LoadItems, which creates the items from it.
    ref_ptr<CKXInterierPart> MakePart() const
    {
        ref_ptr<CKXInterierPart> made(new CKXInterierPart(nullptr));
        made->SetLayout(set->GetPlaceFileManager()->GetPlaceFile(CInterDesktop::PLACE_FILE));
        made->LoadItems();
        return made;
    }

    // Without an engine the desktop stands over the main menu or, in the derived fixture, over a
    // level that already runs. The buttons are created after Init has been given the resource set.
    void MakeDesktop(CKXEngine* engine = nullptr)
    {
        desktop = new CInterDesktop(nullptr);
        desktop->CreateDesktop(&manager, Root(), 0);
        desktop->Init(engine, set.get());
        desktop->CreateShopButtons();
        // As the part leaves it: hidden until a screen shows it.
        desktop->Hide();
    }

    CInterierItem& Item(int32_t id) const
    {
        CInterierItem* item = part->GetItem(id);
        EXPECT_NE(item, nullptr) << id;
        return *item;
    }
    // Which items are shown, in creation order.
    static std::vector<bool> Shown(const CKXInterierPart& of)
    {
        // Two rooms made from the same layout create their items in the same order, so their lists
        // can be compared position by position without the ids.
        std::vector<bool> shown;
        for (const ref_ptr<CInterierItem>& item : of.GetItems()) {
            shown.push_back(item->IsVisible());
        }
        return shown;
    }

    // A save: the outer chunk and the interior chunk around the record bytes.
    static Bytes SaveAround(const std::function<void(Ostrel::CArchive&)>& record)
    {
        // The callback writes the record and must close every chunk it opens, because the two
        // EndChunk calls after it are meant for the interior chunk and then the outer one. The
        // third archive argument affects how the bytes are stored: the collection case below must
        // read a save through such an archive before it can search the plain bytes.
        Ostrel::CMemoryFile image;
        Ostrel::CArchive archive(image, true, true);
        archive.BeginChunk(Ostrel::CFileChunk(KXSaveFiles::kOuterChunkId, 0));
        archive.BeginChunk(Ostrel::CFileChunk(CKXInterierPart::INTERIOR_CHUNK_ID, 0));
        record(archive);
        archive.EndChunk();
        archive.EndChunk();
        // The bytes are copied out because the memory file ends with this function.
        return Bytes(image.GetBuffer(), image.GetBuffer() + image.GetSize());
    }
    Bytes SaveOf(CKXInterierPart& of) const
    {
        // Writing has no stored bytes to stay within, so the limit is simply the largest value. A
        // read passes the size of the image instead.
        return SaveAround([&of](Ostrel::CArchive& archive) { of.Serialize(archive, INT64_MAX); });
    }
    static void Read(CKXInterierPart& into, const Bytes& bytes)
    {
        // ReadSave takes a whole save with its outer and interior chunks, whereas Serialize
        // handles just the record inside them.
        Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
        into.ReadSave(file);
    }

    // Some play: a bought clock, a hidden base, two coins found.
    void Play(CKXInterierPart& on)
    {
        // Both directions of visibility and a collection are changed, so a room that was not reset
        // differs from its default in the shown items as well as in the found count. The coins
        // have entries 0 to 3, so 1 and 3 are valid and 3 is the last.
        on.SetItemVisible(EInterierItemID::CLOCK, true);
        on.SetItemVisible(EInterierItemID::BASE, false);
        on.GetCollection(EInterierItemID::COINS)->MarkFound(1);
        on.GetCollection(EInterierItemID::COINS)->MarkFound(3);
    }

    Ostrel::Controls::CControlsBuilder builder{&manager};
    ref_ptr<CCtrlBuilderModifyer> modifier{new CCtrlBuilderModifyer()};
    // Declared before the set, which keeps working with its address: members are destroyed in
    // reverse order, so the application outlives the set, the part and the desktop.
    std::optional<ScreenTest::CDataTestApplication> application;
    ref_ptr<KXData::CKXData> set;
    ref_ptr<CKXInterierPart> part;
    ref_ptr<CInterDesktop> desktop;
};

TEST_F(InterierPartTest, TheProgramsSlotMakesThePartWhichTheWorldReachesWhileItLives)
{
    // SetUp has already made a part, so this one is the second to live at the same time and has to
    // take over as the current host.
    const ref_ptr<CKXPart> made = GetProgramPartFactories()[PART_SLOT_INTERIOR](nullptr);
    EXPECT_EQ(KXInterier::IInterierHost::GetCurrent(), dynamic_cast<CKXInterierPart*>(made.get()));
    EXPECT_FALSE(made->IsActive());
    EXPECT_TRUE(made->IsVisible());
    // The older part goes after the newer came: the newer stays the host.
    part.reset();
    // An ending part may give up the host's place only while it holds it itself. If the older part
    // cleared it regardless, the world would find no room here although one lives.
    EXPECT_EQ(KXInterier::IInterierHost::GetCurrent(), dynamic_cast<CKXInterierPart*>(made.get()));
}

TEST_F(InterierPartTest, TheLayoutGivesEveryItemItsSlotTheBaseItemsAndTheCollections)
{
    const Ostrel::Graphics::PlaceFile::CPlaceLayer* objects = part->GetLayout()->GetLayer("Objects");
    // Equal counts mean that no object of the layer was dropped. The loop below also shows that
    // ids are unique, because two items with one id could not both be found in the same slot of
    // the table.
    EXPECT_EQ(part->GetItems().size(), objects->m_layer->GetObjects().size());
    for (const ref_ptr<CInterierItem>& item : part->GetItems()) {
        EXPECT_EQ(part->GetItemTable()[static_cast<size_t>(item->GetId())], item.get());
    }
    for (const int32_t forced : {EInterierItemID::BASE, EInterierItemID::LADDER_OLD, EInterierItemID::FLOUR_OLD}) {
        EXPECT_TRUE(part->IsItemVisible(forced)) << forced;
    }
    // Four entries are what Play and the counter tips rely on, such as the "1 / 4" shown later.
    EXPECT_EQ(part->GetCollection(EInterierItemID::COINS)->GetEntryCount(), 4);
    // BASE is a valid, existing item and still gives null, because it is not a collection. A
    // caller has to check the result even for a known id.
    EXPECT_EQ(part->GetCollection(EInterierItemID::BASE), nullptr);
    // Ids outside the table are no items: answers are empty and writes change nothing.
    for (const int32_t id : {-1, 94, 1000, INT32_MIN}) {
        // The table is indexed with size_t, where -1 or INT32_MIN would become a huge index, so
        // negative ids need a check just as the ones past the end do.
        EXPECT_EQ(part->GetItem(id), nullptr);
        EXPECT_EQ(part->GetCollection(id), nullptr);
        EXPECT_FALSE(part->IsItemVisible(id));
        part->SetItemVisible(id, true);
    }
    // Loading again starts over.
    part->SetItemVisible(EInterierItemID::BASE, false);
    part->LoadItems();
    EXPECT_TRUE(part->IsItemVisible(EInterierItemID::BASE));
}

TEST_F(InterierPartTest, TheRecordNamesEachItemInCreationOrderAndReadsBackIntoAFreshRoom)
{
    Play(*part);
    Ostrel::CMemoryFile image;
    {
        Ostrel::CArchive archive(image, true);
        part->Serialize(archive, INT64_MAX);
    }
    // Header 0xB964 version 0, then marker 1 and the first item's name, and a closing 0.
    const uint8_t* bytes = image.GetBuffer();
    // A chunk header is 12 bytes: id, version and size, four bytes each. The first two are
    // compared and the size is left out, as it depends on the items. The marker therefore stands
    // at 12, the name's length at 13 and its letters from 14.
    const int32_t header[2] = {0xB964, 0};
    EXPECT_EQ(std::memcmp(bytes, header, sizeof(header)), 0);
    const std::string first = GetInterierItemTable().FindName(part->GetItems().front()->GetId());
    EXPECT_EQ(bytes[12], 1);
    EXPECT_EQ(bytes[13], first.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 14), first.size()), first);
    EXPECT_EQ(bytes[image.GetSize() - 1], 0);

    const ref_ptr<CKXInterierPart> fresh = MakePart();
    // Writing left the position at the end of the image, so it is rewound before the same file is
    // read.
    image.Seek(0, Ostrel::SEEK_ORIGIN_BEGIN);
    Ostrel::CArchive reading(image, false);
    fresh->Serialize(reading, image.GetSize());
    // The read must stop exactly behind the closing 0, since in a save other data may follow the
    // record.
    EXPECT_EQ(reading.GetStream().Tell(), image.GetSize());
    EXPECT_EQ(Shown(*fresh), Shown(*part));
    EXPECT_EQ(fresh->GetCollection(EInterierItemID::COINS)->GetFoundCount(), 2);
    EXPECT_TRUE(fresh->GetCollection(EInterierItemID::COINS)->GetEntries()[3].found);
}

TEST_F(InterierPartTest, ASavedItemTheLayoutLacksIsSkippedAndAnItemTheSaveLacksKeepsItsDefault)
{
    // The record is built by hand because a room writes only items it has. The unknown name comes
    // first on purpose: CLOCK is reached only if the reader steps over the whole unknown chunk and
    // lands on the next marker.
    const Bytes save = SaveAround([](Ostrel::CArchive& archive) {
        archive.BeginChunk(Ostrel::CFileChunk(0xB964, 0));
        for (const auto& [name, visible] : {std::pair{"NOT_AN_ITEM", true}, {"CLOCK", true}, {"CHEST", true}}) {
            const uint8_t marker = 1;
            archive.Write(&marker, 1);
            archive.WriteString(Ostrel::CString(name));
            archive.BeginChunk(Ostrel::CFileChunk(0x1144, 0));
            archive.BeginChunk(Ostrel::CFileChunk(0x2214, 0));
            // Id 0 is written with every entry, yet CLOCK is the item that gets shown, so it is
            // the name that selects the item.
            const int32_t id = 0;
            archive.Write(&id, 4);
            const uint8_t shown = visible ? 1 : 0;
            archive.Write(&shown, 1);
            archive.EndChunk();
            archive.EndChunk();
        }
        const uint8_t end = 0;
        archive.Write(&end, 1);
        archive.EndChunk();
    });
    const std::vector<bool> defaults = Shown(*part);
    OstrelTest::CLogCapture log;
    Read(*part, save);
    // A name without an item is an ordinary case and not damage, so it must not reset the room or
    // log a warning.
    EXPECT_FALSE(log.Contains("WARNING")) << log.Text();
    EXPECT_TRUE(part->IsItemVisible(EInterierItemID::CLOCK));
    // BASE has no entry in this save, so it stays shown as LoadItems left it.
    EXPECT_TRUE(part->IsItemVisible(EInterierItemID::BASE));
}

// Saves read at the main menu: each damaged form leaves the room as a new game has it, with one
// warning, whatever the record asked for.
TEST_F(InterierPartTest, DamagedSavesAtTheMainMenuGiveTheDefaultRoomAndOneWarning)
{
    // Taken before Play changes the room, as this is the state each damaged save has to lead back
    // to.
    const std::vector<bool> defaults = Shown(*part);
    Play(*part);
    // Used twice: whole at the end, and cut to its first 40 bytes in one case. With the marker at
    // 36 and the name's length at 37, the cut leaves two letters of the name, while the chunk
    // headers still announce the full sizes.
    const Bytes good = SaveOf(*part);
    // The offset of the first item's name, past the outer, interior and record headers and the marker.
    constexpr size_t kName = 12 * 3 + 1;
    // One well-formed entry of a plain item, an id of four bytes and a visible byte, under a name
    // the caller picks. Under the name of a collection it is too short, because that class reads
    // its entries after these five bytes.
    const auto plainRecord = [](Ostrel::CArchive& archive, const char* name) {
        archive.BeginChunk(Ostrel::CFileChunk(0xB964, 0));
        const uint8_t marker = 1;
        archive.Write(&marker, 1);
        archive.WriteString(Ostrel::CString(name));
        archive.BeginChunk(Ostrel::CFileChunk(0x1144, 0));
        archive.BeginChunk(Ostrel::CFileChunk(0x2214, 0));
        const int32_t id = 0;
        archive.Write(&id, 4);
        // The marker's value 1 serves here as the visible byte.
        archive.Write(&marker, 1);
        archive.EndChunk();
        archive.EndChunk();
        const uint8_t end = 0;
        archive.Write(&end, 1);
        archive.EndChunk();
    };
    // The save is a function, so each one is built inside the loop under its own trace. The
    // warning is a piece of text that the log has to contain.
    struct SCase {
        const char* what;
        std::function<Bytes()> save;
        const char* warning;
    };
    const SCase cases[] = {
        {"a 4 GB name",
         [&] {
             return SaveAround([](Ostrel::CArchive& archive) {
                 archive.BeginChunk(Ostrel::CFileChunk(0xB964, 0));
                 // After the marker the name's length follows in widening steps: 0xFF says that
                 // two bytes follow, 0xFFFF that four follow, and these give 0xFFFFFFFF, about 4
                 // GB. The reader must fail on it without needing such a buffer.
                 const uint8_t bytes[] = {1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
                 archive.Write(bytes, sizeof(bytes));
                 archive.EndChunk();
             });
         },
         "Cannot write"},
        {"a collection of -1 entries",
         [&] {
             ref_ptr<CKXInterierPart> other = MakePart();
             // A found coin gives the collection something to record before its bytes are altered.
             other->GetCollection(EInterierItemID::COINS)->MarkFound(0);
             Bytes bytes = SaveOf(*other);
             // The entries' count follows the 0xAB03 header inside the coins' record.
             const uint8_t header[] = {0x03, 0xAB, 0, 0};
             Bytes plain;
             // The saved bytes are turned into plain ones by reading them through an archive with
             // the same flag, since the header could not be searched for in their stored form.
             Ostrel::CMemoryFile image(bytes.data(), static_cast<int>(bytes.size()));
             Ostrel::CArchive reading(image, false, true);
             plain.resize(bytes.size());
             reading.Read(plain.data(), static_cast<int>(plain.size()));
             const auto at = std::search(plain.begin(), plain.end(), std::begin(header), std::end(header));
             EXPECT_NE(at, plain.end());
             const int32_t minusOne = -1;
             // The header's id, version and size take 12 bytes, so the count stands at +12. Only
             // the count changes and the chunk sizes still fit, so it is the count itself that
             // must be refused.
             std::memcpy(&*(at + 12), &minusOne, 4);
             Ostrel::CMemoryFile rewritten;
             Ostrel::CArchive writing(rewritten, true, true);
             writing.Write(plain.data(), static_cast<int>(plain.size()));
             return Bytes(rewritten.GetBuffer(), rewritten.GetBuffer() + rewritten.GetSize());
         },
         "WARNING"},
        {"a cut item chunk",
         [&] {
             return SaveAround([](Ostrel::CArchive& archive) {
                 archive.BeginChunk(Ostrel::CFileChunk(0xB964, 0));
                 const uint8_t marker = 1;
                 archive.Write(&marker, 1);
                 archive.WriteString(Ostrel::CString("CLOCK"));
                 // The header is written as raw numbers because EndChunk would fill in the true
                 // size. It announces 400 bytes and the record ends right behind it.
                 const int32_t header[3] = {0x1144, 0, 400};
                 archive.Write(header, sizeof(header));
                 archive.EndChunk();
             });
         },
         "FileChunk::Check : ERROR"},
        {"an item record longer than its chunk",
         [&] {
             return SaveAround([](Ostrel::CArchive& archive) {
                 archive.BeginChunk(Ostrel::CFileChunk(0xB964, 0));
                 const uint8_t marker = 1;
                 archive.Write(&marker, 1);
                 archive.WriteString(Ostrel::CString("CLOCK"));
                 // The item's chunk holds the record's header and two of its five bytes; the rest
                 // would be the next entry's.
                 const int32_t item[3] = {0x1144, 0, 14};
                 archive.Write(item, sizeof(item));
                 // The item's 14 bytes are this header's 12 and two more, while the header itself
                 // announces 5, so three bytes are lacking inside the item's chunk.
                 const int32_t record[3] = {0x2214, 0, 5};
                 archive.Write(record, sizeof(record));
                 const uint8_t id[2] = {0, 0};
                 archive.Write(id, sizeof(id));
                 // The next entry is whole and asks for LADDER_NEW, which a new room hides. A
                 // reader that simply carried on after the bad entry would leave the room
                 // different from its default.
                 archive.Write(&marker, 1);
                 archive.WriteString(Ostrel::CString("LADDER_NEW"));
                 archive.BeginChunk(Ostrel::CFileChunk(0x1144, 0));
                 archive.BeginChunk(Ostrel::CFileChunk(0x2214, 0));
                 const int32_t ladder = EInterierItemID::LADDER_NEW;
                 archive.Write(&ladder, 4);
                 archive.Write(&marker, 1);
                 archive.EndChunk();
                 archive.EndChunk();
                 const uint8_t end = 0;
                 archive.Write(&end, 1);
                 archive.EndChunk();
             });
         },
         "WARNING"},
        {"an item whose class changed",
         [&] { return SaveAround([&](Ostrel::CArchive& archive) { plainRecord(archive, "COINS"); }); }, "Cannot write"},
        {"no end marker",
         [&] {
             return SaveAround([](Ostrel::CArchive& archive) {
                 // The record is empty, so the reader's request for the first one-byte marker gets
                 // nothing, which is what the expected text reports.
                 archive.BeginChunk(Ostrel::CFileChunk(0xB964, 0));
                 archive.EndChunk();
             });
         },
         "Cannot write 1 bytes, 0 readed"},
        {"a cut save", [&] { return Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(kName + 3)); },
         "FileChunk::Check : ERROR"},
        {"no interior chunk",
         [&] {
             // Built without SaveAround, which always writes the interior chunk. The outer chunk
             // is right and only the id inside it is another one.
             Ostrel::CMemoryFile image;
             Ostrel::CArchive archive(image, true, true);
             archive.BeginChunk(Ostrel::CFileChunk(KXSaveFiles::kOuterChunkId, 0));
             archive.BeginChunk(Ostrel::CFileChunk(0x6677, 0));
             archive.EndChunk();
             archive.EndChunk();
             return Bytes(image.GetBuffer(), image.GetBuffer() + image.GetSize());
         },
         "Wrong Chunk ID"},
    };
    for (const SCase& row : cases) {
        SCOPED_TRACE(row.what);
        // Play runs again for each row, because the previous row has just reset the room. Without
        // it, a read that failed and changed nothing would pass as a reset.
        Play(*part);
        // The save is built before the log capture starts, so messages from building it do not
        // count towards the single expected line.
        const Bytes save = row.save();
        OstrelTest::CLogCapture log;
        Read(*part, save);
        EXPECT_EQ(Shown(*part), defaults);
        // The list of shown items says nothing about the coins, so their found count is checked on
        // its own.
        EXPECT_EQ(part->GetCollection(EInterierItemID::COINS)->GetFoundCount(), 0);
        const std::string text = log.Text();
        EXPECT_NE(text.find(row.warning), std::string::npos) << text;
        // One line break means one log line: a failure may not be reported once where it occurs
        // and again by its callers.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_EQ(text.find("WARNING: "), text.find("WARNING")) << text;
    }
    // The good save still reads.
    const ref_ptr<CKXInterierPart> fresh = MakePart();
    Read(*fresh, good);
    EXPECT_FALSE(fresh->IsItemVisible(EInterierItemID::BASE));
    EXPECT_EQ(fresh->GetCollection(EInterierItemID::COINS)->GetFoundCount(), 2);
    // Without a player there is no save to open: nothing changes.
    EXPECT_FALSE(fresh->LoadFromSaveFile());
    EXPECT_FALSE(fresh->IsItemVisible(EInterierItemID::BASE));
}

TEST_F(InterierPartTest, OverTheMainMenuNoGoodIsOnSaleAndTheCloseButtonAlwaysCloses)
{
    MakeDesktop();
    desktop->Show();
    // A button is made for every good of the range even without a level, and its control id equals
    // its shop item index. Only the visible style depends on whether the good is on sale.
    for (int32_t good = CKXInterierPart::FIRST_GOOD; good <= CKXInterierPart::LAST_GOOD; ++good) {
        CBaseControl* button = desktop->FindChildByID(good);
        ASSERT_NE(button, nullptr) << good;
        EXPECT_FALSE(button->HasStyle(StyleVisible)) << good;
        EXPECT_EQ(dynamic_cast<KXMenu::CTerraShopBuyButton*>(button)->GetShopItemIndex(), good);
    }
    // The clock's button stands at the clock's place of "InterShop".
    const auto* place = part->GetLayout()->FindObject("InterShop", "SHOPINT_CLOCK");
    const CRect& clock = desktop->FindChildByID(EShopItems::SHOPINT_CLOCK)->GetWindowRect();
    // The place is rounded to the nearest pixel with halves going up: 10.5 gives 11, and -0.5
    // gives 0, where std::lround would give -1.
    EXPECT_EQ(clock.left, static_cast<int32_t>(std::floor(place->GetTopLeft().x + 0.5f)));
    EXPECT_EQ(clock.top, static_cast<int32_t>(std::floor(place->GetTopLeft().y + 0.5f)));
    EXPECT_FALSE(desktop->FindChildByID(CInterDesktop::POPUP_ID)->HasStyle(StyleVisible));
    part->UpdatePreview();
    for (const ref_ptr<CInterierItem>& item : part->GetItems()) {
        // With no good to preview, each item's target is its own state, fully drawn or gone.
        EXPECT_EQ(item->GetTargetAlpha(), item->IsVisible() ? 1.0f : 0.0f);
    }
    // Here no level exists that could deny the closing, so the command must hide the desktop by
    // itself.
    desktop->OnCommand(401, nullptr);
    EXPECT_FALSE(desktop->HasStyle(StyleVisible));
}

TEST_F(InterierPartTest, TheStretchedPanelCoversTheWholeWindowAroundTheCanvas)
{
    MakeDesktop();
    // Each rectangle is as large as the window and centred across the canvas: for 1360 the left is
    // (1024 - 1360) / 2 = -168 and the right 1024 + 168 = 1192. The sizes are applied one after
    // another to the same desktop, so a result may not depend on the one before.
    const struct {
        int32_t width, height;
        CRect expected;
    } rows[] = {{1360, 768, {-168, -1, 1192, 767}}, {1024, 765, {0, 0, 1024, 765}}, {1366, 800, {-171, -17, 1195, 783}}};
    for (const auto& row : rows) {
        desktop->OnResize(row.width, row.height);
        const CRect& rect = desktop->FindChildByID(400)->FindChildByID(402)->GetWindowRect();
        EXPECT_EQ(rect, row.expected) << row.width << " x " << row.height;
    }
}

TEST_F(InterierPartTest, TheCountersShowTheirProgressOnlyOnceTheirDisplayIsThere)
{
    MakeDesktop();
    desktop->Show();
    ref_ptr<Ostrel::Controls::CToolTipWnd> window(new Ostrel::Controls::CToolTipWnd());
    window->Create(&manager, Root(), 0, 0, 100, 30, Ostrel::CString(), 0, 2999);
    manager.SetToolTipWnd(window.get());
    CBaseControl* counters = desktop->FindChildByID(CInterDesktop::CLOSE_DIALOG_ID);
    // What each counter's tip shows, or "" when it shows none.
    const auto tip = [&](int32_t id) {
        // The tip is hidden and emptied before each query, so a text left from the previous
        // counter cannot be taken for an answer. OnShowToolTip returns true even when a counter
        // shows nothing, hence the look at the window's owner.
        window->HideTip();
        window->SetText(Ostrel::CString());
        EXPECT_TRUE(desktop->OnShowToolTip(Ostrel::CString("own"), counters->FindChildByID(id)));
        return window->GetOwner() != nullptr ? std::string(window->GetText().View()) : std::string();
    };
    auto* glass = dynamic_cast<KXInterier::CInterVitrazh*>(part->GetItem(EInterierItemID::VITRAZH));
    ASSERT_NE(glass, nullptr);
    KXInterier::CBaseCollection* coins = part->GetCollection(EInterierItemID::COINS);
    // One coin is found before the displays are there, so the empty tips below come from the
    // missing displays and not from missing progress.
    coins->MarkFound(2);
    part->SetItemVisible(EInterierItemID::OLD_BOOKS, true);
    part->SetItemVisible(EInterierItemID::BF_PANNEL, false);
    part->SetItemVisible(EInterierItemID::MARK_BOOK, false);
    for (const int32_t id : {1000, 1001, 1002, 1003}) {
        EXPECT_EQ(tip(id), "") << id;
    }
    glass->SetHuntStarted(true);
    glass->SetPieceCount(8);
    part->SetItemVisible(EInterierItemID::OLD_BOOKS, false);
    part->SetItemVisible(EInterierItemID::BF_PANNEL, true);
    part->SetItemVisible(EInterierItemID::MARK_BOOK, true);
    // Six pieces are taken off both numbers: a piece count of 8 reads as 2, and the total is the
    // layer's pieces less the same 6.
    const std::string pieces = "2 / " + std::to_string(glass->GetLayerPieceCount() - 6);
    EXPECT_EQ(tip(1000), pieces);
    EXPECT_EQ(tip(1001), "0 / " + std::to_string(part->GetCollection(EInterierItemID::COLLECTIONS)->GetEntryCount()));
    EXPECT_EQ(tip(1002), "0 / 4");
    EXPECT_EQ(tip(1003), "1 / 4");
    // A piece count beyond the layer counts what is drawn.
    glass->SetPieceCount(1000);
    EXPECT_EQ(tip(1000), std::to_string(glass->GetLayerPieceCount() - 6) + " / " +
                             std::to_string(glass->GetLayerPieceCount() - 6));
    // Any other control shows its own text, above its centre.
    EXPECT_EQ(tip(401), "own");
    EXPECT_FLOAT_EQ(window->GetAnchorX(), 0.5f);
    EXPECT_FLOAT_EQ(window->GetAnchorY(), 1.0f);
    // The manager is made to forget the tip window before it is destroyed, so it keeps no pointer
    // to it during TearDown.
    manager.SetToolTipWnd(nullptr);
    window->Destroy();
}

// The same room over a running level with a shop: the clock and the lamp are on sale.
class InterierOverGameTest : public InterierPartTest {
protected:
    void SetUp() override
    {
        // The room comes first, so that it is the current host by the time the level runs. Money,
        // points and goods are set after StartNewGame, and the desktop is made last, with the
        // goods already in the shop.
        InterierPartTest::SetUp();
        fixture.emplace();
        ASSERT_TRUE(fixture->IsReady());
        level = std::make_unique<CKXLevel>(nullptr, nullptr);
        fixture->LoadLevel(*level);
        level->StartNewGame();
        ASSERT_TRUE(level->IsRunning());
        // With 100 the clock at 35 can be paid and the lamp at 500 cannot, which gives one button
        // of each look.
        level->SetMoney(100);
        level->SetTechpoints(0.0f);
        AddGood(EShopItems::SHOPINT_CLOCK, 35, {EInterierItemID::CLOCK, EInterierItemID::KAMIN_FIRE},
                {EInterierItemID::BASE, EInterierItemID::LADDER_NEW});
        AddGood(EShopItems::SHOPINT_LAMP_NEW, 500, {EInterierItemID::LAMP_GLINT}, {});
        MakeDesktop();
    }
    void TearDown() override
    {
        // The level goes before the fixture that loaded it, and both before the base class takes
        // down the desktop and the room.
        level.reset();
        fixture.reset();
        InterierPartTest::TearDown();
    }

    // Puts a good on sale and hands it over to the shop. The first list names the items its
    // purchase shows, the second those it hides.
    void AddGood(int32_t id, int32_t price, std::vector<int32_t> on, std::vector<int32_t> off)
    {
        auto item = std::make_unique<CShopBaseItem>();
        item->price = price;
        item->enabled = true;
        item->interOn = std::move(on);
        item->interOff = std::move(off);
        level->GetShop()->SetItem(id, std::move(item));
    }

    std::optional<OstrelFuzz::CSaveFixture> fixture;
    std::unique_ptr<CKXLevel> level;
};

TEST_F(InterierOverGameTest, TheGoodsOnSaleShowWithTheirAffordableLookAndEveryOpeningRaisesTheOpenEventOnce)
{
    desktop->Show();
    const auto* clock = dynamic_cast<KXMenu::CTerraShopBuyButton*>(desktop->FindChildByID(EShopItems::SHOPINT_CLOCK));
    const auto* lamp = dynamic_cast<KXMenu::CTerraShopBuyButton*>(desktop->FindChildByID(EShopItems::SHOPINT_LAMP_NEW));
    EXPECT_TRUE(clock->HasStyle(StyleVisible));
    EXPECT_TRUE(clock->IsAffordable());
    EXPECT_TRUE(lamp->HasStyle(StyleVisible));
    EXPECT_FALSE(lamp->IsAffordable());
    EXPECT_FALSE(desktop->FindChildByID(EShopItems::SHOPINT_FURNITURE)->HasStyle(StyleVisible));
    EXPECT_EQ(level->GetEventFlag(CInterDesktop::EVENT_OPEN), 1);

    // The game's state 27 clears the flag before each opening; the first frame raises it again, once.
    level->ProcessEvents();
    // The events of the first opening were processed just above, and the call after this line
    // takes in anything that clearing the flag queued. What is pending after OnPreDraw is
    // therefore raised by that frame.
    level->SetEventFlag(CInterDesktop::EVENT_OPEN, 0);
    level->ProcessEvents();
    desktop->OnPreDraw();
    EXPECT_TRUE(level->IsEventPending(CInterDesktop::EVENT_OPEN));
    level->ProcessEvents();
    // The desktop is still shown, but the opening has been reported, so a second frame must stay
    // quiet.
    desktop->OnPreDraw();
    EXPECT_FALSE(level->IsEventPending(CInterDesktop::EVENT_OPEN));
}

TEST_F(InterierOverGameTest, TheCloseButtonRaisesTheCloseEventUnlessTheLevelDeniesIt)
{
    desktop->Show();
    level->SetEventFlag(CInterDesktop::EVENT_DENY_CLOSE, 1);
    desktop->OnCommand(401, nullptr);
    EXPECT_TRUE(desktop->HasStyle(StyleVisible));
    // A denied click leaves the close flag at 0 as well, so the 1 at the end can come only from
    // the second click.
    EXPECT_EQ(level->GetEventFlag(CInterDesktop::EVENT_CLOSE), 0);
    level->SetEventFlag(CInterDesktop::EVENT_DENY_CLOSE, 0);
    desktop->OnCommand(401, nullptr);
    EXPECT_FALSE(desktop->HasStyle(StyleVisible));
    EXPECT_EQ(level->GetEventFlag(CInterDesktop::EVENT_CLOSE), 1);
}

TEST_F(InterierOverGameTest, ThePopupsGoodIsPreviewedAndBuyingItSwitchesItsItems)
{
    // The previews depend on these starting states: the clock's good hides BASE, which is shown,
    // and LADDER_NEW, which is already hidden, and the two give different targets.
    ASSERT_TRUE(part->IsItemVisible(EInterierItemID::BASE));
    ASSERT_FALSE(part->IsItemVisible(EInterierItemID::CLOCK));
    ASSERT_FALSE(part->IsItemVisible(EInterierItemID::LADDER_NEW));
    ASSERT_FALSE(part->IsItemVisible(EInterierItemID::KAMIN_FIRE));
    // UpdatePreview learns of the popup through the attached desktop, so it is attached before the
    // popup gets its good and becomes visible.
    part->AttachDesktop(desktop.get());
    desktop->Show();
    KXMenu::CTerraShopPopupDlg* popup = desktop->GetPopup();
    popup->SetItemId(EShopItems::SHOPINT_CLOCK);
    popup->ModifyStyle(StyleVisible, StyleVisible);
    part->UpdatePreview();
    // CLOCK and KAMIN_FIRE are what the good shows, BASE and LADDER_NEW what it hides. LADDER_OLD
    // is in neither list and keeps its own target of 1.
    const struct {
        int32_t item;
        float target;
        float fade;
    } previews[] = {
        {EInterierItemID::CLOCK, 0.8f, 1.5f},
        {EInterierItemID::KAMIN_FIRE, 0.8f, 1.5f},
        {EInterierItemID::BASE, 0.0f, 0.5f},
        // Already hidden: what the purchase switches off shows half, not gone.
        {EInterierItemID::LADDER_NEW, 0.8f, 0.5f},
        {EInterierItemID::LADDER_OLD, 1.0f, 0.5f},
    };
    for (const auto& row : previews) {
        EXPECT_FLOAT_EQ(Item(row.item).GetTargetAlpha(), row.target) << row.item;
        EXPECT_FLOAT_EQ(Item(row.item).GetFadeTime(), row.fade) << row.item;
    }
    // The popup closes: back to the items' own targets at the fade time last set.
    popup->ModifyStyle(StyleVisible, 0u);
    part->UpdatePreview();
    EXPECT_FLOAT_EQ(Item(EInterierItemID::CLOCK).GetTargetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(Item(EInterierItemID::CLOCK).GetFadeTime(), 1.5f);
    EXPECT_FLOAT_EQ(Item(EInterierItemID::BASE).GetTargetAlpha(), 1.0f);
    // The desktop is detached so that no preview takes part in the purchase below.
    part->AttachDesktop(nullptr);

    // Buying: the clock and the fire come in blinking, the base and the new ladder go out inverted.
    EXPECT_TRUE(level->BuyShopItem(EShopItems::SHOPINT_CLOCK));
    // 100 less the clock's price of 35.
    EXPECT_EQ(level->GetMoney(), 65);
    // The level was never handed this room: the purchase reaches it as the current host, and the
    // good's lists decide which items are switched.
    for (const int32_t on : {EInterierItemID::CLOCK, EInterierItemID::KAMIN_FIRE}) {
        EXPECT_TRUE(part->IsItemVisible(on));
        ASSERT_NE(Item(on).GetFlicker(), nullptr);
        EXPECT_FALSE(Item(on).GetFlicker()->IsInverted());
    }
    // LADDER_NEW was hidden before the purchase and still gets its inverted flicker, so the switch
    // does not depend on the item's earlier state.
    for (const int32_t off : {EInterierItemID::BASE, EInterierItemID::LADDER_NEW}) {
        EXPECT_FALSE(part->IsItemVisible(off));
        ASSERT_NE(Item(off).GetFlicker(), nullptr);
        EXPECT_TRUE(Item(off).GetFlicker()->IsInverted());
    }
}

} // namespace
