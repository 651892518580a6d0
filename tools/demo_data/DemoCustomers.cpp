#include "tools/demo_data/DemoCustomers.h"

#include <stdexcept>

namespace DemoData {

namespace {

// Saved ids of their own, clear of the village's objects.
constexpr uint32_t kFirstCustomerPointId = 27300;

} // namespace

void AddCustomerPoints(PlaceTool::SLayout& layout)
{
    for (PlaceTool::SLayer& layer : layout.layers) {
        if (layer.name != "Objects") {
            continue;
        }
        const struct {
            const char* name;
            float x;
            float y;
        } points[] = {{"CUST_MARKET_EXIT", 2990.0f, 1960.0f}, {"CUST_MARKET_WALK", 1640.0f, 1180.0f}};
        uint32_t id = kFirstCustomerPointId;
        for (const auto& point : points) {
            PlaceTool::SObject object = PlaceTool::Placed(5, point.name, id++, point.x, point.y);
            object.size[0] = 16;
            object.size[1] = 16;
            layer.objects.push_back(std::move(object));
        }
        return;
    }
    throw std::runtime_error("the level map has no layer \"Objects\" for the customers' points");
}

} // namespace DemoData
