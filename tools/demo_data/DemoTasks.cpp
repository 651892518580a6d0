#include "tools/demo_data/DemoTasks.h"

#include <algorithm>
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
constexpr int kPageFrames = 8;
constexpr int kPageWidth = 36;
constexpr int kPageHeight = 34;
// The strip leaves room for the strike-through: 5 pixels in, 347 long.
constexpr float kStripLeft = 368;
constexpr float kStripTop = 6;
constexpr float kStripWidth = 354;
constexpr float kStripHeight = 40;
constexpr float kFirstPageLeft = 724;
constexpr float kPageStep = 40;
constexpr int kHintWidth = 40;
constexpr int kHintHeight = 18;

std::string PageSprite(int page)
{
    return "task_page_" + std::to_string(page + 1);
}

const PlaceSDK::CCustomPropertyValue* Property(Ostrel::Graphics::PlaceFile::CPlaceObject& object, const char* name)
{
    return object.GetCustomPropertyValues().FindProperty(name);
}

// The object of the layer whose "id" property is the id; null when none has it.
Ostrel::Graphics::PlaceFile::CPlaceObject* FindById(Ostrel::Graphics::PlaceFile::CPlaceLayer& layer, int32_t id)
{
    for (PlaceSDK::CPlaceObject* object : layer.m_layer->GetObjects()) {
        Ostrel::Graphics::PlaceFile::CPlaceObject* view = Ostrel::Graphics::PlaceFile::CPlaceObject::ViewOf(object);
        const PlaceSDK::CCustomPropertyValue* value = view != nullptr ? Property(*view, "id") : nullptr;
        if (value != nullptr && value->intValue == id) {
            return view;
        }
    }
    return nullptr;
}

Ostrel::Graphics::PlaceFile::CPlaceObject& RequireControl(Ostrel::Graphics::PlaceFile::CPlaceLayer& layer,
                                                         const char* layerName, int32_t id, const char* className)
{
    Ostrel::Graphics::PlaceFile::CPlaceObject* object = FindById(layer, id);
    if (object == nullptr) {
        throw CGenerationError(kMenus, std::string(layerName) + " lacks the control " + std::to_string(id));
    }
    const PlaceSDK::CCustomPropertyValue* type = Property(*object, "class");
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
    return {"TaskStaticBoxPanel",
            true,
            {Child("TaskStaticBoxPanel", "KXMenu::CTaskStaticBoxCtrl", 0, 0, 0, kStripWidth, kStripHeight),
             Centred("text", "CMenuStatic", 101, 4, 0, kStripWidth - 8, kStripHeight, "middle_white")}};
}

void AddTaskSprites(CSpriteSheet& sheet)
{
    const SColor rim{46, 28, 10, 255};
    for (int page = 0; page < kPages; ++page) {
        std::vector<CCanvas> frames;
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
            const uint8_t light = hovered ? 140 : 70;
            button.VerticalGradient(3, 3, kPageWidth - 3, kPageHeight / 2, {255, 255, 255, light}, {255, 255, 255, 0});
            // The page's number as dots.
            const float step = 6.0f;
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
    arrow.FillPolygon({{12.0f, 4.0f}, {28.0f, 4.0f}, {20.0f, 15.0f}}, {255, 220, 90, 255});
    hint.push_back(std::move(arrow));
    sheet.AddSprite("task_locate", std::move(hint));
}

void CheckTaskTexts(const CStringTable& strings, const std::string& fileName)
{
    for (const char* key : {"TASK_BUILD", "TASK_BUY", "TASK_FIRE_DOWN", "LEVEL_HOUSE_2"}) {
        const auto found =
            std::find_if(strings.begin(), strings.end(), [&](const auto& entry) { return entry.first == key; });
        if (found == strings.end() || found->second.empty()) {
            throw CGenerationError(fileName, std::string("the task text '") + key + "' is missing");
        }
        const std::string& text = found->second;
        const bool takesName = std::string(key).rfind("TASK_", 0) == 0;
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
        if (sprite == nullptr || sprite->GetFrameCount() != kPageFrames) {
            throw CGenerationError(kMenus, "page button " + std::to_string(2601 + page) + " lacks its eight frames");
        }
    }
    RequireControl(*top, "GameTopMainDlg", 63400, "CMenuImage");
    RequireControl(*box, "TaskStaticBoxPanel", 101, "CMenuStatic");
}

} // namespace DemoData
