/*
 * Prepares a level for decor tests from files it writes itself. Open() writes the sprite and
 * effect files to a scratch folder, makes that folder the file root, sets up graphics and
 * particles, then loads the resource set and builds the level on it; TearDown() takes the level
 * down before its data. Save() and Load() run a serializing callback over an archive in memory.
 * CRainDefines keeps a copy of the global define table, which its static setters change in place.
 */
#pragma once

// A level on a recording renderer whose resource set holds "spr/objects.spr" (written here: the
// rain's streak of two frames and splash of seventeen, unless a test leaves one out) and the water
// circles' effect file, for the rain's drawing and the river's circles.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/particles/ParticleFiles.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/scene/controllers/KeyControllerRegistration.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "tests/game/world/level/RecordingDataApplication.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/ScratchFolder.h"
#include "tools/pfxgen/PfxSamples.h"
#include "tools/pfxgen/PfxWriter.h"
#include "tools/sprtool/SprSamples.h"
#include "tools/sprtool/SprWriter.h"

namespace DecorTest {

class CDecorData final : public KXData::CKXData {
public:
    explicit CDecorData(KXData::IDataApplication* application) : CKXData(application) { SetDelayed(false); }
    // Both paths must match what WriteSprites() and WriteCircles() write, and Sprites() looks its
    // file up by the same name.
    void DeclareResources() override
    {
        AddSprFile("spr/objects.spr");
        AddGlintFile("particles/water_circles.pfx");
    }
};

// One record of an object on a memory archive, and reading it back (the exception's text or
// "(none)").
inline std::vector<uint8_t> Save(const std::function<void(Ostrel::CArchive&)>& serialize)
{
    // The inner scope ends the archive before the buffer is read, so nothing it may write at its
    // end is missed. The returned vector is a copy and outlives the file.
    Ostrel::CMemoryFile file;
    {
        Ostrel::CArchive archive(file, true);
        serialize(archive);
    }
    return {file.GetBuffer(), file.GetBuffer() + file.GetSize()};
}

inline std::string Load(const std::function<void(Ostrel::CArchive&)>& serialize, const std::vector<uint8_t>& bytes)
{
    Ostrel::CMemoryFile in(bytes.data(), static_cast<int>(bytes.size()));
    // The archive is opened outside the caught call, so the returned text covers only what
    // `serialize` throws.
    Ostrel::CArchive archive(in, false);
    return OstrelTest::Thrown([&] { serialize(archive); });
}

// The rain's defines, put back after each test.
class CRainDefines {
public:
    // Copies the whole table, not only the rain's entries, so create the object before the first
    // Set(); the destructor writes the copy back over every change made since.
    CRainDefines() : m_saved(CDef::GetTable()) {}
    ~CRainDefines() { CDef::GetTable() = m_saved; }
    CRainDefines(const CRainDefines&) = delete;
    CRainDefines& operator=(const CRainDefines&) = delete;

