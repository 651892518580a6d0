// The engine's sprite files: loading once by name, textures, delayed loading and device resets.
#include "SprTestSupport.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/Log.h"
#include "engine/graphics/DeviceObject.h"
#include "engine/graphics/RecordingDeviceObjects.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/SprFileDelayedLoader.h"
#include "engine/sprite/SprFileManager.h"
#include "engine/sprite/Sprite.h"

using namespace SprTest;
using namespace Ostrel::Graphics;
using Ostrel::IDelayedLoader;
using Ostrel::ref_ptr;
using SprFile::CBitmapEntry;

namespace {

std::string ExceptionText(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Ostrel::CException& exception) {
        return exception.GetMessage().c_str();
    }
    return std::string();
}

const STextureDescription& DescriptionOf(const CBitmapEntry& entry)
{
    return entry.GetTexture()->GetHardwareTexture()->GetDescription();
}

void RunLoader(IDelayedLoader& loader)
{
    for (int i = 0; i < loader.GetCount(); ++i) {
        loader.LoadItem(i);
    }
}

class CProgressRecorder : public IGraphicsApplication {
public:
    void DrawProgress(int total, int done) override { calls.emplace_back(total, done); }
    std::vector<std::pair<int, int>> calls;
};

class SprFileTest : public CSprFolderTest {
protected:
    void SetUp() override
    {
        CSprFolderTest::SetUp();
        WriteDocument("Sprites/Hero.spr", SprTool::MakeCurrentSample());
        m_local = new CSprFileLocalManager(*m_graphics);
    }

    void TearDown() override
    {
        m_local.reset();
        CSprFolderTest::TearDown();
    }

    ref_ptr<CSprFileManager> Manager() { return GetSprFileManager(*m_graphics); }

    ref_ptr<CSprFileLocalManager> m_local;
};

} // namespace

TEST_F(SprFileTest, OneFilePerNormalisedNameWithUseCounts)
{
    const ref_ptr<SprFile::CSprFile> first = m_local->LoadSprFileNow("Sprites/Hero.spr");
    const ref_ptr<SprFile::CSprFile> second = m_local->LoadSprFileNow("SPRITES\\HERO.SPR");
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first->GetName().c_str(), "sprites/hero.spr");
    EXPECT_STREQ(first->GetOpenName().c_str(), "Sprites/Hero.spr");
    EXPECT_EQ(Manager()->GetUseCount("sprites/hero.spr"), 2);

    m_local->RemoveSprFile(first.get());
    EXPECT_EQ(m_local->GetSprFile("Sprites/Hero.spr"), first);
    m_local->RemoveSprFile(first.get());
    EXPECT_EQ(ExceptionText([&] { m_local->GetSprFile("Sprites/Hero.spr"); }),
              "Couln't find spr file 'Sprites/Hero.spr'");
    EXPECT_EQ(Manager()->GetCount(), 0);
}

TEST_F(SprFileTest, BuildMakesEntriesRecordsAndSprites)
{
    SprTool::SDocument twice = SprTool::MakeCurrentSample();
    twice.sprites.push_back(twice.sprites[1]);
    twice.sprites.back().name = "walk";
    WriteDocument("twice.spr", twice);
    const ref_ptr<SprFile::CSprFile> file = m_local->LoadSprFileDelayed("twice.spr");

    ASSERT_EQ(file->GetBitmapEntryCount(), 2);
    const CBitmapEntry& entry = file->GetBitmapEntry(1);
    EXPECT_STREQ(entry.GetName().c_str(), "twice.spr.1");
    EXPECT_TRUE(entry.IsBound());
    EXPECT_EQ(entry.GetDocumentBitmap()->GetEntry(), &entry);
    ASSERT_EQ(file->GetSpriteRecordCount(), 3);
    EXPECT_EQ(file->FindSpriteRecord("walk"), &file->GetSpriteRecord(0));
    EXPECT_EQ(file->FindSpriteRecord("WALK"), nullptr);
    EXPECT_EQ(file->GetSpriteRecord(0).GetFrame(0).GetPieceCount(), 2);

    CSprite* shared = file->GetSprite("walk", true);
    EXPECT_EQ(file->GetSprite("walk", false), shared);
    EXPECT_EQ(shared->GetRecord(), &file->GetSpriteRecord(0));
    CSprite* own = file->CreateSprite(file->GetSpriteRecord(1));
    CSprite* kept = file->CreateSprite(file->GetSpriteRecord(1));
    EXPECT_NE(own, kept);
    EXPECT_EQ(file->GetLiveSpriteCount(), 3);
    delete own;
    EXPECT_EQ(file->GetLiveSpriteCount(), 2);
    EXPECT_EQ(file->GetSprite("run", false), nullptr);
    EXPECT_EQ(ExceptionText([&] { file->GetSprite("run", true); }), "Can't find anim sprite 'run'");
    // `kept` and the shared sprite go with the file.
}

