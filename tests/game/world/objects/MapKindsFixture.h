#pragma once

// A small level map for the map object kinds, written with the layout writer and loaded through
// the recording renderer: blocked ground, the areas mushrooms grow in, and in "Objects" an area
// trigger watching the trash can (made before it), the trash can with its footprint, and the pier
// with its three rods (the manager made before them).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/TelegramListener.h"
#include "tests/game/world/level/WorldRegistrations.h"
#include "tests/game/world/objects/GeoPlaceFixture.h"
#include "tests/support/ExceptionText.h"

namespace MapKinds {

enum EDefinition : int32_t { DEF_CLASS = 1, DEF_TARGET, DEF_TRIGGER, DEF_HOVER_ABLE };

inline PlaceTool::SValue Text(int32_t definition, const char* name, const char* text)
{
    PlaceTool::SValue value;
    value.definitionId = definition;
    value.name = name;
    value.typeName = "String";
    value.type = 0;
    value.text = text;
    return value;
}

// A group centred on (x, y) of the class, its members' parents set.
inline PlaceTool::SObject Group(const char* name, uint32_t id, const char* className, float x, float y, float width,
                                float height, std::vector<PlaceTool::SObject> members)
{
    PlaceTool::SObject group = PlaceTool::Placed(4, name, id, x, y);
    group.flags = 0;
    group.size[0] = width;
    group.size[1] = height;
    group.values.values.push_back(Text(DEF_CLASS, "class", className));
    for (PlaceTool::SObject& member : members) {
        member.parentId = id;
    }
    group.members = std::move(members);
    return group;
}

// One object's record on a memory archive, and reading it back (the exception's text or "(none)").
inline std::vector<uint8_t> Save(KXObjects::IGameObject& object)
{
    Ostrel::CMemoryFile file;
    {
        Ostrel::CArchive archive(file, true);
        object.Serialize(archive);
    }
    return {file.GetBuffer(), file.GetBuffer() + file.GetSize()};
}

inline std::string Load(KXObjects::IGameObject& object, const std::vector<uint8_t>& bytes)
{
    Ostrel::CMemoryFile in(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive archive(in, false);
    return OstrelTest::Thrown([&] { object.Serialize(archive); });
}

// Where the trash can stands and the trigger's hit area lies.
inline constexpr float kCanX = 600.0f;
inline constexpr float kCanY = 1200.0f;
inline constexpr float kAreaX = 1500.0f;
inline constexpr float kAreaY = 1500.0f;
// The blocked square: cells 57 to 67 both ways (912 to 1088 pixels).
inline constexpr float kBlockX = 1000.0f;
inline constexpr float kBlockY = 1000.0f;
inline constexpr float kBlockSize = 176.0f;

class CMapKindsTest : public GeoTest::CGeoPlaceTest {
protected:
    void SetUp() override
    {
        GeoTest::CGeoPlaceTest::SetUp();
        WorldTest::RegisterWorldTypes();
    }

    void TearDown() override
    {
        m_level.reset();
        GeoTest::CGeoPlaceTest::TearDown();
    }

    // The objects of the layer "Objects"; the trigger's own entry can be replaced.
    std::vector<PlaceTool::SObject> Objects(PlaceTool::SObject trigger) const
    {
        using GeoTest::Box;
        PlaceTool::SObject can = Group("TRASH_CAN", 20, "KXObjects::CKXDragableObj", kCanX, kCanY, 64, 64,
                                       {Box("VIEW", 21, kCanX, kCanY, 64, 64), Box("PLACE", 22, kCanX, kCanY + 20, 48, 24),
                                        Box("HIT_TEST", 23, kCanX, kCanY, 64, 64)});
        PlaceTool::SValue hoverAble;
        hoverAble.definitionId = DEF_HOVER_ABLE;
        hoverAble.name = "bHoverAble";
        hoverAble.typeName = "bool";
        hoverAble.type = 3;
        hoverAble.boolByte = 1;
        can.values.values.push_back(hoverAble);
        PlaceTool::SObject pier = Group("FISHING_RODS", 30, "KXObjects::CFishingRodsManager", 2000, 600, 200, 100,
                                        {Box("VIEW", 31, 2000, 600, 200, 100), Box("HIT_TEST", 32, 2000, 600, 200, 100)});
        std::vector<PlaceTool::SObject> objects = {std::move(trigger), std::move(can), std::move(pier)};
        const char* rods[] = {"FISHING_ROD_1", "FISHING_ROD_2", "FISHING_ROD_3"};
        for (uint32_t index = 0; index < 3; ++index) {
            PlaceTool::SObject rod = Box(rods[index], 40 + index, 1940.0f + 60.0f * static_cast<float>(index), 540, 32, 32);
            rod.values.values.push_back(Text(DEF_CLASS, "class", "KXObjects::CFishingRod"));
            objects.push_back(std::move(rod));
        }
        return objects;
    }

    // The trigger watching the trash can, its hit area a 100-pixel square inside 400 pixels of bounds.
    static PlaceTool::SObject Trigger(const char* target = "TRASH_CAN", const char* event = "ON_TRASHCAN_IN_AREA")
    {
        using GeoTest::Box;
        PlaceTool::SObject trigger = Group("AREA_TRASH_CAN_TRIGGER", 10, "KXObjects::CKXAreaTrigger", kAreaX, kAreaY, 400,
                                           400, {Box("HIT_TEST", 11, kAreaX, kAreaY, 100, 100),
                                                 Box("LOCATION", 12, kAreaX, kAreaY, 400, 400)});
        if (target != nullptr) {
            trigger.values.values.push_back(Text(DEF_TARGET, "target_id", target));
        }
        if (event != nullptr) {
            trigger.values.values.push_back(Text(DEF_TRIGGER, "trigger", event));
        }
        return trigger;
    }

    // Writes and loads the map, runs load step 0 on it and makes the layer's objects.
    void MakeLevel(PlaceTool::SObject trigger = Trigger())
    {
        using GeoTest::Box;
        using GeoTest::Layer;
        PlaceTool::SLayout layout;
        layout.definitions = {{DEF_CLASS, "class", 0}, {DEF_TARGET, "target_id", 0}, {DEF_TRIGGER, "trigger", 0},
                              {DEF_HOVER_ABLE, "bHoverAble", 3}};
        layout.layers = {Layer(1, "Terra", {Box("terra", 1, 1536, 1024, 3072, 2048)}),
                         Layer(2, "Waterfall", {}),
                         Layer(3, "AfterAllRender", {}),
                         Layer(4, "HintObjects", {}),
                         Layer(5, "Block", {Box("rock", 2, kBlockX, kBlockY, kBlockSize, kBlockSize)}),
                         Layer(6, "Mushrooms", {Box("meadow", 3, 400, 400, 64, 64)}),
                         Layer(7, "Objects", Objects(std::move(trigger)))};
        OstrelTest::WriteBytes(m_folder / "LevelMap.place", PlaceTool::WritePlaceFile(layout));
        m_loaded.push_back(m_manager->LoadPlaceFile("LevelMap.place", false));
        m_map = m_loaded.back().get();
        m_level = std::make_unique<CKXLevel>(nullptr, nullptr);
        m_level->SetLevelMap(m_map);
        m_level->Load(0);
        Ostrel::ref_ptr<KXObjects::IGameObject> listener(new KXObjects::CTelegramListner(m_level.get()));
        listener->Init(m_level.get(), nullptr, TELEGRAM_LISTNER);
        m_level->AddObject(listener);
        m_level->CreateMapObjects(m_map->FindLayer("Objects"));
        m_level->RebuildWalkGrid();
    }

    template <typename T>
    T* Object(int32_t id) const
    {
        return dynamic_cast<T*>(m_level->FindObjectByID(id));
    }

    // Every object's update once, as the level's object pass does.
    void UpdateAll(float dt)
    {
        std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> objects;
        m_level->CollectObjects(objects);
        for (const auto& object : objects) {
            object->Update(dt, 0.0f);
        }
    }

    Ostrel::Graphics::PlaceFile::CPlaceFile* m_map = nullptr;
    std::unique_ptr<CKXLevel> m_level;
};

} // namespace MapKinds
