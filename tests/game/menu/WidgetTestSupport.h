#pragma once

// The game widgets' test stage: a sprite file of made-to-measure sprites, a controls manager, the
// sounds and effects the widgets ask for recorded, and the quads one widget's drawing queues.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/controls/ControlsBuilder.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/controls/DrawContext.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/SprFileManager.h"
#include "engine/sprite/Sprite.h"
#include "game/menu/MenuRegistration.h"
#include "game/menu/WidgetServices.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/engine/sprite/SprTestSupport.h"
#include "tests/game/menu/DrawnQuad.h"
#include "tests/support/RecordingSoundSet.h"

namespace WidgetTest {

using MenuDrawingTest::SQuad;

// One frame per size, each one opaque piece (a frame of size 0 has none).
inline SprTool::SSprite Frames(const char* name, const std::vector<std::pair<int, int>>& sizes)
{
    SprTool::SSprite sprite;
    sprite.name = name;
    for (const auto& [width, height] : sizes) {
        SprTool::SFrame record;
        record.width = width;
        record.height = height;
        if (width > 0 && height > 0) {
            record.pieces = {SprTest::Piece(0, 0, width, height, 0, 0, 2)};
        }
        sprite.frames.push_back(record);
    }
    return sprite;
}

class CWidgetTest : public SprTest::CSprFolderTest, public ControlsTest::CControlsFixture {
protected:
    void SetUp() override
    {
        static const bool registered = [] {
            Ostrel::Controls::RegisterControlsTypes();
            Ostrel::Reflection::RunStartupRegistrations(KXMenu::GetMenuTypeRegistrations());
            return true;
        }();
        (void)registered;
        CSprFolderTest::SetUp();
        SprTool::SDocument document;
        SprTool::SBitmap sheet;
        sheet.image = SprTool::MakeSamplePng(64, 64, 3);
        document.bitmaps = {sheet};
        document.sprites = Sprites();
        WriteDocument("widgets.spr", document);
        Ostrel::CDisplayMode& mode = m_graphics->EditDisplayMode();
        mode.gameWidth = mode.displayWidth = 800;
        mode.gameHeight = mode.displayHeight = 600;
        m_graphics->CreateQuadVertexBuffer();
        m_graphics->CreateSpriteQueue();
        input.SetGraphics(m_graphics.get());
        input.SetBuilder(&builder);
        m_local = new Ostrel::Graphics::CSprFileLocalManager(*m_graphics);
        m_file = m_local->LoadSprFileNow("widgets.spr");
        KXMenu::SetWidgetServices(&services);
    }

    void TearDown() override
    {
        KXMenu::SetWidgetServices(nullptr);
        // The layout's sprite objects own sprites of the file: they go first.
        layout.reset();
        m_file.reset();
        m_local.reset();
        input.SetGraphics(nullptr);
        CSprFolderTest::TearDown();
    }

    // The sprites of the file: by name, one frame per size.
    virtual std::vector<SprTool::SSprite> Sprites() = 0;

    // The file's shared sprite.
    Ostrel::Graphics::CSprite* Sprite(const char* name) { return m_file->GetSprite(name, true); }
    // A sprite of its own for a layout object, which owns it from then on.
    void GiveSprite(Ostrel::Graphics::PlaceFile::CPlaceObject* object, const char* name)
    {
        auto* view = dynamic_cast<Ostrel::Graphics::PlaceFile::CPlaceSpriteObject*>(object);
        ASSERT_NE(view, nullptr);
        view->m_sprite = m_file->CreateSprite(*m_file->FindSpriteRecord(name));
    }

    // The quads the control's own drawing queues, in its client coordinates.
    std::vector<SQuad> Draw(Ostrel::Controls::CBaseControl& control)
    {
        std::vector<SQuad> quads;
        for (const auto& corners : DrawCorners(control)) {
            quads.push_back({corners[0].x, corners[0].y, corners[2].x, corners[2].y});
        }
        return quads;
    }
    // The alpha of each quad the control's own drawing queues (its first corner's), 0 to 255.
    std::vector<uint32_t> DrawAlphas(Ostrel::Controls::CBaseControl& control)
    {
        std::vector<uint32_t> alphas;
        for (const auto& corners : DrawCorners(control)) {
            alphas.push_back(corners[0].color >> 24);
        }
        return alphas;
    }
    // The four corners of each quad the control's own drawing queues.
    std::vector<std::vector<Ostrel::Graphics::SSpriteVertex>> DrawCorners(Ostrel::Controls::CBaseControl& control)
    {
        m_graphics->SetRecording(true);
        m_graphics->ClearRecord();
        {
            Ostrel::Controls::CDrawContext context(*m_graphics);
            control.Draw(context);
        }
        std::vector<std::vector<Ostrel::Graphics::SSpriteVertex>> quads;
        for (const auto& draw : m_graphics->GetDraws()) {
            std::vector<Ostrel::Graphics::SSpriteVertex> vertices(draw.vertexBytes.size() /
                                                                  sizeof(Ostrel::Graphics::SSpriteVertex));
            std::memcpy(vertices.data(), draw.vertexBytes.data(),
                        vertices.size() * sizeof(Ostrel::Graphics::SSpriteVertex));
            for (size_t first = 0; first + 3 < vertices.size(); first += 4) {
                quads.emplace_back(vertices.begin() + static_cast<std::ptrdiff_t>(first),
                                   vertices.begin() + static_cast<std::ptrdiff_t>(first + 4));
            }
        }
        m_graphics->SetRecording(false);
        return quads;
    }

    // What the widgets asked of the game.
    OstrelTest::CRecordingSoundSet services;
    Ostrel::Controls::CControlsBuilder builder{&manager};
    std::optional<ControlsTest::CTestLayout> layout{std::in_place};
    Ostrel::ref_ptr<Ostrel::Graphics::CSprFileLocalManager> m_local;
    Ostrel::ref_ptr<Ostrel::Graphics::SprFile::CSprFile> m_file;
};

} // namespace WidgetTest