TEST_F(SprFileTest, TexturesCarryTheProfilesAndTheOptionsOfTheirSprites)
{
    const ref_ptr<SprFile::CSprFile> file = m_local->LoadSprFileNow("Sprites/Hero.spr");
    const CBitmapEntry& walkOnly = file->GetBitmapEntry(0);
    const CBitmapEntry& shared = file->GetBitmapEntry(1);
    ASSERT_TRUE(walkOnly.HasLiveTexture());
    ASSERT_TRUE(shared.HasLiveTexture());

    EXPECT_STREQ(DescriptionOf(walkOnly).name.c_str(), "sprites/hero.spr.0");
    EXPECT_FALSE(DescriptionOf(walkOnly).mipmap);
    EXPECT_TRUE(DescriptionOf(walkOnly).freeAfterUpload);
    EXPECT_EQ(DescriptionOf(walkOnly).alphaBits, 8);
    EXPECT_EQ(DescriptionOf(walkOnly).colorDither, 0);
    // "idle" asks for option A and does not let the pixels go.
    EXPECT_TRUE(DescriptionOf(shared).mipmap);
    EXPECT_FALSE(DescriptionOf(shared).freeAfterUpload);
    EXPECT_EQ(DescriptionOf(shared).alphaBits, 4);
    EXPECT_EQ(DescriptionOf(shared).colorDither, 1);

    const SprFile::CFramePiece& whole = file->GetSpriteRecord(0).GetFrame(0).GetPiece(1);
    EXPECT_EQ(whole.textureWidth, 4);
    EXPECT_FLOAT_EQ(whole.inverseWidth, 0.25f);
    EXPECT_FLOAT_EQ(whole.rightU, 1.0f);
    EXPECT_FLOAT_EQ(whole.bottomV, 1.0f);
    const SprFile::CFramePiece& inner = file->GetSpriteRecord(0).GetFrame(1).GetPiece(0);
    EXPECT_FLOAT_EQ(inner.leftU, 0.25f);
    EXPECT_FLOAT_EQ(inner.rightU, 0.75f);

    file->ReleaseTextures();
    EXPECT_FALSE(walkOnly.HasLiveTexture());
    EXPECT_TRUE(walkOnly.WantsTexture());
    EXPECT_EQ(m_graphics->GetTextureManager()->GetEntryCount(), 0);
    EXPECT_TRUE(m_local->CreateTextures());
    EXPECT_TRUE(walkOnly.HasLiveTexture());
}

TEST_F(SprFileTest, DelayedLoadingBringsEveryEntryToTheStateItWants)
{
    const ref_ptr<SprFile::CSprFile> file = m_local->LoadSprFileDelayed("Sprites/Hero.spr");
    EXPECT_FALSE(file->GetBitmapEntry(0).HasPixels());
    EXPECT_FALSE(file->GetBitmapEntry(0).HasLiveTexture());
    // A second load that wants textures does not make them: the file is loaded already.
    EXPECT_EQ(m_local->LoadSprFileNow("Sprites/Hero.spr"), file);
    EXPECT_FALSE(file->GetBitmapEntry(1).HasLiveTexture());

    ref_ptr<IDelayedLoader> loader = Manager()->CreateDelayedLoader();
    loader->Prepare();
    ASSERT_EQ(loader->GetCount(), 4);
    RunLoader(*loader);
    loader->Finish();
    EXPECT_EQ(loader->GetCount(), 0);
    EXPECT_TRUE(file->GetBitmapEntry(0).HasLiveTexture());
    EXPECT_TRUE(file->GetBitmapEntry(1).HasPixels());

    CBitmapEntry& unwanted = file->GetBitmapEntry(0);
    unwanted.SetWantsTexture(false);
    loader = Manager()->CreateDelayedLoader();
    loader->Prepare();
    EXPECT_EQ(loader->GetCount(), 2);
    RunLoader(*loader);
    loader->Finish();
    EXPECT_FALSE(unwanted.HasPixels());
    EXPECT_FALSE(unwanted.HasLiveTexture());
    EXPECT_TRUE(unwanted.CreateTexture());
    EXPECT_FALSE(unwanted.HasLiveTexture());
    EXPECT_TRUE(file->GetBitmapEntry(1).HasLiveTexture());
}

