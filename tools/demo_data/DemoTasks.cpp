/*
 * Lays out the task strip with its page buttons, the panels shown at the strip's size and the
 * task-complete dialog, draws the sprites special to them, and checks strings and a loaded place
 * file against what the controls need. Layouts, sprites and checks are tied only by ids, sprite
 * names and the constants below, so a change to one of them has to be made in all three. The
 * checks throw CGenerationError at the first fault they meet and change nothing. The check of the
 * strip's layers ends by running the one for the food panels and the complete dialog.
 */
#include "tools/demo_data/DemoTasks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "engine/sdk/place/CustomProperties.h"
#include "engine/sdk/place/PlaceObjects.h"
#include "engine/sprite/Sprite.h"
#include "tools/demo_data/Canvas.h"

namespace DemoData {

namespace {

constexpr const char* kMenus = "place/GameMenus.place";
constexpr int kPages = 5;
// One frame for each combination of three on/off states: 2 x 2 x 2 = 8.
constexpr int kPageFrames = 8;
constexpr int kPageWidth = 36;
constexpr int kPageHeight = 34;
// The strip leaves room for the strike-through: 5 pixels in, 347 long.
constexpr float kStripLeft = 368;
constexpr float kStripTop = 6;
// The strike-through needs 5 + 347 = 352, so this leaves 2 pixels to spare; CheckTaskLayers
// rejects a strip below 352.
constexpr float kStripWidth = 354;
constexpr float kStripHeight = 40;
// The strip ends at 368 + 354 = 722, so the first button starts 2 pixels after it. With a step of
// 40 and a width of 36 the buttons are 4 apart, and the fifth ends at 884 + 36 = 920.
constexpr float kFirstPageLeft = 724;
constexpr float kPageStep = 40;
constexpr int kHintWidth = 40;
constexpr int kHintHeight = 18;

// Turns the page index, counted from 0, into a sprite name counted from 1: page 0 gives
// "task_page_1". The layout and the sprite sheet both take the name from here, which keeps them
// matching.
std::string PageSprite(int page)
{
    return "task_page_" + std::to_string(page + 1);
}

// Callers test the result for null before reading a value from it.
const PlaceSDK::CCustomPropertyValue* Property(Ostrel::Graphics::PlaceFile::CPlaceObject& object, const char* name)
{
    return object.GetCustomPropertyValues().FindProperty(name);
}

// The object of the layer whose "id" property is the id; null when none has it.
Ostrel::Graphics::PlaceFile::CPlaceObject* FindById(Ostrel::Graphics::PlaceFile::CPlaceLayer& layer, int32_t id)
{
    for (PlaceSDK::CPlaceObject* object : layer.m_layer->GetObjects()) {
        Ostrel::Graphics::PlaceFile::CPlaceObject* view = Ostrel::Graphics::PlaceFile::CPlaceObject::ViewOf(object);
        // Objects without a view or without an "id" property are passed over. With duplicate ids
        // the first in the layer's order is returned.
        const PlaceSDK::CCustomPropertyValue* value = view != nullptr ? Property(*view, "id") : nullptr;
        if (value != nullptr && value->intValue == id) {
            return view;
        }
    }
    return nullptr;
}

// Finds the control by id and insists on its class, so that callers can use the reference without
// a null test. Only the first object with the id is judged: if that one has another class, this
// throws even when a later one would fit. Some callers ignore the result and want just the check.
Ostrel::Graphics::PlaceFile::CPlaceObject& RequireControl(Ostrel::Graphics::PlaceFile::CPlaceLayer& layer,
                                                         const char* layerName, int32_t id, const char* className)
{
    Ostrel::Graphics::PlaceFile::CPlaceObject* object = FindById(layer, id);
    if (object == nullptr) {
        throw CGenerationError(kMenus, std::string(layerName) + " lacks the control " + std::to_string(id));
    }
    const PlaceSDK::CCustomPropertyValue* type = Property(*object, "class");
    // The null test has to come first, since the text is read through the pointer. Making a
    // std::string compares the characters; two bare char pointers would compare addresses.
    if (type == nullptr || std::string(type->stringValue.c_str()) != className) {
        throw CGenerationError(kMenus, std::string(layerName) + ": control " + std::to_string(id) + " is no " +
                                           className);
    }
    return *object;
}

} // namespace

std::vector<SLayoutObject> GetTaskStripObjects()
{
    std::vector<SLayoutObject> objects = {
        Child("tasks", "KXMenu::CKXTaskListCtrl", 3013, kStripLeft, kStripTop, kStripWidth, kStripHeight),
    };
    // The pages get the ids 2601 to 2605 in order; CheckTaskLayers counts through the same range.
    for (int page = 0; page < kPages; ++page) {
        SLayoutObject button = Child(("task_" + std::to_string(page + 1)).c_str(), "KXMenu::CTaskListPageBtn",
                                     2601 + page, kFirstPageLeft + kPageStep * static_cast<float>(page), 16,
                                     kPageWidth, kPageHeight);
        button.spriteFile = "spr/controls.spr";
        button.sprite = PageSprite(page);
        objects.push_back(std::move(button));
    }
    // Under the strip's middle: over it the mouse would leave the strip.
    SLayoutObject hint = Child("task_locate", "CMenuImage", 63400, kStripLeft + (kStripWidth - kHintWidth) / 2.0f,
                               kStripTop + kStripHeight, kHintWidth, kHintHeight, {Flag("visible", false)});
    hint.spriteFile = "spr/controls.spr";
    hint.sprite = "task_locate";
    objects.push_back(std::move(hint));
    return objects;
}

SLayoutLayer GetTaskStaticBoxLayer()
{
    // The panel's coordinates start at 0, 0 and not at the strip's place on the screen. The first
    // object bears the layer's name and covers the whole strip area; the text is inset by 4 on
    // both sides, from 4 to 350.
    return {"TaskStaticBoxPanel",
            true,
            {Child("TaskStaticBoxPanel", "KXMenu::CTaskStaticBoxCtrl", 0, 0, 0, kStripWidth, kStripHeight),
             Centred("text", "CMenuStatic", 101, 4, 0, kStripWidth - 8, kStripHeight, "middle_white")}};
}

SLayoutLayer GetTaskContractLayer()
{
    const float icon = 32;
    // Centres the icon in the strip's height: (40 - 32) / 2 = 4.
    const float iconTop = (kStripHeight - icon) / 2.0f;
    // The bar lies 2 pixels inside its frame on every side: 296, 12 with 52 x 16 within 294, 10
    // with 56 x 20. Move both together.
    SLayoutObject bar = Child("time_bar", "CMenuProgressBar", 105, 296, 12, 52, 16);
    bar.spriteFile = "spr/controls.spr";
    bar.sprite = "task_time_bar";
    SLayoutObject frame = Child("time_frame", "CMenuImage", 106, 294, 10, 56, 20);
    frame.spriteFile = "spr/controls.spr";
    frame.sprite = "task_time_frame";
    // From left to right the columns are the caption 4 to 104, the first food 108 to 140 with its
    // amount 142 to 202, the second food 204 to 236 with its amount 238 to 292, and the time frame
    // 294 to 350. Just 4 of the 354 pixels remain, so widening one column means narrowing another.
    // The frame is listed before the bar that lies on it.
    return {"TaskContractPanel",
            true,
            {Child("TaskContractPanel", "KXMenu::CTaskContractCtrl", 0, 0, 0, kStripWidth, kStripHeight),
             Centred("caption", "CMenuStatic", 107, 4, 0, 100, kStripHeight, "middle_white"),
             Child("food_1", "KXMenu::CProductImage", 101, 108, iconTop, icon, icon),
             Centred("amount_1", "CMenuStatic", 102, 142, 0, 60, kStripHeight, "middle_white"),
             Child("food_2", "KXMenu::CProductImage", 103, 204, iconTop, icon, icon),
             Centred("amount_2", "CMenuStatic", 104, 238, 0, 54, kStripHeight, "middle_white"),
             std::move(frame), std::move(bar)}};
}

SLayoutLayer GetTaskSellLayer()
{
    const float icon = 32;
    // The heading ends at 154, the icon covers 160 to 192 and the amount 198 to 348, all within
    // the strip's width of 354.
    return {"TaskSellPanel",
            true,
            {Child("TaskSellPanel", "KXMenu::CTaskFoodSellCtrl", 0, 0, 0, kStripWidth, kStripHeight),
             Centred("heading", "CMenuStatic", 101, 4, 0, 150, kStripHeight, "middle_white"),
             Child("food", "KXMenu::CProductImage", 102, 160, (kStripHeight - icon) / 2.0f, icon, icon),
             Centred("amount", "CMenuStatic", 103, 198, 0, 150, kStripHeight, "middle_white")}};
}

SLayoutLayer GetTaskCompleteLayer()
{
    constexpr float kWidth = 420;
    constexpr float kHeight = 260;
    // Centres the dialog on a 1024 x 765 area and rounds down to whole pixels: left is 604 / 2 =
    // 302, top is 505 / 2 = 252.5 and becomes 252.
    const float left = std::floor((1024.0f - kWidth) / 2.0f);
    const float top = std::floor((765.0f - kHeight) / 2.0f);
    // Shifts a child from dialog to screen coordinates, working on its own copy. Each child of the
    // dialog has to pass through here once, while the dialog object itself already holds the
    // screen position. Only the object's own corner moves, so a child with members would leave
    // them behind.
    const auto at = [&](SLayoutObject object) {
        object.left += left;
        object.top += top;
        return object;
    };
    SLayoutObject dialog{"TaskCompleteDlg", "spr/controls.spr", "dlg_scaled", left, top, kWidth, kHeight,
                         {Text("class", "KXMenu::CTaskCompleteDlg")}};
    SLayoutObject close = Child("close", "CMenuButton", 103, (kWidth - 160) / 2.0f, kHeight - 60, 160, 44,
                                {Text("text", "OK"), Text("font", "middle_font")});
    close.spriteFile = "spr/controls.spr";
    close.sprite = "menu_button";
    SLayoutObject coin = Child("reward_sign", "CMenuImage", 114, 240, 120, 24, 24);
    coin.spriteFile = "spr/controls.spr";
    coin.sprite = "task_reward";
    // The place for the task's panel has exactly the strip's size and is centred: (420 - 354) / 2
    // = 33, or 335 on the screen. The coin, 24 high at 120, is centred on the 32 high reward text
    // at 116.
    return {"TaskCompleteDlg",
            true,
            {std::move(dialog),
             at(Centred("title", "CMenuStatic", 0, 20, 10, kWidth - 40, 34, "title_font", "Task complete")),
             at(Child("panel_place", "CMenuStatic", 120, (kWidth - kStripWidth) / 2.0f, 56, kStripWidth, kStripHeight)),
             at(Centred("time", "CMenuStatic", 110, 40, 116, 160, 32, "numeric_font")),
             at(std::move(coin)), at(Centred("reward", "CMenuStatic", 113, 268, 116, 120, 32, "numeric_font")),
             at(std::move(close))}};
}

void AddTaskSprites(CSpriteSheet& sheet)
{
    const SColor rim{46, 28, 10, 255};
    for (int page = 0; page < kPages; ++page) {
        std::vector<CCanvas> frames;
        // The frame's index is a set of bits: 1 for hovered, 2 for current, 4 for lit. Frame 6,
        // for example, is current and lit but not hovered. The frames must be pushed in this
        // order, as the index is all that tells them apart.
        for (int state = 0; state < kPageFrames; ++state) {
            const bool hovered = (state & 1) != 0;
            const bool current = (state & 2) != 0;
            const bool lit = (state & 4) != 0;
            SColor face = current ? SColor{96, 150, 60, 255} : SColor{150, 104, 52, 255};
            if (lit) {
                face = current ? SColor{170, 210, 90, 255} : SColor{236, 190, 80, 255};
            }
            CCanvas button(kPageWidth, kPageHeight);
            button.FillRoundRect(0, 0, kPageWidth, kPageHeight, 8, rim);
            button.FillRoundRect(3, 3, kPageWidth - 3, kPageHeight - 3, 6, face);
            // Hovering changes only the strength of this highlight, which fades out at half the
            // button's height; the face colour depends on the other two bits.
            const uint8_t light = hovered ? 140 : 70;
            button.VerticalGradient(3, 3, kPageWidth - 3, kPageHeight / 2, {255, 255, 255, light}, {255, 255, 255, 0});
            // The page's number as dots.
            const float step = 6.0f;
            // Centres the row of page + 1 dots: page 0 has one at 18, page 4 has five at 6, 12,
            // 18, 24 and 30. A sixth dot at this step would put the first at 3, on the rim, so
            // more pages need a smaller step.
            const float first = kPageWidth / 2.0f - step * static_cast<float>(page) / 2.0f;
            for (int dot = 0; dot <= page; ++dot) {
                button.FillEllipse(first + step * static_cast<float>(dot), kPageHeight / 2.0f, 2.2f, 2.2f,
                                   {255, 250, 230, 255});
            }
            frames.push_back(std::move(button));
        }
        sheet.AddSprite(PageSprite(page), std::move(frames));
    }
    // An arrow pointing down at the map.
    std::vector<CCanvas> hint;
    CCanvas arrow(kHintWidth, kHintHeight);
    arrow.FillRoundRect(0, 0, kHintWidth, kHintHeight, 5, {46, 28, 10, 220});
    // The tip is at x 20, the middle of the 40 wide picture.
    arrow.FillPolygon({{12.0f, 4.0f}, {28.0f, 4.0f}, {20.0f, 15.0f}}, {255, 220, 90, 255});
    hint.push_back(std::move(arrow));
    sheet.AddSprite("task_locate", std::move(hint));
    // The contract's time bar, its frame and the complete dialog's coin.
    std::vector<CCanvas> fill;
    CCanvas piece(8, 16);
    piece.FillRoundRect(0, 0, 8, 16, 2, {110, 190, 70, 255});
    fill.push_back(std::move(piece));
    sheet.AddSprite("task_time_bar", std::move(fill));
    std::vector<CCanvas> frameSprite;
    CCanvas box(56, 20);
    box.FillRoundRect(0, 0, 56, 20, 5, {46, 28, 10, 230});
    // The inner area is 52 x 16, the size of the contract's time bar, which is laid exactly over
    // it.
    box.FillRoundRect(2, 2, 54, 18, 4, {20, 14, 6, 200});
    frameSprite.push_back(std::move(box));
    sheet.AddSprite("task_time_frame", std::move(frameSprite));
    std::vector<CCanvas> coin;
    CCanvas round(24, 24);
    // The darker disc goes first; the lighter one, with a radius smaller by 2, covers all but a
    // rim of it.
    round.FillEllipse(12.0f, 12.0f, 11.0f, 11.0f, {120, 80, 10, 255});
    round.FillEllipse(12.0f, 12.0f, 9.0f, 9.0f, {250, 206, 70, 255});
    coin.push_back(std::move(round));
    sheet.AddSprite("task_reward", std::move(coin));
}

// Checks that each task text exists, is not empty and has the placeholder its key calls for. The
// kind is worked out from the key's name, so a new key has to fit these patterns or be made an
// exception.
void CheckTaskTexts(const CStringTable& strings, const std::string& fileName)
{
    for (const char* key : {"TASK_BUILD", "TASK_BUY", "TASK_FIRE_DOWN", "LEVEL_HOUSE_2", "TASK_EARN_MONEY",
                            "TASK_EARN_TECHPOINTS", "DLG_TASK_MARKET_EARN", "DLG_TASK_MARKET_SELL", "TASK_SELL_FOOD",
                            "DLG_TASK_CTRL_STATIC_PICK", "DLG_TASK_CTRL_STATIC_COOK"}) {
        const auto found =
            std::find_if(strings.begin(), strings.end(), [&](const auto& entry) { return entry.first == key; });
        if (found == strings.end() || found->second.empty()) {
            throw CGenerationError(fileName, std::string("the task text '") + key + "' is missing");
        }
        const std::string& text = found->second;
        const std::string name = key;
        // True for the two TASK_EARN_ keys and the two DLG_TASK_MARKET_ keys.
        const bool takesNumber = name.find("EARN") != std::string::npos || name.find("MARKET") != std::string::npos;
        if (takesNumber && text.find("%i") == std::string::npos) {
            throw CGenerationError(fileName, std::string("the task text '") + key + "' must take the number in %i");
        }
        // Leaves TASK_BUILD, TASK_BUY and TASK_FIRE_DOWN. The DLG_ keys and LEVEL_HOUSE_2 do not
        // start with "TASK_"; those that take no number, like TASK_SELL_FOOD, only have to be
        // filled in.
        const bool takesName = name.rfind("TASK_", 0) == 0 && !takesNumber && name != "TASK_SELL_FOOD";
        // Counting the percent signs rules out a second placeholder: "Build %s" passes, while
        // "Build %s for %i" fails, and so does a text with an escaped "%%" beside its %s.
        if (takesName && (text.find("%s") == std::string::npos ||
                          std::count(text.begin(), text.end(), '%') != 1)) {
            throw CGenerationError(fileName, std::string("the task text '") + key + "' must take the name in one %s");
        }
    }
}

void CheckTaskLayers(Ostrel::Graphics::PlaceFile::CPlaceFile& file)
{
    Ostrel::Graphics::PlaceFile::CPlaceLayer* top = file.FindLayer("GameTopMainDlg");
    Ostrel::Graphics::PlaceFile::CPlaceLayer* box = file.FindLayer("TaskStaticBoxPanel");
    // Both layers are dereferenced below, so this has to come before the control checks.
    if (top == nullptr || box == nullptr) {
        throw CGenerationError(kMenus, "lacks the task strip's or the static box's layer");
    }
    const Ostrel::Graphics::PlaceFile::CPlaceObject& strip =
        RequireControl(*top, "GameTopMainDlg", 3013, "KXMenu::CKXTaskListCtrl");
    if (strip.GetSize().x < 5.0f + 347.0f) {
        throw CGenerationError(kMenus, "the task strip is too narrow for the strike-through");
    }
    for (int page = 0; page < kPages; ++page) {
        Ostrel::Graphics::PlaceFile::CPlaceObject& button =
            RequireControl(*top, "GameTopMainDlg", 2601 + page, "KXMenu::CTaskListPageBtn");
        const Ostrel::Graphics::CSprite* sprite = button.GetSprite();
        // The count must be exactly eight, one for each state AddTaskSprites draws; a missing
        // sprite is caught before its frames are counted.
        if (sprite == nullptr || sprite->GetFrameCount() != kPageFrames) {
            throw CGenerationError(kMenus, "page button " + std::to_string(2601 + page) + " lacks its eight frames");
        }
    }
    RequireControl(*top, "GameTopMainDlg", 63400, "CMenuImage");
    RequireControl(*box, "TaskStaticBoxPanel", 101, "CMenuStatic");
    CheckFoodTaskLayers(file);
}

void CheckFoodTaskLayers(Ostrel::Graphics::PlaceFile::CPlaceFile& file)
{
    Ostrel::Graphics::PlaceFile::CPlaceLayer* contract = file.FindLayer("TaskContractPanel");
    Ostrel::Graphics::PlaceFile::CPlaceLayer* sell = file.FindLayer("TaskSellPanel");
    Ostrel::Graphics::PlaceFile::CPlaceLayer* complete = file.FindLayer("TaskCompleteDlg");
    // The table below is dereferenced row by row, so all three layers must be known to exist
    // first.
    if (contract == nullptr || sell == nullptr || complete == nullptr) {
        throw CGenerationError(kMenus, "lacks the contract panel's, the sell panel's or the complete dialog's layer");
    }
    // Ids are unique only within a layer: 103 is a product picture in the contract panel, a text
    // in the sell panel and the button in the complete dialog. That is why each row carries its
    // layer as well as the id and class. A control added to one of these layouts is not checked
    // until it gets a row here.
    const struct {
        Ostrel::Graphics::PlaceFile::CPlaceLayer* layer;
        const char* layerName;
        int32_t id;
        const char* className;
    } required[] = {
        {contract, "TaskContractPanel", 101, "KXMenu::CProductImage"},
        {contract, "TaskContractPanel", 103, "KXMenu::CProductImage"},
        {contract, "TaskContractPanel", 102, "CMenuStatic"},
        {contract, "TaskContractPanel", 104, "CMenuStatic"},
        {contract, "TaskContractPanel", 107, "CMenuStatic"},
        {contract, "TaskContractPanel", 105, "CMenuProgressBar"},
        {contract, "TaskContractPanel", 106, "CMenuImage"},
        {sell, "TaskSellPanel", 101, "CMenuStatic"},
        {sell, "TaskSellPanel", 103, "CMenuStatic"},
        {sell, "TaskSellPanel", 102, "KXMenu::CProductImage"},
        {complete, "TaskCompleteDlg", 103, "CMenuButton"},
        {complete, "TaskCompleteDlg", 110, "CMenuStatic"},
        {complete, "TaskCompleteDlg", 113, "CMenuStatic"},
        {complete, "TaskCompleteDlg", 114, "CMenuImage"},
        {complete, "TaskCompleteDlg", 120, "CMenuStatic"},
    };
    for (const auto& item : required) {
        RequireControl(*item.layer, item.layerName, item.id, item.className);
    }
}

} // namespace DemoData
