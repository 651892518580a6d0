/*
 * Builds the customers' share of the demo data: ticket buttons for the game screen and point
 * objects for the level map. GetCustomerTicketLayer returns a new layer, while AddCustomerPoints
 * changes the layout it is given. The two share no state, so they can be called in either order.
 */
#include "tools/demo_data/DemoCustomers.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace DemoData {

namespace {

// Saved ids of their own, clear of the village's objects.
constexpr uint32_t kFirstCustomerPointId = 27300;

constexpr int kTicketButtons = 5;
constexpr float kTicketLeft = 12;
constexpr float kTicketTop = 80;
constexpr float kTicketWidth = 110;
constexpr float kTicketHeight = 36;
constexpr float kTicketStep = 42;

PlaceTool::SObject Box(const char* name, uint32_t id, float x, float y, float width, float height)
{
    PlaceTool::SObject box = PlaceTool::Placed(5, name, id, x, y);
    box.size[0] = width;
    box.size[1] = height;
    return box;
}

} // namespace

SLayoutLayer GetCustomerTicketLayer()
{
    // The height follows from the buttons: 42 * 4 + 36 = 204, so the panel ends at 80 + 204 = 284,
    // just where the fifth button ends.
    SLayoutObject panel{"CustomerTicketPanel", "", "", kTicketLeft, kTicketTop, kTicketWidth,
                        kTicketStep * (kTicketButtons - 1) + kTicketHeight,
                        {Text("class", "KXMenu::CCustomerTicketPanel")}};
    for (int index = 0; index < kTicketButtons; ++index) {
        const std::string name = "ticket_" + std::to_string(index + 1);
        // A button's place is counted from the same origin as the panel's, not from the panel's
        // corner: the first stands at 80, the fifth at 248.
        panel.members.push_back({name, "spr/controls.spr", "menu_button", kTicketLeft,
                                 kTicketTop + kTicketStep * static_cast<float>(index), kTicketWidth, kTicketHeight,
                                 {Text("class", "CMenuButton"), Number("id", index + 1), Text("text", "Ticket"),
                                  Text("font", "middle_font")}});
    }
    return {"CustomerTicketPanel", true, {std::move(panel)}};
}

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
            layer.objects.push_back(Box(point.name, id++, point.x, point.y, 16, 16));
        }
        // Leaving after the first "Objects" layer gives out the ids 27300 and 27301 only once.
        return;
    }
    throw std::runtime_error("the level map has no layer \"Objects\" for the customers' points");
}

} // namespace DemoData