TEST_F(SprFileTest, FailedDelayedItemClosesTheLoadersFile)
{
    SprTool::SDocument broken = SprTool::MakeCurrentSample();
    broken.bitmaps[1].image = {'n', 'o', ' ', 'i', 'm', 'a', 'g', 'e'};
    WriteDocument("broken.spr", broken);
    m_local->LoadSprFileDelayed("broken.spr");
    const ref_ptr<IDelayedLoader> loader = Manager()->CreateDelayedLoader();
    loader->Prepare();
    ASSERT_EQ(loader->GetCount(), 4);
    loader->LoadItem(0);
    auto* spriteLoader = static_cast<CSprFileDelayedLoader*>(loader.get());
    EXPECT_TRUE(spriteLoader->HasOpenFile());
    loader->LoadItem(1);
    EXPECT_EQ(ExceptionText([&] { loader->LoadItem(2); }), "ERROR: Unable to load bitmap: \"broken.spr.1\"");
    EXPECT_FALSE(spriteLoader->HasOpenFile());
}

TEST_F(SprFileTest, FilesThatCannotBeLoadedLeaveNothingRegistered)
{
    EXPECT_EQ(ExceptionText([&] { m_local->LoadSprFileNow("missing.spr"); }), "Unable to open .spr file 'missing.spr'");

    SprTool::SDocument badImage = SprTool::MakeCurrentSample();
    badImage.bitmaps[1].image = {1, 2, 3};
    WriteDocument("bad_image.spr", badImage);
    EXPECT_EQ(ExceptionText([&] { m_local->LoadSprFileNow("bad_image.spr"); }),
              "ERROR: Unable to load bitmap: \"bad_image.spr.1\"");

    SprTool::SDocument badAlpha = SprTool::MakeCurrentSample();
    badAlpha.bitmaps[1].alpha = {1, 2, 3};
    WriteDocument("bad_alpha.spr", badAlpha);
    EXPECT_EQ(ExceptionText([&] { m_local->LoadSprFileNow("bad_alpha.spr"); }), "Unable to load bitmap Alpha");

    const CBytes whole = SprTool::WriteSprFile(SprTool::MakeCurrentSample());
    for (size_t length = 0; length < whole.size(); length += 7) {
        WriteFile("cut.spr", CBytes(whole.begin(), whole.begin() + static_cast<long>(length)));
        EXPECT_NE(ExceptionText([&] { m_local->LoadSprFileNow("cut.spr"); }), "") << length;
    }
    EXPECT_EQ(Manager()->GetCount(), 0);
    EXPECT_TRUE(m_local->GetUses().empty());
    EXPECT_EQ(m_graphics->GetTextureManager()->GetEntryCount(), 0);
}

TEST_F(SprFileTest, DanglingReferencesAreMendedForTheTextures)
{
    SprTool::SDocument sample = SprTool::MakeCurrentSample();
    sample.bitmaps[1].profileId = 4242;
    sample.sprites[0].frames[1].pieces[0].right = 100000;
    sample.sprites[0].frames[1].pieces[0].left = -3;
    WriteDocument("dangling.spr", sample);
    const ref_ptr<SprFile::CSprFile> file = m_local->LoadSprFileNow("dangling.spr");
    // The bitmap's own profile copy carries its texture format.
    EXPECT_EQ(DescriptionOf(file->GetBitmapEntry(1)).alphaBits, 4);
    const SprFile::CFramePiece& clamped = file->GetSpriteRecord(0).GetFrame(1).GetPiece(0);
    EXPECT_FLOAT_EQ(clamped.leftU, 0.0f);
    EXPECT_FLOAT_EQ(clamped.rightU, 1.0f);
}

