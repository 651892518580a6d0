// The emitter library of a place document: its chunk, the table rebuilt before saving, one emitter
// per stored reference, the merged file list and the checks on what the file says.
#include "PlaceTestSupport.h"

#include <map>

#include "engine/sdk/place/GlintLibrary.h"

using namespace PlaceTest;

namespace {

// Makes a document particle file for every name it is asked for, and counts them.
class CCountingLibrary : public PlaceSDK::CGlintLibrary {
public:
    PlaceSDK::CGlintFile* CreateGlintFile(const char* name) override
    {
        ++made[name];
        return refuse == name ? nullptr : new PlaceSDK::CGlintFile(name);
    }

    std::map<std::string, int> made;
    std::string refuse;
};

struct SGlintDocument {
    SGlintDocument() { library.SetDocument(&doc); }
    // The library clears itself through its document, which goes first.
    ~SGlintDocument() { library.SetDocument(nullptr); }

    PlaceSDK::CPlaceFileFactory factory;
    SprSDK::CSprSpriteLib sprites;
    CCountingLibrary library;
    PlaceSDK::CPlaceDoc doc{&factory, &sprites, &library};
};

std::unique_ptr<SGlintDocument> LoadGlint(const CBytes& bytes)
{
    auto document = std::make_unique<SGlintDocument>();
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive archive(file, false);
    document->doc.Serialize(archive);
    document->doc.FinishLoading();
    return document;
}

std::string LoadGlintError(const CBytes& bytes)
{
    try {
        LoadGlint(bytes);
    } catch (const Ostrel::CException& exception) {
        return exception.GetMessage().c_str();
    }
    return "(none)";
}

PlaceTool::SObject Particles(const char* name, uint32_t savedId, int32_t emitterId)
{
    PlaceTool::SObject object;
    object.kind = 6;
    object.name = name;
    object.savedId = savedId;
    object.emitterId = emitterId;
    return object;
}

// Two particle objects that store emitter 9, one that stores emitter 4 and one without; the file
// list names "a.pfx" twice.
PlaceTool::SLayout MakeGlintLayout()
{
    PlaceTool::SLayout layout;
    layout.emitters = {{4, "b.pfx", "smoke"}, {9, "a.pfx", "spark"}};
    layout.particleFiles = {"a.pfx", "b.pfx", "a.pfx"};
    PlaceTool::SLayer layer;
    layer.savedId = 1;
    layer.name = "Effects";
    PlaceTool::SObject first = Particles("First", 2, 9);
    first.opacity = 0.25f;
    PlaceTool::SObject second = Particles("Second", 3, 9);
    second.emitting = 0;
    second.tint = 0xFF112233u;
    layer.objects = {first, second, Particles("Third", 4, 4), Particles("None", 5, 0)};
    layout.layers = {layer};
    return layout;
}

PlaceSDK::CGlintEmitter* EmitterOf(const SGlintDocument& document, size_t index)
{
    return static_cast<PlaceSDK::CPlaceGlintObject*>(document.doc.GetLayers()[0]->GetObjects()[index])->GetEmitter();
}

} // namespace

TEST(GlintLibrary, EveryStoredReferenceGetsItsOwnEmitterFromOneFilePerName)
{
    const std::unique_ptr<SGlintDocument> document = LoadGlint(PlaceTool::WritePlaceLayout(MakeGlintLayout()));
    const CCountingLibrary& library = document->library;
    EXPECT_EQ(library.made, (std::map<std::string, int>{{"a.pfx", 1}, {"b.pfx", 1}}));
    ASSERT_EQ(library.GetFiles().size(), 2u);
    PlaceSDK::CGlintEmitter* first = EmitterOf(*document, 0);
    PlaceSDK::CGlintEmitter* second = EmitterOf(*document, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->m_file, library.FindFile("a.pfx"));
    EXPECT_EQ(second->m_file, first->m_file);
    EXPECT_STREQ(first->m_emitterName.c_str(), "spark");
    EXPECT_EQ(first->m_opacity, 0.25f);
    EXPECT_TRUE(first->m_emitting);
    EXPECT_FALSE(second->m_emitting);
    EXPECT_EQ(second->m_tintColor, 0xFF112233u);
    EXPECT_STREQ(EmitterOf(*document, 2)->m_emitterName.c_str(), "smoke");
    EXPECT_EQ(EmitterOf(*document, 3), nullptr);
    // Names compare byte for byte.
    EXPECT_EQ(library.FindFile("A.pfx"), nullptr);
}