    // Static, so it works without an object, but only a living CRainDefines puts the old value
    // back.
    static void Set(KXDef::EDefine id, float value) { CDef::Get(id).floatValue = value; }
    static void Periods(float dryMin, float dryMax, float rainMin, float rainMax, float thunder)
    {
        Set(KXDef::RAIN_NONE_MIN, dryMin);
        Set(KXDef::RAIN_NONE_MAX, dryMax);
        Set(KXDef::RAIN_RAINING_MIN, rainMin);
        Set(KXDef::RAIN_RAINING_MAX, rainMax);
        Set(KXDef::RAIN_THUNDER_TIME, thunder);
    }

private:
    CDefineTable m_saved;
};

class CDecorFixture : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The level was built on a plain pointer to the data, so it goes first. The graphics drop
        // their file managers while the particle system is still alive.
        level.reset();
        data = nullptr;
        app.graphics.SetFileManagers(nullptr, nullptr, nullptr);
    }

    // Writes the files and loads the set into a new level; the load's error text, "(none)" when
    // it worked.
    std::string Open(bool withSplash = true)
    {
        Ostrel::Scene::EnsureSceneReadingTypes();
        // The folder has to be the root before the load, since the resource set names its files by
        // relative paths.
        root.emplace(folder.Path());
        WriteSprites(withSplash);
        WriteCircles();
        app.graphics.SetRecording(false);
        // Game and display sizes are the same, so the scale between them is 1. The mode is set
        // before the quad buffer and the sprite queue are created.
        Ostrel::CDisplayMode& mode = app.graphics.EditDisplayMode();
        mode.gameWidth = 1024;
        mode.gameHeight = 768;
        mode.displayWidth = 1024;
        mode.displayHeight = 768;
        app.graphics.CreateQuadVertexBuffer();
        app.graphics.CreateSpriteQueue();
        particles.Init();
        // The place-file manager gets the particle files before the data is loaded, because the
        // set includes an effect file.
        Ostrel::Graphics::PlaceFile::GetPlaceFileManager(app.graphics)->SetParticleFiles(particles.GetManager());
        data = new CDecorData(&app);
        // A failed load is caught and returned as text, and the level is built all the same, so a
        // test can go on with an incomplete set such as one without the splash.
        const std::string error = OstrelTest::Thrown([&] { data->Load(); });
        level = std::make_unique<CKXLevel>(nullptr, data.get());
        return error;
    }

    // Usable only after Open(); `data` is null before it.
    Ostrel::Graphics::SprFile::CSprFile* Sprites() const { return data->GetSprFile("spr/objects.spr"); }

    OstrelTest::CScratchFolder folder;
    std::optional<OstrelTest::CFileSystemRoot> root;
    WorldTest::CRecordingDataApplication app;
    // Bound to the graphics of `app`, so it has to be declared after it: members are built in this
    // order and destroyed in reverse.
    Ostrel::Particles::CParticleSystem particles{app.graphics};
    Ostrel::ref_ptr<CDecorData> data;
    std::unique_ptr<CKXLevel> level;

private:
    // Makes a sprite whose frames are all copies of one frame, with a single piece that covers it.
    // A frame that should differ is changed afterwards.
    static SprTool::SSprite Sprite(const char* name, int frames, int width, int height)
    {
        SprTool::SPiece piece;
        piece.right = width;
        piece.bottom = height;
        piece.alphaKind = 2;
        SprTool::SFrame frame;
        frame.width = width;
        frame.height = height;
        frame.pieces = {piece};
        SprTool::SSprite sprite;
        sprite.name = name;
        sprite.frames.assign(static_cast<size_t>(frames), frame);
        return sprite;
    }

    void WriteSprites(bool withSplash)
    {
        SprTool::SBitmap sheet;
        sheet.image = SprTool::MakeSamplePng(40, 40, 3);
        SprTool::SDocument document;
        document.bitmaps = {sheet};
        // The two streaks differ in size, so that each variant's own size shows.
        SprTool::SSprite spot = Sprite("rain_spot", 2, 4, 20);
        // Frame 0 stays 4 by 20 and frame 1 becomes 6 by 30. Its piece is resized along with it,
        // or it would no longer cover the frame.
        spot.frames[1].width = 6;
        spot.frames[1].height = 30;
        spot.frames[1].pieces[0].right = 6;
        spot.frames[1].pieces[0].bottom = 30;
        document.sprites = {spot};
        // Without the splash the file is still written, with the streak as its only sprite.
        if (withSplash) {
            document.sprites.push_back(Sprite("rain_splash", 17, 30, 10));
        }
        OstrelTest::WriteBytes(folder / "spr/objects.spr", SprTool::WriteSprFile(document));
    }

    void WriteCircles()
    {
        PfxGen::Emitter emitter;
        // The effect needs no more than one emitter with one layer; the emitter has the same name
        // as the file.
        emitter.name = "water_circles";
        emitter.layers.push_back(PfxGen::MakePlainLayer(10.0f, 20.0f));
        PfxGen::Effect effect;
        effect.emitters.push_back(emitter);
        OstrelTest::WriteBytes(folder / "particles/water_circles.pfx", PfxGen::WriteEffect(effect));
    }
};

} // namespace DecorTest