TEST_F(SprFileTest, LocalManagersCountEveryUse)
{
    EXPECT_TRUE(m_local->CreateTextures());
    const ref_ptr<SprFile::CSprFile> file = m_local->LoadSprFileDelayed("Sprites/Hero.spr");
    m_local->LoadSprFileDelayed("sprites/hero.spr");
    EXPECT_EQ(m_local->GetUses().size(), 2u);
    EXPECT_EQ(m_local->GetObjects().size(), 1u);
    EXPECT_TRUE(m_local->CreateTextures());
    EXPECT_TRUE(file->GetBitmapEntry(0).HasLiveTexture());
    m_local->RemoveSprFile(file.get());
    EXPECT_EQ(Manager()->GetUseCount("sprites/hero.spr"), 1);
    m_local->ReleaseAll();
    EXPECT_EQ(Manager()->GetCount(), 0);
}

TEST_F(SprFileTest, DeviceResetRestoresTheRestoreFirstFilesFirst)
{
    CProgressRecorder application;
    auto graphics = std::make_unique<CRecordingGraphics>(&application);
    graphics->SetLoadingProgressOnReload(true);
    WriteDocument("ui/loading.spr", SprTool::MakeLegacyGridSample());
    {
        const ref_ptr<CSprFileLocalManager> loading = new CSprFileLocalManager(*graphics);
        const ref_ptr<CSprFileLocalManager> game = new CSprFileLocalManager(*graphics);
        const ref_ptr<SprFile::CSprFile> hero = game->LoadSprFileNow("Sprites/Hero.spr");
        const ref_ptr<SprFile::CSprFile> screen = loading->LoadSprFileNow("ui/loading.spr");
        loading->MarkRestoreFirst();
        EXPECT_EQ(GetSprFileManager(*graphics)->CountReloadBitmaps(), 2);

        hero->GetBitmapEntry(0).GetPixels()->FreePixels();
        graphics->ClearRecord();
        graphics->LoseDevice();
        graphics->gBeginScene();

        const std::vector<std::string>& calls = graphics->GetCalls();
        const auto restoreOf = [&](const CBitmapEntry& entry) {
            const std::string call = "Restore(" + RecordNameOf(entry.GetTexture()->GetHardwareTexture()) + ")";
            return std::find(calls.begin(), calls.end(), call) - calls.begin();
        };
        const auto reset = std::find(calls.begin(), calls.end(), "ResetDevice") - calls.begin();
        EXPECT_LT(reset, restoreOf(screen->GetBitmapEntry(0)));
        EXPECT_LT(restoreOf(screen->GetBitmapEntry(0)), restoreOf(hero->GetBitmapEntry(0)));
        EXPECT_LT(restoreOf(hero->GetBitmapEntry(0)), static_cast<long>(calls.size()));
        EXPECT_LT(restoreOf(hero->GetBitmapEntry(1)), static_cast<long>(calls.size()));
        // Entries whose sprites all let their pixels go give them up again after the restore.
        EXPECT_FALSE(hero->GetBitmapEntry(0).HasPixels());
        EXPECT_TRUE(hero->GetBitmapEntry(1).HasPixels());
        EXPECT_EQ(application.calls, (std::vector<std::pair<int, int>>{{2, 0}, {2, 1}}));
    }
    graphics.reset();
}

TEST_F(SprFileTest, ReloadOfAGroupWithoutFilesWritesOnlyTheSection)
{
    const std::string logPath = (m_folder / "reload.log").string();
    Ostrel::CLog* log = Ostrel::CLog::GetInstance();
    ASSERT_TRUE(log->Open(logPath.c_str(), false, false));
    m_local->LoadSprFileNow("Sprites/Hero.spr");
    const int visited = Manager()->ReloadBitmaps(1, nullptr, nullptr);
    log->Close();
    EXPECT_EQ(visited, 0);
    std::ifstream stream(logPath);
    const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    const size_t open = text.find("[Reload Bitmaps]");
    ASSERT_NE(open, std::string::npos);
    EXPECT_NE(text.find("[/Reload Bitmaps]", open), std::string::npos);
    EXPECT_EQ(text.find("Reload: '", open), std::string::npos);
}
