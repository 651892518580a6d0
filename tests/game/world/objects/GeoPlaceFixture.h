#pragma once

// Layouts of outlines and boxes written with the layout writer into a scratch data folder and
// loaded through the place-file manager of the recording renderer, for the shape, position-set
// and walk-grid tests.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/graphics/RecordingGraphics.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/scene/controllers/KeyControllerRegistration.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/ScratchFolder.h"
#include "tools/placetool/PlaceLayout.h"

namespace GeoTest {

// A spline object whose points are map pixels: no size and no pivot leave them as given.
inline PlaceTool::SObject Outline(const char* name, uint32_t savedId, const std::vector<std::pair<float, float>>& points,
                                  bool closed = true)
{
    PlaceTool::SObject object = PlaceTool::Placed(2, name, savedId, 0, 0);
    object.size[0] = 0;
    object.size[1] = 0;
    object.pivot[0] = 0;
    object.pivot[1] = 0;
    object.shape.closed = closed;
    for (const auto& [x, y] : points) {
        PlaceTool::SSplinePoint point;
        point.position[0] = point.in[0] = point.out[0] = x;
        point.position[1] = point.in[1] = point.out[1] = y;
        object.shape.points.push_back(point);
    }
    return object;
}

// A point object standing for its rectangle, centred on (x, y).
inline PlaceTool::SObject Box(const char* name, uint32_t savedId, float x, float y, float width, float height)
{
    PlaceTool::SObject object = PlaceTool::Placed(5, name, savedId, x, y);
    object.size[0] = width;
    object.size[1] = height;
    return object;
}

inline PlaceTool::SLayer Layer(uint32_t savedId, const char* name, std::vector<PlaceTool::SObject> objects)
{
    PlaceTool::SLayer layer;
    layer.savedId = savedId;
    layer.name = name;
    layer.objects = std::move(objects);
    return layer;
}

class CGeoPlaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Ostrel::Scene::EnsureSceneReadingTypes();
        m_root.emplace(m_folder.Path());
        ASSERT_TRUE(m_root->IsSet());
        m_graphics = std::make_unique<Ostrel::Graphics::CRecordingGraphics>();
        m_graphics->SetRecording(false);
        m_manager = Ostrel::Graphics::PlaceFile::GetPlaceFileManager(*m_graphics);
    }

    void TearDown() override
    {
        m_loaded.clear();
        m_manager = nullptr;
        m_graphics->SetFileManagers(nullptr, nullptr, nullptr);
        m_graphics.reset();
        m_root.reset();
    }

    // Writes the layout under the name and loads it; it stays loaded until the test ends.
    Ostrel::Graphics::PlaceFile::CPlaceFile* Load(const char* name, std::vector<PlaceTool::SLayer> layers)
    {
        PlaceTool::SLayout layout;
        layout.layers = std::move(layers);
        OstrelTest::WriteBytes(m_folder / name, PlaceTool::WritePlaceFile(layout));
        m_loaded.push_back(m_manager->LoadPlaceFile(name, false));
        return m_loaded.back().get();
    }

    OstrelTest::CScratchFolder m_folder;
    std::optional<OstrelTest::CFileSystemRoot> m_root;
    std::unique_ptr<Ostrel::Graphics::CRecordingGraphics> m_graphics;
    Ostrel::ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFileManager> m_manager;
    std::vector<Ostrel::ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFile>> m_loaded;
};

} // namespace GeoTest
