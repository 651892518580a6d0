#include "tools/demo_data/DemoWalkTalk.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace DemoData {

namespace {

constexpr uint32_t kFirstObjectId = 29400;

// A point object standing for the rectangle centred on (x, y).
PlaceTool::SObject Box(const char* name, uint32_t id, float x, float y, float width, float height)
{
    PlaceTool::SObject box = PlaceTool::Placed(5, name, id, x, y);
    box.size[0] = width;
    box.size[1] = height;
    return box;
}

} // namespace

void AddPalace(PlaceTool::SLayout& levelMap)
{
    uint32_t id = kFirstObjectId;
    PlaceTool::SObject palace = PlaceTool::Placed(4, "PALACE", id++, 1850, 1370);
    palace.flags = 0;
    palace.size[0] = 160;
    palace.size[1] = 140;
    std::vector<PlaceTool::SObject> members = {
        Box("VIEW", id++, 1850, 1360, 160, 120),
        Box("HIT_TEST", id++, 1850, 1360, 160, 120),
        Box("LOCATION", id++, 1850, 1440, 60, 24),
        // Its middle is the door point.
        Box("DOOR", id++, kPalaceDoorX, kPalaceDoorY, 24, 24),
    };
    for (PlaceTool::SObject& member : members) {
        member.parentId = palace.savedId;
    }
    palace.members = std::move(members);
    for (PlaceTool::SLayer& layer : levelMap.layers) {
        if (layer.name == "Objects") {
            layer.objects.push_back(std::move(palace));
            return;
        }
    }
}

void AddWalkTalkTexts(CStringTable& strings)
{
    // "{name}" is the villager's name, "[name]" the other villager's.
    const std::pair<const char*, const char*> texts[] = {
        {"ACT_MOVING", "{name} is on {his|her} way"},
        {"ACT_RUN_AWAY_PTR", "{name} is running away"},
        {"ACT_MEET_WITH_TARGET", "{name} is going to meet someone"},
        {"ACT_TALK_TO", "{name} wants a chat"},
        {"ACT_TALK_WITH_UNIT", "{name} is talking with [name]"},
        {"ACT_ANSWER_TO", "{name} is chatting with [name]"},
    };
    for (const auto& [key, text] : texts) {
        const bool present =
            std::any_of(strings.begin(), strings.end(), [&](const auto& entry) { return entry.first == key; });
        if (!present) {
            strings.emplace_back(key, text);
        }
    }
}

} // namespace DemoData
