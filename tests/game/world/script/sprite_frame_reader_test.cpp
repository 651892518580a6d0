// The script's sprite reader on a sprite file of the demo data set, loaded by a resource set over a
// recording back end: the sprite at its frame, and the texts of every way the name can be wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/foundation/File.h"
#include "engine/foundation/XmlFile.h"
#include "engine/foundation/XmlNode.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/SprFileRecords.h"
#include "engine/sprite/Sprite.h"
#include "game/world/level/KXData.h"
#include "game/world/script/CommandTable.h"
#include "tests/game/world/level/RecordingDataApplication.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/FileSystemRoot.h"

namespace {

namespace fs = std::filesystem;
using OstrelTest::Thrown;

using CFakeApplication = WorldTest::CRecordingDataApplication;

// Declares a single sprite file, the one that the good names in the test refer to.
class CLoadingSet final : public KXData::CKXData {
public:
    explicit CLoadingSet(KXData::IDataApplication* application) : CKXData(application) {}
    void DeclareResources() override { AddSprFile("spr/loading.spr"); }
};

class SpriteFrameReaderTest : public ::testing::Test {
protected:
    // The set keeps to the application it is given, so app must be there before it and outlive it;
    // the order of the members below sees to that.
    void SetUp() override
    {
        app.graphics.SetRecording(false);
        set = Ostrel::ref_ptr<CLoadingSet>(new CLoadingSet(&app));
        set->Load();
    }
    // Goes from the user to what is used: the sprite first, then the set, then the data cache, so
    // that no sprite is left when its data is let go.
    void TearDown() override
    {
        sprite.reset();
        set = nullptr;
        KXData::ClearDataCache();
    }

    // Reads attribute "s" of `<e s="..."/>`; the sprite, if any, is kept in `sprite`.
    std::string Read(const char* value)
    {
        // The value goes into the XML as it is, so it must not hold a double quote, an ampersand
        // or a less-than sign.
        const std::string text = std::string("<e s=\"") + value + "\"/>";
        Ostrel::CXMLFile document;
        Ostrel::CMemoryFile file(text.data(), static_cast<int>(text.size()));
        document.Parse(file);
        // Without this a failed read would leave the sprite of the read before, and the null
        // checks would mean nothing.
        sprite.reset();
        // Gives "(none)" when nothing was thrown; the unique_ptr takes over the sprite that the
        // reader returns.
        return Thrown([&] { sprite.reset(KXXMLScript::ReadSpriteFrameAttribute(*document.GetRoot(), "s", *set)); });
    }

    // Members are destroyed from the last to the first, so the file root outlasts the application,
    // the set and the sprite.
    OstrelTest::CFileSystemRoot root{fs::path(OSTREL_DEMO_DIR) / "data"};
    CFakeApplication app;
    Ostrel::ref_ptr<CLoadingSet> set;
    std::unique_ptr<Ostrel::Graphics::CSprite> sprite;
};

TEST_F(SpriteFrameReaderTest, ReadsTheSpriteAtItsFrameAndNamesEveryFault)
{
    // The count comes from the data, so the limits follow the file: with three frames, ':2' is the
    // last good name and ':3' the first bad one.
    const int frames = set->GetSprFile("spr/loading.spr")->FindSpriteRecord("loading_back")->GetFrameCount();
    ASSERT_GE(frames, 1);
    EXPECT_EQ(Read("spr/loading.spr:loading_back"), "(none)");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetFrameIndex(), 0);
    const std::string last = "spr/loading.spr:loading_back:" + std::to_string(frames - 1);
    EXPECT_EQ(Read(last.c_str()), "(none)");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetFrameIndex(), frames - 1);
    // An empty value is no fault: nothing is thrown and there is no sprite.
    EXPECT_EQ(Read(""), "(none)");
    EXPECT_EQ(sprite, nullptr);

    const std::string pastEnd = "spr/loading.spr:loading_back:" + std::to_string(frames);
    const struct {
        std::string value;
        std::string thrown;
    } cases[] = {
        {"loading_back", "ScriptError:1 - Sprite Name not Valid"},
        {"spr/loading.spr:loading_back:x", "ScriptError:1 - Sprite's frame parsed - Error"},
        {"spr/loading.spr:loading_back:", "ScriptError:1 - Sprite's frame parsed - Error"},
        {"spr/loading.spr:loading_back:-1", "ScriptError:1 - Sprite's frame parsed - Error"},
        {pastEnd, "ScriptError:1 - Sprite's frame='" + std::to_string(frames) + "' Not Found"},
        {"spr/loading.spr:loading_back:99999999999999", "ScriptError:1 - Sprite's frame='2147483647' Not Found"},
        {"spr/loading.spr:no_such", "ScriptError:1 - Can't find anim sprite 'no_such'"},
        {"spr/none.spr:loading_back", "ScriptError:1 - Couln't find spr file 'spr/none.spr'"},
    };
    // A negative frame fails as unreadable, while one too large for an int is held at 2147483647
    // and fails as not found.
    for (const auto& c : cases) {
        EXPECT_EQ(Read(c.value.c_str()), c.thrown) << c.value;
        EXPECT_EQ(sprite, nullptr) << c.value;
    }
}

} // namespace