TEST(GlintLibrary, SavingRenumbersTheEmittersAndTheFileReadsBackTheSame)
{
    const std::unique_ptr<SGlintDocument> document = LoadGlint(PlaceTool::WritePlaceLayout(MakeGlintLayout()));
    const CBytes saved = Save(document->doc);
    // Three emitters, numbered from 1 in walk order.
    std::vector<int32_t> ids;
    for (const auto& [id, entry] : document->library.GetEmitterTable()) {
        ids.push_back(id);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3}));

    const std::unique_ptr<SGlintDocument> again = LoadGlint(saved);
    ASSERT_EQ(again->library.GetFiles().size(), 2u);
    for (size_t index = 0; index < 3; ++index) {
        const PlaceSDK::CGlintEmitter* before = EmitterOf(*document, index);
        const PlaceSDK::CGlintEmitter* after = EmitterOf(*again, index);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->m_emitterName, before->m_emitterName);
        EXPECT_EQ(after->m_file->m_name, before->m_file->m_name);
        EXPECT_EQ(after->m_opacity, before->m_opacity);
        EXPECT_EQ(after->m_emitting, before->m_emitting);
        EXPECT_EQ(after->m_tintColor, before->m_tintColor);
    }
    EXPECT_EQ(Save(again->doc), saved);
}

TEST(GlintLibrary, AnEmptyLibraryIsThirtySixBytes)
{
    SGlintDocument document;
    Ostrel::CMemoryFile file;
    Ostrel::CArchive archive(file, true);
    document.library.Serialize(archive);
    EXPECT_EQ(file.GetSize(), 36);
}

TEST(GlintLibrary, FilesTheListDoesNotNameAreDeletedAndTheirEmittersWithThem)
{
    SGlintDocument document;
    document.library.AddFile(std::make_unique<PlaceSDK::CGlintFile>("old.pfx"));
    document.library.AddFile(std::make_unique<PlaceSDK::CGlintFile>("a.pfx"));
    PlaceSDK::CGlintFile* kept = document.library.FindFile("a.pfx");
    const CBytes bytes = PlaceTool::WritePlaceLayout(MakeGlintLayout());
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive archive(file, false);
    document.doc.Serialize(archive);
    EXPECT_EQ(document.library.FindFile("old.pfx"), nullptr);
    EXPECT_EQ(document.library.FindFile("a.pfx"), kept);
    EXPECT_EQ(document.library.made, (std::map<std::string, int>{{"b.pfx", 1}}));

    // Clearing takes the emitters of each file from the objects that show them.
    document.library.Clear();
    EXPECT_TRUE(document.library.GetFiles().empty());
    EXPECT_EQ(EmitterOf(document, 0), nullptr);
    EXPECT_EQ(EmitterOf(document, 2), nullptr);
}

TEST(GlintLibrary, DamagedLibrariesAndReferencesFailWithTheirMessages)
{
    const CBytes good = PlaceTool::WritePlaceLayout(MakeGlintLayout());
    const size_t chunk = FindHeader(good, 0x0AB2, 0x101);
    ASSERT_LT(chunk, good.size());

    struct SCase {
        const char* what;
        PlaceTool::SLayout layout;
        std::string message;
    };
    std::vector<SCase> cases;
    {
        PlaceTool::SLayout layout = MakeGlintLayout();
        layout.emitters[0].file = "B.pfx";
        cases.push_back({"entry naming an unlisted file", layout, "Unknown glint filename 'B.pfx'"});
    }
    {
        PlaceTool::SLayout layout = MakeGlintLayout();
        layout.layers[0].objects[2].emitterId = 77;
        cases.push_back({"reference to an id not in the table", layout, "Can't find emitter by ID '77'"});
    }
    for (const SCase& test : cases) {
        EXPECT_EQ(LoadGlintError(PlaceTool::WritePlaceLayout(test.layout)), test.message) << test.what;
    }

    // A file the library cannot make leaves its entries without a file.
    {
        auto document = std::make_unique<SGlintDocument>();
        document->library.refuse = "b.pfx";
        Ostrel::CMemoryFile file(good.data(), static_cast<int>(good.size()));
        Ostrel::CArchive archive(file, false);
        try {
            document->doc.Serialize(archive);
            ADD_FAILURE() << "a refused file is unknown";
        } catch (const Ostrel::CException& exception) {
            EXPECT_STREQ(exception.GetMessage().c_str(), "Unknown glint filename 'b.pfx'");
        }
    }

    // Counts and the reserved chunk's size come from the file.
    const size_t entryCount = chunk + 12 + 4;
    const size_t reserved = FindHeader(good, 0x1A09, 0x101, chunk);
    const size_t fileCount = reserved + 12;
    const struct {
        const char* what;
        size_t offset;
        int32_t value;
    } damaged[] = {
        {"negative entry count", entryCount, -1},
        {"entry count past the chunk", entryCount, 0x10000000},
        {"reserved chunk past the library", reserved + 8, 0x7FFFFF00},
        {"negative reserved chunk size", reserved + 8, -20},
        {"file count past the chunk", fileCount, 1000},
    };
    for (const auto& test : damaged) {
        CBytes bytes = good;
        PutInt(bytes, test.offset, test.value);
        EXPECT_NE(LoadGlintError(bytes), "(none)") << test.what;
    }
    CBytes wrongId = good;
    PutInt(wrongId, chunk, 0x0AB3);
    auto document = std::make_unique<SGlintDocument>();
    Ostrel::CMemoryFile file(wrongId.data(), static_cast<int>(wrongId.size()));
    Ostrel::CArchive archive(file, false);
    EXPECT_THROW(document->doc.Serialize(archive), PlaceSDK::CPlaceException);
}
