#include "ScreenWalk.h"

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>

#include "ScreenImages.h"
#include "tests/game/app/ClientPoint.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/support/SdlMouseEvent.h"
#include "engine/app/EntryPoint.h"
#include "engine/controls/Button.h"
#include "engine/controls/Edit.h"
#include "engine/controls/Slider.h"
#include "engine/foundation/Clock.h"
#include "engine/foundation/Random.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/d3d8/GraphicsD3D8.h"
#include "engine/particles/GlintParticle.h"
#include "engine/sprite/SprFile.h"
#include "game/app/BrandSplashPart.h"
#include "game/app/ComixBalloon.h"
#include "game/app/ComixDesktop.h"
#include "game/app/ComixPart.h"
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/HelpPart.h"
#include "game/app/InterierPart.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/app/MainMenuPart.h"
#include "game/menu/MenuState.h"
#include "game/menu/GamePauseDlg.h"
#include "game/menu/KXMessageBox.h"
#include "game/screens/HintDialogs.h"
#include "game/screens/KXCheatWnd.h"
#include "game/screens/KXGameUnitDlg.h"
#include "game/screens/MarketDlg.h"
#include "game/screens/NewUnitDlg.h"
#include "game/screens/UnitsListDlg.h"
#include "game/screens/WhatEatDlg.h"
#include "game/world/level/PositionSets.h"
#include "game/world/market/Market.h"
#include "game/screens/UnitPanelControls.h"
#include "game/menu/SmallGameControls.h"
#include "game/world/units/KXUnit.h"
#include "game/screens/CloackRoomDlg.h"
#include "game/screens/MenuLotteryDlg.h"
#include "game/screens/NewShopItemDlg.h"
#include "game/world/script/ScriptEconomy.h"
#include "game/world/script/XMLScript.h"
#include "game/world/units/KXUnitsList.h"
#include "game/world/trash/LotteryTicket.h"
#include "engine/foundation/File.h"
#include "engine/foundation/XmlFile.h"
#include "game/screens/PersonTalkDlg.h"
#include "game/screens/TaskListCtrl.h"
#include "game/screens/TaskPanels.h"
#include "game/screens/TelephoneDlg.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/KXData.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/buildings/KXPalace.h"
#include "game/world/farm/KXBirdsFly.h"
#include "game/world/farm/KXPests.h"
#include "game/world/level/KXLevel.h"
#include "game/world/buildings/ProductionBuildings.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/tasks/TaskKinds.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/SaveFiles.h"
#include "game/world/level/TrafficShow.h"
#include "game/world/farm/GardenBeds.h"
#include "game/world/farm/KXChick.h"
#include "game/world/farm/KXEgg.h"
#include "game/world/farm/KXKorovnik.h"
#include "game/world/trash/TrashOnObject.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/decor/DecorObjects.h"
#include "game/world/decor/HiddenObjects.h"
#include "game/world/decor/KXRain.h"
#include "game/world/decor/Fountain.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/objects/ObjectShape.h"
#include "game/world/objects/TerraBtnPanel.h"
#include "game/world/shop/KXShop.h"
#include "game/world/shop/TerraMenuDesktop.h"
#include "platform/SdlWindowShared.h"
#include "platform/d3d8/D3D8Testing.h"

namespace ScreenWalk {

namespace {

namespace fs = std::filesystem;
using Ostrel::Controls::CBaseControl;
using Desktop = CKXMainMenuDesktop;

// Every frame moves the scripted clock by one update step of the game's 10 Hz rate: each frame
// runs exactly one step, so the same walk draws the same frames on every run.
constexpr uint64_t kFrameMilliseconds = 100;
// A walk that has not ended by then is stuck; the program is asked to quit. The game walk's final
// comic alone takes some 1100 frames: forty-one waits, each ended by a click after two seconds.
constexpr int kFrameLimit = 3200;
// Frames a dialog is given to open or close, and frames it shows before it is captured (its show
// animation and the menu's darkening have ended by then).
constexpr int kOpenFrames = 20;
constexpr int kSettleFrames = 10;
// Where the money sign's capture shows the village: the new game's view, the bench's buy button in it.
constexpr float kSignCameraX = 1024.0f;
// The mill in view, and a point of the mill's wall under the mouse.
constexpr float kMillCameraX = 1900.0f;
constexpr float kMillCameraY = 450.0f;
constexpr int32_t kMillPointX = 2330;
constexpr int32_t kMillPointY = 730;
// Where the view stood before it went to the mill.
float g_viewBeforeMill[2] = {0.0f, 0.0f};
// Where the view stood before it went to the fountain.
float g_viewBeforeFountain[2] = {0.0f, 0.0f};
constexpr float kSignCameraY = 640.0f;
// Where the rain's captures show the map, and a point on the river's second stretch in it.
constexpr float kRainCameraX = 1300.0f;
constexpr float kRainCameraY = 900.0f;
constexpr int32_t kRiverClickX = 1800;
constexpr int32_t kRiverClickY = 1333;
// The No answer of a yes/no question.
constexpr int32_t kQuestionNo = 202;
// The close button of the castle's interior in the demo layout.
constexpr int32_t kInteriorCloseButton = 401;
// The farm's views: the hen house with its nests, where the egg is laid and the chickens stand,
// and the cow house.
constexpr float kHenHouseCameraX = 250.0f;
constexpr float kHenHouseCameraY = 480.0f;
constexpr int32_t kEggX = 780;
constexpr int32_t kEggY = 905;
constexpr float kChickenX[2] = {560.0f, 700.0f};
constexpr float kChickenY[2] = {960.0f, 975.0f};
constexpr float kCowHouseCameraX = 2050.0f;
// Frames after a purchase by which the bought house's flicker is over: 3.1 s and a little.
constexpr int kBoughtFlickerFrames = 33;
constexpr float kCowHouseCameraY = 330.0f;
// The market's view and the foods laid out on its trays.
constexpr float kMarketCameraX = 1190.0f;
constexpr float kMarketCameraY = 720.0f;
constexpr int32_t kTrayFoods[3] = {EFoodItem::FOOD_APPLE, EFoodItem::FOOD_ORANGE, EFoodItem::FOOD_MILK};
// The well's heap in view.
constexpr float kWellCameraX = 790.0f;
constexpr float kWellCameraY = 820.0f;

uint64_t g_scriptedMilliseconds = 1'000'000;

uint64_t ScriptedMilliseconds()
{
    return g_scriptedMilliseconds;
}

enum class EResult { Continue, Done, Fail };

class CWalker;

struct SAction {
    std::string step;
    // What the action waits for, for the failure message when it never comes.
    std::string waitsFor;
    int frameLimit = 0;
    std::function<EResult(CWalker&)> run;
    // A failure that leaves the rest of the step possible is noted and the step goes on.
    bool keepGoing = false;
};

SDL_Event KeyEvent(uint32_t type, SDL_Scancode scancode)
{
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    return event;
}

SDL_Event TextEvent(const char* text)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
    return event;
}

bool IsShown(const CBaseControl* control)
{
    return control != nullptr && control->IsVisibleInTree();
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char character) { return static_cast<char>(std::tolower(character)); });
    return text;
}

// The button that leaves a dialog: the one of id 102 (the dialogs' leave button), else one whose
// caption says so.
CBaseControl* FindCloseButton(CBaseControl& control)
{
    for (const Ostrel::ref_ptr<CBaseControl>& child : control.GetChildren()) {
        if (dynamic_cast<Ostrel::Controls::CButton*>(child.get()) != nullptr && IsShown(child.get())) {
            const std::string caption = Lower(std::string(child->GetText().View()));
            if (child->GetID() == 102 || caption == "ok" || caption == "close" || caption == "back" ||
                caption == "cancel" || caption == "done" || caption == "return" || caption == "x") {
                return child.get();
            }
        }
        if (CBaseControl* found = FindCloseButton(*child)) {
            return found;
        }
    }
    return nullptr;
}

CBaseControl* FindEdit(CBaseControl* control)
{
    if (control == nullptr) {
        return nullptr;
    }
    for (const Ostrel::ref_ptr<CBaseControl>& child : control->GetChildren()) {
        if (dynamic_cast<Ostrel::Controls::CEditBase*>(child.get()) != nullptr && IsShown(child.get())) {
            return child.get();
        }
        if (CBaseControl* found = FindEdit(child.get())) {
            return found;
        }
    }
    return nullptr;
}

// The program's own application, played by a script: each drawn frame runs the script's current
// action, which may push SDL events for the next frame or capture this one.
class CWalker final : public CKXGameApplication {
public:
    CWalker() { SetClock(m_clock); }

    void Begin(ESession session, const fs::path& notes, const fs::path& captures)
    {
        m_session = session;
        m_notes.open(notes);
        m_captures = captures;
        m_actions = session == ESession::Menus       ? MenusWalk()
                    : session == ESession::Game        ? GameWalk()
                    : session == ESession::LargeWindow ? LargeWindowWalk()
                                                       : FirstPlayWalk();
    }

    // The large window's player plays in a window, as chosen in the options and kept in the store.
    void LoadProfiles() override
    {
        CKXGameApplication::LoadProfiles();
        if (m_session == ESession::LargeWindow && GetConfig() != nullptr) {
            GetConfig()->SetFullScreen(false);
        }
    }

    // The game's frame loop, with the clock moved on before each tick.
    void MainLoop() override
    {
        while (!IsQuitRequested() && !ProcessMessages(!IsRunInBackground())) {
            g_scriptedMilliseconds += kFrameMilliseconds;
            Tick();
            if (++m_frames >= kFrameLimit) {
                Fail("the walk did not end within " + std::to_string(kFrameLimit) + " frames");
                RequestQuit();
            }
        }
    }

    void SetLoadingProgress(float fraction, bool outsideLoadingLoop) override
    {
        CKXGameApplication::SetLoadingProgress(fraction, outsideLoadingLoop);
        m_loadingFraction = fraction;
        m_loadingFrame = true;
    }

    void OnAfterDraw() override
    {
        CKXGameApplication::OnAfterDraw();
        if (m_loadingFrame) {
            m_loadingFrame = false;
            // The first loading loop, half way: the splash's set loads behind it.
            if (m_session == ESession::Menus && !m_loadingCaptured && IsLoading() && m_loadingFraction >= 0.5f) {
                m_loadingCaptured = true;
                Capture("loading");
                Note("ok loading");
            }
            // The level's loading loop in the large window, half way.
            const CKXEngine* engine = GetEngine();
            if (m_session == ESession::LargeWindow && !m_loadingCaptured && IsLoading() &&
                m_loadingFraction >= 0.5f && engine != nullptr && engine->GetState() == SCREEN_STATE_NEW_GAME) {
                m_loadingCaptured = true;
                Capture("level_loading");
                Note("ok level_loading");
            }
            return;
        }
        Step();
    }

    // After the run: the step the program ended in, unless the walk had finished.
    void End(int exitCode)
    {
        if (m_index < m_actions.size()) {
            const std::string& step = m_actions[m_index].step;
            if (step == "quit" && exitCode == 0) {
                Note("ok quit");
            } else {
                Note("fail " + step + ": the program ended (exit code " + std::to_string(exitCode) + ") while it " +
                     "waited for " + m_actions[m_index].waitsFor);
            }
        }
        m_notes.flush();
    }

private:
    // --- The script runner ----------------------------------------------------------------------------

    void Step()
    {
        if (!m_events.empty()) {
            for (SDL_Event& event : m_events.front()) {
                // Key, text, motion and button events keep the window's id at the same place.
                event.key.windowID = WindowId();
                SDL_PushEvent(&event);
            }
            m_events.pop_front();
            return;
        }
        while (m_index < m_actions.size()) {
            SAction& action = m_actions[m_index];
            if (m_framesInAction == 0 && (m_index == 0 || m_actions[m_index - 1].step != action.step)) {
                Note("begin " + action.step);
                m_stepFailed = false;
            }
            const EResult result = action.run(*this);
            if (result == EResult::Continue && ++m_framesInAction <= action.frameLimit) {
                return;
            }
            if (result != EResult::Done) {
                const std::string why = result == EResult::Continue ? action.waitsFor + " did not happen within " +
                                                                          std::to_string(action.frameLimit) + " frames"
                                                                    : action.waitsFor;
                if (!action.keepGoing) {
                    Fail(why);
                    return;
                }
                Note("fail " + action.step + ": " + why);
                m_stepFailed = true;
            }
            Advance();
            // Input queued by the action goes out with the next frame's pump.
            if (!m_events.empty()) {
                return;
            }
        }
    }

    void Advance()
    {
        const std::string step = m_actions[m_index].step;
        ++m_index;
        m_framesInAction = 0;
        if (m_index == m_actions.size() || m_actions[m_index].step != step) {
            if (!m_stepFailed) {
                Note("ok " + step);
            }
        }
    }

    // The step fails; the walk goes on with the next step, which finds its own way back.
    void Fail(const std::string& why)
    {
        if (m_index >= m_actions.size()) {
            Note("fail walk: " + why);
            return;
        }
        const std::string step = m_actions[m_index].step;
        Note("fail " + step + ": " + why);
        m_stepFailed = true;
        m_events.clear();
        while (m_index < m_actions.size() && m_actions[m_index].step == step) {
            ++m_index;
        }
        m_framesInAction = 0;
        m_previousStepFailed = true;
    }

    void Note(const std::string& line)
    {
        m_notes << line << "\n";
        m_notes.flush();
    }

    // --- Input ----------------------------------------------------------------------------------------

    static uint32_t WindowId()
    {
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        return window != nullptr ? SDL_GetWindowID(window) : 0;
    }

    // The mouse moves over the control's middle; a normal click presses in the next frame and
    // releases in the one after, a short one presses and releases within the same frame.
    bool Click(CBaseControl* control, bool shortClick)
    {
        if (!IsShown(control)) {
            return false;
        }
        const Ostrel::Controls::CRect rect = control->GetScreenRect();
        ClickAt(rect.left + rect.Width() / 2, rect.top + rect.Height() / 2, shortClick);
        return true;
    }

    void GameToClient(int gameX, int gameY, int& clientX, int& clientY) const
    {
        ScreenTest::GameToClient(GetRenderer(), SDL_GL_GetCurrentWindow(), gameX, gameY, clientX, clientY);
    }

    // At a point of the game's canvas.
    void ClickAt(int gameX, int gameY, bool shortClick)
    {
        int x = 0;
        int y = 0;
        GameToClient(gameX, gameY, x, y);
        Note(std::string(shortClick ? "short click" : "click") + " at " + std::to_string(gameX) + "," +
             std::to_string(gameY) + " (window " + std::to_string(x) + "," + std::to_string(y) + ")");
        QueueClick(x, y, shortClick);
    }

    void QueueClick(int x, int y, bool shortClick)
    {
        m_events.push_back({OstrelTest::MakeMouseEvent(SDL_MOUSEMOTION, x, y)});
        if (shortClick) {
            m_events.push_back(
                {OstrelTest::MakeMouseEvent(SDL_MOUSEBUTTONDOWN, x, y), OstrelTest::MakeMouseEvent(SDL_MOUSEBUTTONUP, x, y)});
        } else {
            m_events.push_back({OstrelTest::MakeMouseEvent(SDL_MOUSEBUTTONDOWN, x, y)});
            m_events.push_back({OstrelTest::MakeMouseEvent(SDL_MOUSEBUTTONUP, x, y)});
        }
    }

    void PressKey(SDL_Scancode scancode)
    {
        m_events.push_back({KeyEvent(SDL_KEYDOWN, scancode)});
        m_events.push_back({KeyEvent(SDL_KEYUP, scancode)});
    }

    // Pressed and let go within one frame, as a quick tap comes.
    void TapKey(SDL_Scancode scancode)
    {
        m_events.push_back({KeyEvent(SDL_KEYDOWN, scancode), KeyEvent(SDL_KEYUP, scancode)});
    }

    // --- Read-back ------------------------------------------------------------------------------------

    // The frame as drawn so far: the scene is ended first, so that every queued sprite is on it;
    // the frame's end then only flips. Empty without a renderer.
    ScreenImages::SImage ReadFrame()
    {
        Ostrel::IFrameRenderer* renderer = GetRenderer();
        Ostrel::Graphics::CGraphics* graphics = renderer != nullptr ? renderer->GetGraphics() : nullptr;
        if (graphics == nullptr) {
            return {};
        }
        if (graphics->IsSceneBegun()) {
            graphics->gEndScene();
            graphics->SetSceneBegun(false);
        }
        return ReadBackBuffer(*graphics);
    }

    void Capture(const std::string& name)
    {
        const ScreenImages::SImage image = ReadFrame();
        if (image.IsEmpty() || !ScreenImages::WritePng(m_captures / (name + ".png"), image)) {
            Fail("the back buffer of " + name + " could not be read back");
            return;
        }
        Note("capture " + name);
    }

    // Whether the frame, in the window's size, shows black everywhere beyond the 1024 x 765 canvas,
    // or from the row on beside the canvas's columns; the first pixel that is not is noted. The
    // controls' canvas lies half a row lower than the drawn one in a window of even height: one
    // more row counts as the canvas.
    bool BlackBeyondCanvas(int firstRow = 0, bool besideOnly = false)
    {
        const ScreenImages::SImage image = ReadFrame();
        if (image.width != kLargeWindowWidth || image.height != kLargeWindowHeight) {
            Note("the frame is " + std::to_string(image.width) + " x " + std::to_string(image.height) + ", not the " +
                 "large window's size");
            return false;
        }
        for (int y = std::max(firstRow, 0); y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const bool canvasRow = besideOnly || (y >= CanvasOffsetY && y <= CanvasOffsetY + 765);
                if (x >= CanvasOffsetX && x < CanvasOffsetX + 1024 && canvasRow) {
                    continue;
                }
                const uint8_t* pixel = &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                                                    static_cast<size_t>(x)) * 4];
                if (pixel[0] > 2 || pixel[1] > 2 || pixel[2] > 2) {
                    Note("beyond the canvas at " + std::to_string(x) + "," + std::to_string(y) + ": " +
                         std::to_string(pixel[0]) + " " + std::to_string(pixel[1]) + " " + std::to_string(pixel[2]));
                    return false;
                }
            }
        }
        return true;
    }

    static ScreenImages::SImage ReadBackBuffer(Ostrel::Graphics::CGraphics& graphics)
    {
        ScreenImages::SImage image;
        if (auto* d3d8 = dynamic_cast<Ostrel::Graphics::CGraphics_D3D8*>(&graphics.Device())) {
            std::vector<D3DCOLOR> pixels;
            UINT width = 0;
            UINT height = 0;
            if (!D3D8Testing::ReadBackBuffer(d3d8->GetDevice(), pixels, width, height)) {
                return {};
            }
            image.width = static_cast<int>(width);
            image.height = static_cast<int>(height);
            image.rgba.resize(pixels.size() * 4);
            for (size_t index = 0; index < pixels.size(); ++index) {
                image.rgba[index * 4] = static_cast<uint8_t>(pixels[index] >> 16);
                image.rgba[index * 4 + 1] = static_cast<uint8_t>(pixels[index] >> 8);
                image.rgba[index * 4 + 2] = static_cast<uint8_t>(pixels[index]);
                image.rgba[index * 4 + 3] = static_cast<uint8_t>(pixels[index] >> 24);
            }
            return image;
        }
        image.width = graphics.GetDisplayMode().displayWidth;
        image.height = graphics.GetDisplayMode().displayHeight;
        if (image.IsEmpty()) {
            return {};
        }
        const size_t rowBytes = static_cast<size_t>(image.width) * 4;
        std::vector<uint8_t> rows(rowBytes * image.height);
        glFinish();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        image.rgba.resize(rows.size());
        for (int y = 0; y < image.height; ++y) {
            std::memcpy(image.rgba.data() + rowBytes * y, rows.data() + rowBytes * (image.height - 1 - y), rowBytes);
        }
        return image;
    }

    // --- What the script looks at ----------------------------------------------------------------------

    CKXMainMenuPart* MenuPart() const
    {
        CKXEngine* engine = GetEngine();
        return engine != nullptr ? dynamic_cast<CKXMainMenuPart*>(engine->GetPart(PART_SLOT_MAIN_MENU)) : nullptr;
    }

    Desktop* Menu() const
    {
        CKXMainMenuPart* part = MenuPart();
        return part != nullptr ? part->GetMenuDesktop() : nullptr;
    }

    CBaseControl* MenuButton(int32_t command) const
    {
        Desktop* menu = Menu();
        return menu != nullptr && menu->GetMainMenuDialog() != nullptr
                   ? menu->GetMainMenuDialog()->FindChildByID(command)
                   : nullptr;
    }

    // The menu shows alone and takes clicks.
    bool MenuAtRest() const
    {
        const CKXEngine* engine = GetEngine();
        const CKXMainMenuPart* part = MenuPart();
        const Desktop* menu = Menu();
        return engine != nullptr && engine->GetState() == SCREEN_STATE_MAIN_MENU && !engine->IsFadeActive() &&
               part != nullptr && part->IsActive() && menu != nullptr &&
               menu->GetMenuStates() == std::vector<int32_t>{Desktop::STATE_MAIN_MENU} &&
               IsShown(menu->GetMainMenuDialog());
    }

    bool TopState(int32_t state) const
    {
        const Desktop* menu = Menu();
        return menu != nullptr && !menu->GetMenuStates().empty() && menu->GetMenuStates().back() == state;
    }

    // The menu's dialogs and questions; null while the menu is not there.
    CBaseControl* MenuChild(int32_t id) const
    {
        Desktop* menu = Menu();
        return menu != nullptr ? menu->FindChildByID(id) : nullptr;
    }

    CKXOptionsDlg* OptionsDialog() const { return Menu() != nullptr ? Menu()->GetOptionsDialog() : nullptr; }
    KXMenu::CKXProfileDlg* ProfileDialog() const { return Menu() != nullptr ? Menu()->GetProfileDialog() : nullptr; }
    KXMenu::CPlayerNameDlg* PlayerNameDialog() const { return Menu() != nullptr ? Menu()->GetPlayerNameDialog() : nullptr; }
    // A button of the players dialog's row (0 to 4).
    CBaseControl* PlayerRowButton(int32_t row, int32_t button) const
    {
        CBaseControl* list = ProfileDialog();
        CBaseControl* panel = list != nullptr ? list->FindChildByID(KXMenu::CKXProfileDlg::FIRST_ROW + row) : nullptr;
        return panel != nullptr ? panel->FindChildByID(button) : nullptr;
    }
    CBaseControl* DeleteQuestion() const
    {
        CBaseControl* list = ProfileDialog();
        return list != nullptr ? list->FindChildByID(Desktop::ID_DELETE_PROFILE_QUESTION) : nullptr;
    }

    Ostrel::Controls::CSlider* MusicSlider() const
    {
        CKXOptionsDlg* options = OptionsDialog();
        return options != nullptr ? dynamic_cast<Ostrel::Controls::CSlider*>(
                                        options->FindChildByID(CKXOptionsDlg::FIRST_VOLUME_SLIDER))
                                  : nullptr;
    }

    // The question's answer button.
    CBaseControl* Answer(int32_t question, int32_t answer) const
    {
        CBaseControl* dialog = MenuChild(question);
        return dialog != nullptr ? dialog->FindChildByID(answer) : nullptr;
    }

    CKXPart* InteriorPart() const
    {
        CKXEngine* engine = GetEngine();
        return engine != nullptr ? engine->GetPart(PART_SLOT_INTERIOR) : nullptr;
    }

    CBaseControl* InteriorCloseButton() const
    {
        Desktop* menu = Menu();
        CBaseControl* hosted = menu != nullptr ? menu->FindChildByID(Desktop::ID_INTERIOR_DESKTOP) : nullptr;
        CBaseControl* dialog = hosted != nullptr ? hosted->FindChildByID(CInterDesktop::CLOSE_DIALOG_ID) : nullptr;
        return dialog != nullptr ? dialog->FindChildByID(kInteriorCloseButton) : nullptr;
    }

    CBaseControl* HelpDialog() const
    {
        Desktop* menu = Menu();
        CBaseControl* hosted = menu != nullptr ? menu->FindChildByID(Desktop::ID_HELP_DESKTOP) : nullptr;
        return hosted != nullptr ? hosted->FindChildByID(CKXHelpPart::DIALOG_ID) : nullptr;
    }

    const SplashEntry* Splash(size_t index) const
    {
        CKXEngine* engine = GetEngine();
        if (engine == nullptr || engine->GetState() != SCREEN_STATE_BRAND_SPLASH) {
            return nullptr;
        }
        auto* part = dynamic_cast<CBrandSplashPart*>(engine->GetPart(PART_SLOT_BRAND_SPLASH));
        return part != nullptr && part->IsActive() ? &part->GetEntries().at(index) : nullptr;
    }

    CBaseControl* ComicSkipButton() const
    {
        CKXEngine* engine = GetEngine();
        auto* intro = engine != nullptr ? dynamic_cast<CKXComixPart*>(engine->GetPart(PART_SLOT_INTRO_COMIC)) : nullptr;
        CKXComixDesktop* desktop = intro != nullptr && intro->IsActive() ? intro->GetComixDesktop() : nullptr;
        CBaseControl* skip = desktop != nullptr ? desktop->FindChildByID(COMIX_SKIP_NEXT_DLG) : nullptr;
        return skip != nullptr ? skip->FindChildByID(CKXComixDesktop::SKIP_COMMAND) : nullptr;
    }

    CKXGamePart* GamePart() const
    {
        CKXEngine* engine = GetEngine();
        return engine != nullptr ? dynamic_cast<CKXGamePart*>(engine->GetPart(PART_SLOT_GAME)) : nullptr;
    }

    KXObjects::CGamePlaceObject* Bench() const
    {
        CKXGamePart* part = GamePart();
        CKXLevel* level = part != nullptr ? part->GetLevel() : nullptr;
        return level != nullptr ? dynamic_cast<KXObjects::CGamePlaceObject*>(level->FindObjectByName("BENCH_1").get())
                                : nullptr;
    }

    KXObjects::CKXGradka* GardenBed() const
    {
        CKXGamePart* part = GamePart();
        CKXLevel* level = part != nullptr ? part->GetLevel() : nullptr;
        return level != nullptr ? dynamic_cast<KXObjects::CKXGradka*>(level->GetObjectByID(GRADKA_1).get()) : nullptr;
    }

    KXObjects::CKXMoleManager* MoleManager() const
    {
        CKXGamePart* part = GamePart();
        CKXLevel* level = part != nullptr ? part->GetLevel() : nullptr;
        return level != nullptr ? dynamic_cast<KXObjects::CKXMoleManager*>(level->FindObjectByID(MOLE_MANAGER)) : nullptr;
    }

    // The first mole that is up and may still be hit, or null.
    KXObjects::CKXMole* HittableMole() const
    {
        KXObjects::CKXMoleManager* moles = MoleManager();
        if (moles == nullptr) {
            return nullptr;
        }
        for (const Ostrel::ref_ptr<KXObjects::CKXMole>& mole : moles->GetMoles()) {
            if (mole->GetState() == KXObjects::CKXMole::STATE_UP && mole->IsHittable() && mole->GetSubScene() >= 0) {
                return mole.get();
            }
        }
        return nullptr;
    }

    // The camera brings the first mole that may be hit to the screen's middle and the mouse goes
    // over it, a pixel to and fro so that each frame brings a motion; false without such a mole.
    bool HammerOverMole()
    {
        KXObjects::CKXMole* mole = HittableMole();
        if (mole == nullptr) {
            return false;
        }
        CKXLevel* level = GamePart()->GetLevel();
        Ostrel::Geometry::CPoint at = level->MapToScreen(mole->GetX(), mole->GetY());
        if (at.x < 200 || at.x > 824 || at.y < 200 || at.y > 500) {
            level->SetCameraPosition(static_cast<float>(mole->GetX()) - 512.0f, static_cast<float>(mole->GetY()) - 300.0f);
            return true;
        }
        m_wiggle = !m_wiggle;
        MoveTo(at.x + (m_wiggle ? 1 : 0), at.y);
        return true;
    }
    void KeepCamera()
    {
        m_keptCameraX = GamePart()->GetLevel()->GetCameraPositionX();
        m_keptCameraY = GamePart()->GetLevel()->GetCameraPositionY();
    }
    void RestoreCamera() { GamePart()->GetLevel()->SetCameraPosition(m_keptCameraX, m_keptCameraY); }

    // The chickens on the map, in the level's order.
    std::vector<KXObjects::CKXChick*> Chickens() const
    {
        std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> objects;
        GamePart()->GetLevel()->CollectObjects(objects);
        std::vector<KXObjects::CKXChick*> chickens;
        for (const Ostrel::ref_ptr<KXObjects::IGameObject>& object : objects) {
            if (auto* chick = dynamic_cast<KXObjects::CKXChick*>(object.get())) {
                chickens.push_back(chick);
            }
        }
        return chickens;
    }

    // The garden bed's balloon is the one the level shows.
    bool GardenBedBalloonShown() const
    {
        KXObjects::CKXGradka* bed = GardenBed();
        return bed != nullptr && bed->GetBalloon() != nullptr &&
               KXObjects::Balloons::IsCurrent(GamePart()->GetLevel(), bed->GetBalloon().get());
    }

    KXMenu::CTerraShopPopupDlg* BuyPopup() const
    {
        CKXGamePart* part = GamePart();
        CKXLevel* level = part != nullptr ? part->GetLevel() : nullptr;
        CTerraMenuDesktop* menus = level != nullptr ? level->GetMapOverlay() : nullptr;
        return menus != nullptr ? menus->GetPopup() : nullptr;
    }

    CKXGameDesktop* GameDesktop() const
    {
        CKXGamePart* part = GamePart();
        return part != nullptr ? part->GetGameDesktop().get() : nullptr;
    }

    // The running game as a player meets it: the level shown and running under the build menu,
    // the top and bottom panels shown, no dialog open, no fade running.
    CBaseControl* DownPanel() const
    {
        CKXGameDesktop* desktop = GameDesktop();
        return desktop != nullptr ? desktop->GetDownPanel().get() : nullptr;
    }
    CBaseControl* DownPanelChild(int32_t id) const
    {
        CBaseControl* panel = DownPanel();
        return panel != nullptr ? panel->FindChildByID(id) : nullptr;
    }

    bool GameAtRest() const
    {
        const CKXEngine* engine = GetEngine();
        const CKXGamePart* part = GamePart();
        const CKXGameDesktop* desktop = GameDesktop();
        const int state = engine != nullptr ? engine->GetState() : SCREEN_STATE_NONE;
        return (state == SCREEN_STATE_NEW_GAME || state == SCREEN_STATE_CONTINUE) && !engine->IsFadeActive() &&
               part != nullptr && part->IsActive() && desktop != nullptr && part->GetLevel() != nullptr &&
               desktop->GetMenuStates() == std::vector<int32_t>{SHOW_TERRA_MENUS, MENU_GAME_MODE} &&
               IsShown(desktop->GetTopPanel().get()) && IsShown(desktop->GetDownPanel().get()) &&
               !part->GetLevel()->IsPaused() && part->GetLevel()->IsVisible();
    }

    // The game desktop's hint dialog, or null.
    KXMenu::CHintMenuDlg* HintDialog() const
    {
        CKXGameDesktop* desktop = GameDesktop();
        return desktop != nullptr ? dynamic_cast<KXMenu::CHintMenuDlg*>(desktop->FindChildByID(CKXGameDesktop::ID_HINT))
                                  : nullptr;
    }

    // The game desktop's talk dialog, or null.
    KXMenu::CPersonTalkDlg* TalkDialog() const
    {
        CKXGameDesktop* desktop = GameDesktop();
        return desktop != nullptr ? dynamic_cast<KXMenu::CPersonTalkDlg*>(desktop->GetPersonTalkDlg().get()) : nullptr;
    }

    CBaseControl* NewShopItemDialog() const
    {
        CKXGameDesktop* desktop = GameDesktop();
        return desktop != nullptr ? desktop->FindChildByID(CKXGameDesktop::ID_NEW_SHOP_ITEM) : nullptr;
    }

    // The game desktop's telephone dialog, or null.
    CBaseControl* TelephoneDialog() const
    {
        CKXGameDesktop* desktop = GameDesktop();
        return desktop != nullptr ? desktop->FindChildByID(CKXGameDesktop::ID_TELEPHONE) : nullptr;
    }

    // The pause menu open over the stopped level.
    bool GamePaused() const
    {
        const CKXGameDesktop* desktop = GameDesktop();
        const CKXGamePart* part = GamePart();
        return desktop != nullptr && desktop->HasMenuState(SHOW_PAUSE_MENU_DLG) &&
               IsShown(desktop->GetPauseDlg().get()) && part->GetLevel() != nullptr && part->GetLevel()->IsPaused();
    }

    // The pause menu's question whether to leave the game, while it shows.
    CBaseControl* LeaveQuestion() const
    {
        CKXGameDesktop* desktop = GameDesktop();
        CBaseControl* pause = desktop != nullptr ? desktop->GetPauseDlg().get() : nullptr;
        return pause != nullptr ? pause->FindChildByID(KXMenu::CGamePauseDlg::LEAVE_QUESTION_ID) : nullptr;
    }

    CBaseControl* TopPanelChild(int32_t id) const
    {
        CKXGameDesktop* desktop = GameDesktop();
        CBaseControl* top = desktop != nullptr ? desktop->GetTopPanel().get() : nullptr;
        return top != nullptr ? top->FindChildByID(id) : nullptr;
    }

    CBaseControl* ToolTip() const
    {
        const CKXGameDesktop* desktop = GameDesktop();
        return desktop != nullptr ? desktop->GetToolTipWnd() : nullptr;
    }

    CBaseControl* SaveQuestion() const
    {
        CKXGameDesktop* desktop = GameDesktop();
        return desktop != nullptr ? desktop->GetSaveQuestion().get() : nullptr;
    }

    // The current player's save, empty without one.
    std::string SaveFileName()
    {
        if (GetProfiles() == nullptr || GetProfiles()->GetCurrentProfile() == nullptr) {
            return {};
        }
        return KXSaveFiles::GetSaveFileName(GetPerMachineFolder(), GetProfiles()->GetCurrentProfile()->GetName())
            .c_str();
    }

    CKXMessageBox* MessageBox() const
    {
        CKXGameDesktop* desktop = GameDesktop();
        return desktop != nullptr ? dynamic_cast<CKXMessageBox*>(desktop->FindChildByID(CKXDesktop::MESSAGE_BOX_ID))
                                  : nullptr;
    }

    CBaseControl* DayOffFade() const
    {
        CKXGameDesktop* desktop = GameDesktop();
        return desktop != nullptr ? desktop->FindChildByID(CKXGameDesktop::ID_DAY_OFF_FADE) : nullptr;
    }

    int LevelSpeedMode() const
    {
        const CKXGamePart* part = GamePart();
        return part != nullptr && part->GetLevel() != nullptr ? part->GetLevel()->GetSpeedMode() : -1;
    }

    // The mouse moves to the game point and stays there.
    void MoveTo(int gameX, int gameY)
    {
        int x = 0;
        int y = 0;
        GameToClient(gameX, gameY, x, y);
        m_events.push_back({OstrelTest::MakeMouseEvent(SDL_MOUSEMOTION, x, y)});
    }

    // The market's visible panel of the fresh juice; null when none shows it.
    KXMenu::CMarketReceiptPanel* MarketJuicePanel() const
    {
        CKXGameDesktop* desktop = GameDesktop();
        CBaseControl* dialog = desktop != nullptr ? desktop->GetMarketDlg().get() : nullptr;
        for (int32_t i = 0; dialog != nullptr && i < KXMenu::CMarketDlg::PANEL_COUNT; ++i) {
            auto* panel = dynamic_cast<KXMenu::CMarketReceiptPanel*>(
                dialog->FindChildByID(KXMenu::CMarketDlg::ID_FIRST_PANEL + i));
            if (IsShown(panel) && panel->GetReceipt() != nullptr && panel->GetReceipt()->id == EFoodItem::RC_FRESH_JUICE) {
                return panel;
            }
        }
        return nullptr;
    }
    bool MoveOnto(const CBaseControl* control)
    {
        if (!IsShown(control)) {
            return false;
        }
        const Ostrel::Controls::CRect rect = control->GetScreenRect();
        MoveTo(rect.left + rect.Width() / 2, rect.top + rect.Height() / 2);
        return true;
    }

    // What the game screen shows, for the notes when it is not what the walk waits for.
    std::string DescribeGame() const
    {
        const CKXEngine* engine = GetEngine();
        const CKXGamePart* part = GamePart();
        const CKXGameDesktop* desktop = GameDesktop();
        std::string text = "screen state " + std::to_string(engine != nullptr ? engine->GetState() : -2) +
                           (engine != nullptr && engine->IsFadeActive() ? ", fading" : "") +
                           (part == nullptr ? ", no game part" : part->IsActive() ? ", game active" : ", game inactive");
        if (desktop != nullptr) {
            text += ", menu states";
            for (const int32_t state : desktop->GetMenuStates()) {
                text += " " + std::to_string(state);
            }
            text += IsShown(desktop->GetTopPanel().get()) ? ", top panel shown" : ", top panel hidden";
            text += IsShown(desktop->GetDownPanel().get()) ? ", bottom panel shown" : ", bottom panel hidden";
        }
        if (part != nullptr && part->GetLevel() != nullptr) {
            text += part->GetLevel()->IsPaused() ? ", level paused" : ", level running";
            text += part->GetLevel()->IsVisible() ? "" : ", level hidden";
        }
        return text;
    }

    // Waits as Until does, and notes what the game screen shows when the wait runs out.
    static SAction UntilGame(const std::string& step, const std::string& waitsFor, int frameLimit,
                             std::function<bool(CWalker&)> condition)
    {
        return {step, waitsFor, frameLimit, [condition, frameLimit, frames = 0](CWalker& walker) mutable {
                    if (condition(walker)) {
                        return EResult::Done;
                    }
                    if (++frames == frameLimit) {
                        walker.Note("the game screen: " + walker.DescribeGame());
                    }
                    return EResult::Continue;
                }};
    }

    // --- The script's building blocks ----------------------------------------------------------------

    using CCondition = std::function<bool(CWalker&)>;

    static SAction Until(const std::string& step, const std::string& waitsFor, int frameLimit, CCondition condition)
    {
        return {step, waitsFor, frameLimit,
                [condition](CWalker& walker) { return condition(walker) ? EResult::Done : EResult::Continue; }};
    }

    static SAction Do(const std::string& step, const std::string& what, std::function<bool(CWalker&)> action)
    {
        return {step, what, 0, [action](CWalker& walker) { return action(walker) ? EResult::Done : EResult::Fail; }};
    }

    static SAction Wait(const std::string& step, int frames)
    {
        return {step, "a pause", frames + 1, [frames, count = 0](CWalker&) mutable {
                    return ++count > frames ? EResult::Done : EResult::Continue;
                }};
    }

    static SAction CaptureAction(const std::string& step, const std::string& name)
    {
        return Do(step, "the capture of " + name, [name](CWalker& walker) {
            walker.Capture(name);
            return true;
        });
    }

    // The menu alone again; after a failed step it is forced back, so that the steps after it can
    // still show what they test.
    static SAction MenuBack(const std::string& step)
    {
        return {step, "the main menu at rest", kOpenFrames, [](CWalker& walker) {
                    if (walker.MenuAtRest()) {
                        walker.m_previousStepFailed = false;
                        return EResult::Done;
                    }
                    Desktop* menu = walker.Menu();
                    if (walker.m_previousStepFailed && menu != nullptr) {
                        walker.m_previousStepFailed = false;
                        menu->PopMenuStatesUntil(Desktop::STATE_MAIN_MENU);
                    }
                    return EResult::Continue;
                }};
    }

    // The dialog is left the way a player leaves it: its leave button, or Escape without one.
    static SAction CloseAction(const std::string& step, std::function<CBaseControl*(CWalker&)> dialog)
    {
        return Do(step, "a way out of the dialog", [dialog](CWalker& walker) {
            CBaseControl* shown = dialog(walker);
            CBaseControl* button = shown != nullptr ? FindCloseButton(*shown) : nullptr;
            walker.Note("close " + walker.m_actions[walker.m_index].step + " by " +
                        (button != nullptr ? "its button '" + std::string(button->GetText().View()) + "'"
                                           : std::string("Escape (no leave button found)")));
            if (button != nullptr) {
                return walker.Click(button, false);
            }
            walker.PressKey(SDL_SCANCODE_ESCAPE);
            return true;
        });
    }

    static SAction ClosedAction(const std::string& step, const std::string& dialogName)
    {
        return {step, "the " + dialogName + " closing", kOpenFrames, [](CWalker& walker) {
                    return walker.MenuAtRest() ? EResult::Done : EResult::Continue;
                }};
    }

    // Opens a dialog from the menu's button, waits until it shows and has settled, captures it.
    static void OpenAndCapture(std::vector<SAction>& walk, const std::string& step, int32_t command,
                               const std::string& dialogName, bool shortClick, CCondition shown)
    {
        walk.push_back(MenuBack(step));
        walk.push_back(Do(step, "the menu's button for the " + dialogName, [command, shortClick](CWalker& walker) {
            return walker.Click(walker.MenuButton(command), shortClick);
        }));
        walk.push_back(Until(step,
                             "the " + dialogName + " opening on a " + (shortClick ? "short " : "") +
                                 "click on its menu button",
                             kOpenFrames, std::move(shown)));
        walk.push_back(Wait(step, kSettleFrames));
        walk.push_back(CaptureAction(step, step));
    }

    void SplashSteps(std::vector<SAction>& walk)
    {
        const char* names[] = {"splash_1", "splash_2", "maker_splash"};
        for (size_t index = 0; index < 3; ++index) {
            const std::string step = names[index];
            // Shown fully for a second; then a key skips it.
            walk.push_back(Until(step, "the splash picture " + step + " fully shown", 120, [index](CWalker& walker) {
                const SplashEntry* entry = walker.Splash(index);
                return entry != nullptr && !entry->fadeRunning && entry->alpha >= 1.0f && entry->shownTime >= 1.0f;
            }));
            walk.push_back(CaptureAction(step, step));
            walk.push_back(Do(step, "a key", [](CWalker& walker) {
                walker.PressKey(SDL_SCANCODE_SPACE);
                return true;
            }));
        }
    }

    // The mouse rests beside the menu's buttons until a step moves it.
    static SAction MouseAsideStep()
    {
        return Do("start", "the mouse", [](CWalker& walker) {
            int x = 0;
            int y = 0;
            walker.GameToClient(160, 600, x, y);
            walker.m_events.push_back({OstrelTest::MakeMouseEvent(SDL_MOUSEMOTION, x, y)});
            return true;
        });
    }

    std::vector<SAction> MenusWalk()
    {
        std::vector<SAction> walk;
        walk.push_back(MouseAsideStep());
        SplashSteps(walk);

        // The menu once its darkening has lifted, its background playing at a fixed time.
        walk.push_back(Until("main_menu", "the main menu", 120, [](CWalker& walker) {
            return walker.MenuAtRest() && walker.MenuPart()->GetFrameCounter() >= 30;
        }));
        walk.push_back(CaptureAction("main_menu", "main_menu"));

        // Options: a click on the music slider's track moves it; the dialog is left, and the menu
        // answers the next click.
        OpenAndCapture(walk, "options", Desktop::COMMAND_OPTIONS, "options dialog", false, [](CWalker& walker) {
            return walker.TopState(Desktop::STATE_OPTIONS) && IsShown(walker.OptionsDialog());
        });
        walk.push_back(Do("options", "the music slider", [](CWalker& walker) {
            Ostrel::Controls::CSlider* slider = walker.MusicSlider();
            if (!IsShown(slider)) {
                return false;
            }
            walker.m_sliderBefore = slider->GetPosition();
            const Ostrel::Controls::CRect rect = slider->GetScreenRect();
            walker.ClickAt(rect.left + rect.Width() / 4, rect.top + rect.Height() / 2, false);
            return true;
        }));
        walk.push_back(Until("options", "the music slider moving on a click on its track", 5, [](CWalker& walker) {
            const Ostrel::Controls::CSlider* slider = walker.MusicSlider();
            return slider != nullptr && slider->GetPosition() != walker.m_sliderBefore;
        }));
        // The dialog is left whether or not the slider answered.
        walk.back().keepGoing = true;
        walk.push_back(CloseAction("options", [](CWalker& walker) -> CBaseControl* {
            return walker.OptionsDialog();
        }));
        walk.push_back(ClosedAction("options", "options dialog"));

        // Players, opened by a click whose press and release come in one frame. The empty second
        // row asks for a new player's name above the list; the typed name and Enter add the player
        // and close both.
        OpenAndCapture(walk, "players", Desktop::COMMAND_PROFILES, "players dialog", true, [](CWalker& walker) {
            return walker.TopState(Desktop::STATE_PROFILES) && IsShown(walker.ProfileDialog());
        });
        walk.push_back(Do("new_player", "the empty second row of the players dialog", [](CWalker& walker) {
            return walker.Click(walker.PlayerRowButton(1, KXMenu::CKXProfileDlg::NAME_BUTTON), false);
        }));
        walk.push_back(Until("new_player", "the name entry over the players dialog", kOpenFrames, [](CWalker& walker) {
            return walker.TopState(Desktop::STATE_PLAYER_NAME) && IsShown(walker.PlayerNameDialog()) &&
                   IsShown(walker.ProfileDialog());
        }));
        walk.push_back(Wait("new_player", kSettleFrames));
        walk.push_back(Do("new_player", "typing over the selected suggestion", [](CWalker& walker) {
            walker.m_events.push_back({TextEvent("Wren")});
            return true;
        }));
        walk.push_back(Wait("new_player", 2));
        walk.push_back(CaptureAction("new_player", "new_player"));
        walk.push_back(Do("new_player", "Enter tapped within a frame", [](CWalker& walker) {
            walker.TapKey(SDL_SCANCODE_RETURN);
            return true;
        }));
        walk.push_back(Until("new_player", "the new player added and both dialogs closed", kOpenFrames,
                             [](CWalker& walker) {
                                 const Ostrel::CStdGamePlayerProfiles* profiles = walker.GetProfiles();
                                 return walker.MenuAtRest() && profiles != nullptr && profiles->GetCount() == 2 &&
                                        profiles->GetCurrentProfile() == &profiles->GetProfile(1);
                             }));

        // The new player is deleted again through the list's question, and the list is left by its
        // button.
        OpenAndCapture(walk, "players_two", Desktop::COMMAND_PROFILES, "players dialog", false, [](CWalker& walker) {
            return walker.TopState(Desktop::STATE_PROFILES) && IsShown(walker.ProfileDialog());
        });
        walk.pop_back();
        walk.push_back(Do("delete_question", "the second row's delete button", [](CWalker& walker) {
            return walker.Click(walker.PlayerRowButton(1, KXMenu::CKXProfileDlg::DELETE_BUTTON), false);
        }));
        walk.push_back(Until("delete_question", "the question whether to delete the player", kOpenFrames,
                             [](CWalker& walker) { return IsShown(walker.DeleteQuestion()); }));
        walk.push_back(Wait("delete_question", kSettleFrames));
        walk.push_back(CaptureAction("delete_question", "delete_question"));
        walk.push_back(Do("delete_question", "the question's Yes button", [](CWalker& walker) {
            CBaseControl* question = walker.DeleteQuestion();
            return walker.Click(question != nullptr ? question->FindChildByID(Desktop::COMMAND_YES) : nullptr, false);
        }));
        walk.push_back(Until("delete_question", "the player deleted and the list shown alone", kOpenFrames,
                             [](CWalker& walker) {
                                 const Ostrel::CStdGamePlayerProfiles* profiles = walker.GetProfiles();
                                 return profiles != nullptr && profiles->GetCount() == 1 &&
                                        !IsShown(walker.DeleteQuestion()) && IsShown(walker.ProfileDialog());
                             }));
        walk.push_back(Wait("delete_question", kSettleFrames));
        walk.push_back(CloseAction("delete_question", [](CWalker& walker) -> CBaseControl* {
            return walker.ProfileDialog();
        }));
        walk.push_back(ClosedAction("delete_question", "players dialog"));

        // The yes/no questions of a player who has played: continue? no; a new game? no.
        OpenAndCapture(walk, "question", Desktop::COMMAND_PLAY, "question whether to continue", false,
                       [](CWalker& walker) {
                           return walker.TopState(Desktop::STATE_CONTINUE_QUESTION) &&
                                  IsShown(walker.MenuChild(Desktop::ID_CONTINUE_QUESTION));
                       });
        walk.push_back(Do("question", "the question's No button", [](CWalker& walker) {
            return walker.Click(walker.Answer(Desktop::ID_CONTINUE_QUESTION, Desktop::COMMAND_NO), false);
        }));
        walk.push_back(Until("question", "the question whether to start a new game after No", kOpenFrames,
                             [](CWalker& walker) {
                                 return walker.TopState(Desktop::STATE_NEW_GAME_QUESTION) &&
                                        IsShown(walker.MenuChild(Desktop::ID_NEW_GAME_QUESTION));
                             }));
        walk.push_back(Wait("question", kSettleFrames));
        walk.push_back(Do("question", "the second question's No button", [](CWalker& walker) {
            return walker.Click(walker.Answer(Desktop::ID_NEW_GAME_QUESTION, Desktop::COMMAND_NO), false);
        }));
        walk.push_back(ClosedAction("question", "question (answered No)"));

        // The castle's interior over the menu: the room drawn, no good on sale; its close button gives
        // the menu back and switches the interior off.
        OpenAndCapture(walk, "home", Desktop::COMMAND_INTERIOR, "castle's interior", false, [](CWalker& walker) {
            const CKXPart* interior = walker.InteriorPart();
            return walker.TopState(Desktop::STATE_INTERIOR) && IsShown(walker.InteriorCloseButton()) &&
                   interior != nullptr && interior->IsActive() && interior->IsVisible();
        });
        walk.push_back(Do("home", "the interior's close button", [](CWalker& walker) {
            return walker.Click(walker.InteriorCloseButton(), false);
        }));
        walk.push_back(ClosedAction("home", "castle's interior"));
        walk.push_back(Until("home", "the interior switched off", kOpenFrames, [](CWalker& walker) {
            const CKXPart* interior = walker.InteriorPart();
            return interior != nullptr && !interior->IsActive() && !interior->IsVisible();
        }));

        // Help last of the dialogs: a help that stops the program loses only what follows it.
        OpenAndCapture(walk, "help", Desktop::COMMAND_HELP, "help", false,
                       [](CWalker& walker) { return IsShown(walker.HelpDialog()); });
        // Next turns to the second page and previous back to the first.
        const auto page = [](CWalker& walker) {
            const auto* help = dynamic_cast<const KXMenu::CKXHelpLogDlg*>(walker.HelpDialog());
            return help != nullptr ? help->GetPage() : 0;
        };
        const auto turn = [page](int32_t button, int32_t to) {
            return std::vector<SAction>{
                Do("help", "the help's " + std::string(to > KXMenu::CKXHelpLogDlg::FIRST_PAGE ? "next" : "previous") +
                               " button",
                   [button](CWalker& walker) {
                       CBaseControl* help = walker.HelpDialog();
                       return walker.Click(help != nullptr ? help->FindChildByID(button) : nullptr, false);
                   }),
                Until("help", "help page " + std::to_string(to), kOpenFrames, [page, to](CWalker& walker) {
                    const CBaseControl* help = walker.HelpDialog();
                    const CBaseControl* shown = help != nullptr ? help->FindChildByID(to) : nullptr;
                    return page(walker) == to && IsShown(shown);
                }),
            };
        };
        for (const std::vector<SAction>& steps : {turn(KXMenu::CKXHelpLogDlg::NEXT_BUTTON, KXMenu::CKXHelpLogDlg::FIRST_PAGE + 1),
                                                  turn(KXMenu::CKXHelpLogDlg::PREVIOUS_BUTTON, KXMenu::CKXHelpLogDlg::FIRST_PAGE)}) {
            walk.insert(walk.end(), steps.begin(), steps.end());
        }
        walk.push_back(CloseAction("help", [](CWalker& walker) { return walker.HelpDialog(); }));
        walk.push_back(ClosedAction("help", "help"));

        // The menu's way out ends the program.
        walk.push_back(MenuBack("quit"));
        walk.push_back(Do("quit", "the menu's Quit button", [](CWalker& walker) {
            return walker.Click(walker.MenuButton(Desktop::COMMAND_QUIT), false);
        }));
        walk.push_back(Until("quit", "the program ending after Quit", 40, [](CWalker&) { return false; }));
        return walk;
    }

    std::vector<SAction> FirstPlayWalk()
    {
        std::vector<SAction> walk;
        walk.push_back(MouseAsideStep());
        // The splash is skipped picture by picture.
        walk.push_back({"splash", "the main menu after skipping the splash", 200, [](CWalker& walker) {
                            if (walker.MenuAtRest() && walker.MenuPart()->GetFrameCounter() >= 10) {
                                return EResult::Done;
                            }
                            if (walker.Splash(0) != nullptr && ++walker.m_skipCounter % 8 == 0) {
                                walker.PressKey(SDL_SCANCODE_SPACE);
                            }
                            return EResult::Continue;
                        }});

        // A fresh store's player has no name: the player button says a new player is to be named,
        // play asks for the name, the typed name is taken and the dialog's button leads on to the
        // intro comic.
        walk.push_back(Do("name_entry", "the player button naming no player yet", [](CWalker& walker) {
            const CBaseControl* button = walker.MenuButton(Desktop::COMMAND_PROFILE_BUTTON);
            const std::string text = button != nullptr ? std::string(button->GetText().View()) : "(no button)";
            walker.Note("player button '" + text + "'");
            return IsShown(button) && text == "- new player -";
        }));
        OpenAndCapture(walk, "name_entry", Desktop::COMMAND_PLAY, "name entry", false, [](CWalker& walker) {
            return walker.TopState(Desktop::STATE_NEW_PLAYER_NAME) && IsShown(walker.PlayerNameDialog());
        });
        // The capture above shows the empty field; the typed name shows in the next one.
        walk.push_back(Do("name_entry", "typing", [](CWalker& walker) {
            // Straight into the name field, which has the keyboard without a click. The suggested
            // name is rubbed out key by key, each key tapped within a frame, as a player would.
            if (CBaseControl* field = FindEdit(walker.PlayerNameDialog())) {
                for (int i = 0; i < field->GetText().GetLength(); ++i) {
                    walker.TapKey(SDL_SCANCODE_BACKSPACE);
                }
            }
            walker.m_events.push_back({TextEvent("Ada")});
            return true;
        }));
        walk.push_back(Wait("name_entry", 2));
        walk.push_back(CaptureAction("name_entry", "name_entry_typed"));
        walk.push_back(CloseAction("name_entry", [](CWalker& walker) -> CBaseControl* {
            return walker.PlayerNameDialog();
        }));
        walk.push_back(Until("name_entry", "the typed name taken and the intro comic asked for", kOpenFrames,
                             [](CWalker& walker) {
                                 const CKXEngine* engine = walker.GetEngine();
                                 const bool toComic = engine != nullptr &&
                                                      (engine->GetState() == SCREEN_STATE_INTRO_COMIC ||
                                                       engine->GetFadeTarget() == SCREEN_STATE_INTRO_COMIC);
                                 return toComic && walker.GetProfiles() != nullptr &&
                                        walker.GetProfiles()->HasProfile("Ada");
                             }));

        // The first page with its first two balloons, the second one printed.
        walk.push_back({"comic", "the intro comic", kOpenFrames + 40, [](CWalker& walker) {
                            CKXEngine* engine = walker.GetEngine();
                            if (engine == nullptr) {
                                return EResult::Continue;
                            }
                            // After a failed name entry the comic is asked for directly.
                            if (walker.m_previousStepFailed) {
                                walker.m_previousStepFailed = false;
                                engine->RequestState(SCREEN_STATE_INTRO_COMIC);
                            }
                            auto* intro = dynamic_cast<CKXComixPart*>(engine->GetPart(PART_SLOT_INTRO_COMIC));
                            CKXComixDesktop* desktop = intro != nullptr ? intro->GetComixDesktop() : nullptr;
                            const bool shown = desktop != nullptr && intro->IsActive() && !engine->IsFadeActive() &&
                                               desktop->GetPageName() == Ostrel::CString("page_1") &&
                                               IsShown(desktop->GetBalloon(COMIX_INTRO_1_2));
                            return shown ? EResult::Done : EResult::Continue;
                        }});
        // The second balloon's text prints to its last glyph, the spaces taking their turns too.
        walk.push_back(Until("comic", "the second balloon's text printed whole", kOpenFrames + 60, [](CWalker& walker) {
            CKXEngine* engine = walker.GetEngine();
            auto* intro =
                engine != nullptr ? dynamic_cast<CKXComixPart*>(engine->GetPart(PART_SLOT_INTRO_COMIC)) : nullptr;
            CKXComixDesktop* desktop = intro != nullptr ? intro->GetComixDesktop() : nullptr;
            const KXMenu::CComixBallonWnd* balloon =
                desktop != nullptr ? desktop->GetBalloon(COMIX_INTRO_1_2) : nullptr;
            return IsShown(balloon) && !balloon->IsPrinting();
        }));
        walk.push_back(Wait("comic", 20));
        walk.push_back(CaptureAction("comic", "comic"));
        walk.push_back(Do("comic", "the end of the walk", [](CWalker& walker) {
            walker.RequestQuit();
            return true;
        }));
        return walk;
    }

    // The splash skipped picture by picture, up to the menu at rest.
    static SAction SkipSplash()
    {
        return {"splash", "the main menu after skipping the splash", 200, [](CWalker& walker) {
                    if (walker.MenuAtRest() && walker.MenuPart()->GetFrameCounter() >= 10) {
                        return EResult::Done;
                    }
                    if (walker.Splash(0) != nullptr && ++walker.m_skipCounter % 8 == 0) {
                        walker.PressKey(SDL_SCANCODE_SPACE);
                    }
                    return EResult::Continue;
                }};
    }

    // A text of a panel's child, or a note that it is missing.
    static std::string ChildText(const CBaseControl* panel, int32_t id)
    {
        const CBaseControl* child = panel != nullptr ? panel->FindChildByID(id) : nullptr;
        return child != nullptr ? std::string(child->GetText().View()) : "(no child " + std::to_string(id) + ")";
    }

    std::vector<SAction> GameWalk()
    {
        std::vector<SAction> walk;
        walk.push_back(MouseAsideStep());
        walk.push_back(SkipSplash());

        // A player who has played: play asks whether to continue; No asks whether to start anew,
        // and Yes starts the new game behind the loading screen.
        walk.push_back(MenuBack("new_game"));
        walk.push_back(Do("new_game", "the menu's Play button", [](CWalker& walker) {
            return walker.Click(walker.MenuButton(Desktop::COMMAND_PLAY), false);
        }));
        walk.push_back(Until("new_game", "the question whether to continue", kOpenFrames, [](CWalker& walker) {
            return walker.TopState(Desktop::STATE_CONTINUE_QUESTION) &&
                   IsShown(walker.MenuChild(Desktop::ID_CONTINUE_QUESTION));
        }));
        walk.push_back(Wait("new_game", kSettleFrames));
        walk.push_back(Do("new_game", "the question's No button", [](CWalker& walker) {
            return walker.Click(walker.Answer(Desktop::ID_CONTINUE_QUESTION, Desktop::COMMAND_NO), false);
        }));
        walk.push_back(Until("new_game", "the question whether to start a new game", kOpenFrames, [](CWalker& walker) {
            return walker.TopState(Desktop::STATE_NEW_GAME_QUESTION) &&
                   IsShown(walker.MenuChild(Desktop::ID_NEW_GAME_QUESTION));
        }));
        walk.push_back(Wait("new_game", kSettleFrames));
        walk.push_back(Do("new_game", "the second question's Yes button", [](CWalker& walker) {
            return walker.Click(walker.Answer(Desktop::ID_NEW_GAME_QUESTION, Desktop::COMMAND_YES), false);
        }));

        // A new game opens with the intro comic; its skip button leads on to the game.
        walk.push_back(Until("new_game", "the intro comic's skip button", 120, [](CWalker& walker) {
            return IsShown(walker.ComicSkipButton()) && !walker.GetEngine()->IsFadeActive();
        }));
        walk.push_back(Do("new_game", "the comic's skip button", [](CWalker& walker) {
            return walker.Click(walker.ComicSkipButton(), false);
        }));

        // The new game's script starts with Mira's welcome in the talk dialog over the running
        // level. OK while her words still type shows them whole; OK again closes the dialog, and
        // its menu state leaves the stack once the fade has ended.
        walk.push_back(UntilGame("person_talk", "Mira's welcome in the talk dialog after the new game's loading", 300,
                                 [](CWalker& walker) {
                                     const CKXGameDesktop* desktop = walker.GameDesktop();
                                     return IsShown(walker.TalkDialog()) && desktop->HasMenuState(SHOW_PERSON_TALK_DLG) &&
                                            !walker.GetEngine()->IsFadeActive();
                                 }));
        walk.push_back(Wait("person_talk", 3));
        // A bird crossing at the pace of the frames would never land on the same pixels twice.
        walk.push_back(Do("person_talk", "the birds held back", [](CWalker& walker) {
            CKXGamePart* part = walker.GamePart();
            CKXLevel* level = part != nullptr ? part->GetLevel() : nullptr;
            auto* birds = level != nullptr ? dynamic_cast<KXObjects::CKXBirdsFly*>(level->FindObjectByID(BIRDS_FLY_MANAGER))
                                           : nullptr;
            if (birds == nullptr) {
                return false;
            }
            birds->GetBirds().clear();
            birds->SetCountdown(1.0e9f);
            return true;
        }));
        walk.push_back(Do("person_talk", "Mira's name, portrait and words still typing", [](CWalker& walker) {
            KXMenu::CPersonTalkDlg* talk = walker.TalkDialog();
            const std::string name = ChildText(talk, KXMenu::CPersonTalkDlg::ID_NAME);
            const std::string text = ChildText(talk, KXMenu::CPersonTalkDlg::ID_TEXT);
            walker.Note("talk by '" + name + "': '" + text + "'");
            const Ostrel::Graphics::CSprite* avatars = GetPersonAvatarSprite();
            return name == "Mira" && text.find("Welcome") == 0 && !talk->GetTextLabel()->IsFinished() &&
                   avatars != nullptr && talk->GetPortrait()->GetSprite() == avatars &&
                   avatars->GetFrameIndex() == EPerson::PERS_MIRA;
        }));
        walk.push_back(Do("person_talk", "OK while the words type", [](CWalker& walker) {
            return walker.Click(walker.TalkDialog()->GetOkButton(), false);
        }));
        walk.push_back(UntilGame("person_talk", "the whole text shown at once, the dialog still open", kOpenFrames,
                                 [](CWalker& walker) {
                                     KXMenu::CPersonTalkDlg* talk = walker.TalkDialog();
                                     return talk->GetTextLabel()->IsFinished() && IsShown(talk) &&
                                            walker.GameDesktop()->HasMenuState(SHOW_PERSON_TALK_DLG);
                                 }));
        walk.push_back(Wait("person_talk", kSettleFrames));
        walk.push_back(CaptureAction("person_talk", "person_talk"));
        walk.push_back(Do("person_talk", "OK on the whole text", [](CWalker& walker) {
            return walker.Click(walker.TalkDialog()->GetOkButton(), false);
        }));
        walk.push_back(UntilGame("person_talk", "the talk dialog closed", kOpenFrames, [](CWalker& walker) {
            return !IsShown(walker.TalkDialog()) && !walker.GameDesktop()->HasMenuState(SHOW_PERSON_TALK_DLG);
        }));

        // The talk is followed by the script's hint: its balloon below the task list with the close
        // button, and the snake running round the list. The close button closes it once it is up.
        walk.push_back(UntilGame("hint", "the hint balloon after the talk, the snake round the task list", kOpenFrames,
                                 [](CWalker& walker) {
                                     const KXMenu::CHintMenuDlg* hint = walker.HintDialog();
                                     return IsShown(hint) && !hint->HasLiveShowCurve() &&
                                            walker.GameDesktop()->HasMenuState(SHOW_HINT_DLG) &&
                                            IsShown(hint->GetCloseButton());
                                 }));
        walk.push_back(Wait("hint", kSettleFrames));
        walk.push_back(CaptureAction("hint", "hint"));
        walk.push_back(Do("hint", "the hint's close button", [](CWalker& walker) {
            return walker.Click(walker.HintDialog()->GetCloseButton(), false);
        }));
        walk.push_back(UntilGame("hint", "the hint closed and the game at rest", kOpenFrames,
                                 [](CWalker& walker) { return !IsShown(walker.HintDialog()) && walker.GameAtRest(); }));

        // The game screen: the level running under the build menu, both panels with their
        // counters and the pause button, no dialog open.
        walk.push_back(UntilGame("game_screen", "the game screen with its panels after the new game's loading", 300,
                             [](CWalker& walker) { return walker.GameAtRest(); }));
        walk.push_back(Wait("game_screen", kSettleFrames));
        walk.push_back(Do("game_screen", "the panels' counters and buttons", [](CWalker& walker) {
            CKXGameDesktop* desktop = walker.GameDesktop();
            const CBaseControl* top = desktop != nullptr ? desktop->GetTopPanel().get() : nullptr;
            const CBaseControl* pause = top != nullptr ? top->FindChildByID(CKXGameDesktop::CMD_PAUSE) : nullptr;
            const std::string money = ChildText(top, CKXGameDesktop::ID_MONEY);
            const std::string units = ChildText(top, CKXGameDesktop::ID_UNITS);
            walker.Note("money '" + money + "', villagers '" + units + "', tech points '" +
                        ChildText(top, CKXGameDesktop::ID_TECHPOINTS) + "'");
            const bool counters = !money.empty() && std::isdigit(static_cast<unsigned char>(money[0])) &&
                                  units.find('/') != std::string::npos;
            return counters && IsShown(pause) && !IsShown(desktop->GetPauseDlg().get());
        }));
        walk.push_back(CaptureAction("game_screen", "game_screen"));

        // The villager panel: the next button selects a villager, whose picture, name, activity and
        // bars the panel shows.
        walk.push_back(Do("villager_panel", "the panel's next button", [](CWalker& walker) {
            return walker.Click(walker.DownPanelChild(KXMenu::CKXGameUnitDlg::ID_NEXT), false);
        }));
        walk.push_back(UntilGame("villager_panel", "the selected villager's name in the panel", kOpenFrames,
                                 [](CWalker& walker) {
                                     return !ChildText(walker.DownPanel(), KXMenu::CKXGameUnitDlg::ID_NAME).empty() &&
                                            walker.GameAtRest();
                                 }));
        walk.push_back(Wait("villager_panel", kSettleFrames));
        walk.push_back(CaptureAction("villager_panel", "villager_panel"));
        // Twelve recent skills, as a villager gains them by working; the right arrow held runs the
        // bar to its last items and stops there, and the release leaves it at rest.
        walk.push_back(Do("skill_arrows", "twelve recent skills and the right arrow pressed", [](CWalker& walker) {
            auto* unit = dynamic_cast<CKXUnit*>(walker.GamePart()->GetLevel()->GetActiveUnit().get());
            const CBaseControl* arrow = walker.DownPanelChild(5122);
            if (unit == nullptr || !IsShown(arrow)) {
                return false;
            }
            for (int32_t skill = 0; skill < 12; ++skill) {
                unit->AddRecentSkill(skill);
            }
            const Ostrel::Controls::CRect rect = arrow->GetScreenRect();
            int x = 0;
            int y = 0;
            walker.GameToClient(rect.left + rect.Width() / 2, rect.top + rect.Height() / 2, x, y);
            walker.m_events.push_back({OstrelTest::MakeMouseEvent(SDL_MOUSEMOTION, x, y)});
            walker.m_events.push_back({OstrelTest::MakeMouseEvent(SDL_MOUSEBUTTONDOWN, x, y)});
            return true;
        }));
        walk.push_back(UntilGame("skill_arrows", "the skill bar held at its last items", 600, [](CWalker& walker) {
            auto* bar = dynamic_cast<KXMenu::CSkillBarCtrl*>(walker.DownPanelChild(KXMenu::CKXGameUnitDlg::ID_SKILL_BAR));
            return bar != nullptr && bar->GetItemCount() == 12 &&
                   bar->GetFirstIndex() == bar->GetItemCount() - bar->GetPanelCount() + 1 && bar->GetMotion() == 0;
        }));
        walk.push_back(Do("skill_arrows", "the right arrow released", [](CWalker& walker) {
            const Ostrel::Controls::CRect rect = walker.DownPanelChild(5122)->GetScreenRect();
            int x = 0;
            int y = 0;
            walker.GameToClient(rect.left + rect.Width() / 2, rect.top + rect.Height() / 2, x, y);
            walker.m_events.push_back({OstrelTest::MakeMouseEvent(SDL_MOUSEBUTTONUP, x, y)});
            return true;
        }));
        walk.push_back(UntilGame("skill_arrows", "the skill bar at rest with its right arrow disabled", kOpenFrames,
                                 [](CWalker& walker) {
                                     auto* bar = dynamic_cast<KXMenu::CSkillBarCtrl*>(
                                         walker.DownPanelChild(KXMenu::CKXGameUnitDlg::ID_SKILL_BAR));
                                     return bar != nullptr && bar->GetRequest() == 0 && bar->GetOffset() == 0.0f &&
                                            walker.DownPanelChild(5122)->HasStyle(Ostrel::Controls::StyleDisabled);
                                 }));
        walk.push_back(Wait("skill_arrows", kSettleFrames));
        walk.push_back(CaptureAction("skill_arrows", "skill_arrows"));

        // The worms' counter as the worm manager shows it: five worms come out at the worms' fields
        // (off the screen), then telegram 18 shuts them down and the counter goes.
        walk.push_back(Do("worms_counter", "state 13 with 5 worms", [](CWalker& walker) {
            CKXGamePart* part = walker.GamePart();
            CKXLevel* level = part != nullptr ? part->GetLevel() : nullptr;
            auto* worms = level != nullptr ? dynamic_cast<KXObjects::CKXWormManager*>(level->FindObjectByID(WORM_MANAGER))
                                           : nullptr;
            if (worms == nullptr) {
                return false;
            }
            worms->WormsAppear(5, 0.0f, 0);
            return worms->GetWorms().size() == 5u;
        }));
        walk.push_back(UntilGame("worms_counter", "the worms' counter showing 5", kOpenFrames, [](CWalker& walker) {
            const CBaseControl* counter = walker.GameDesktop()->FindChildByID(CKXGameDesktop::ID_WORMS_COUNTER);
            return IsShown(counter) && ChildText(counter, KXMenu::CWormsCounterDlg::ID_COUNT) == "5";
        }));
        walk.push_back(Wait("worms_counter", kSettleFrames));
        walk.push_back(CaptureAction("worms_counter", "worms_counter"));
        walk.push_back(Do("worms_counter", "telegram 18 to the worm manager", [](CWalker& walker) {
            CKXGamePart* part = walker.GamePart();
            CKXLevel* level = part != nullptr ? part->GetLevel() : nullptr;
            if (level == nullptr) {
                return false;
            }
            level->SendTelegramToId(nullptr, WORM_MANAGER, 18, nullptr);
            return true;
        }));
        walk.push_back(UntilGame("worms_counter", "the worms' counter gone", kOpenFrames, [](CWalker& walker) {
            return !IsShown(walker.GameDesktop()->FindChildByID(CKXGameDesktop::ID_WORMS_COUNTER)) &&
                   walker.GameAtRest();
        }));

        // The mouse rests on the villagers' counter: its tool tip shows after the hover delay and
        // goes when the mouse moves on.
        walk.push_back(Do("tool_tip", "the villagers' counter", [](CWalker& walker) {
            return walker.MoveOnto(walker.TopPanelChild(CKXGameDesktop::ID_UNITS));
        }));
        walk.push_back(UntilGame("tool_tip", "the tool tip of the villagers' counter", 30, [](CWalker& walker) {
            const CBaseControl* tip = walker.ToolTip();
            const CBaseControl* text = tip != nullptr ? tip->FindChildByID(100) : nullptr;
            return IsShown(tip) && text != nullptr && !text->GetText().IsEmpty();
        }));
        walk.push_back(Wait("tool_tip", 3));
        walk.push_back(Do("tool_tip", "the tool tip's text from the locale", [](CWalker& walker) {
            const std::string text = ChildText(walker.ToolTip(), 100);
            walker.Note("tool tip '" + text + "'");
            return text.find("Villagers") != std::string::npos;
        }));
        walk.push_back(CaptureAction("tool_tip", "tool_tip"));
        walk.push_back(Do("tool_tip", "the mouse moving on to the money's title", [](CWalker& walker) {
            walker.MoveTo(189, 16);
            return true;
        }));
        walk.push_back(UntilGame("tool_tip", "the tool tip hidden after the mouse moved on", kOpenFrames,
                                 [](CWalker& walker) { return !IsShown(walker.ToolTip()) && walker.GameAtRest(); }));

        // The garden bed with four of its cells sown: the mouse resting on it shows its balloon with
        // the potato's icon, which goes when the mouse moves on; the cells are bare again after.
        walk.push_back(Do("gradka_hover", "four of the bed's cells sown and the mouse on the bed", [](CWalker& walker) {
            KXObjects::CKXGradka* bed = walker.GardenBed();
            if (bed == nullptr || bed->GetCells().size() < 4) {
                return false;
            }
            for (size_t cell = 0; cell < 4; ++cell) {
                bed->GetCells()[cell].seeded = 1;
            }
            const KXObjects::SObjectRect bounds = bed->GetBounds();
            const Ostrel::Geometry::CPoint at =
                walker.GamePart()->GetLevel()->MapToScreen((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
            walker.MoveTo(at.x, at.y);
            return true;
        }));
        walk.push_back(UntilGame("gradka_hover", "the bed's balloon shown", 60,
                                 [](CWalker& walker) { return walker.GardenBedBalloonShown(); }));
        walk.push_back(Wait("gradka_hover", 3));
        walk.push_back(CaptureAction("gradka_hover", "gradka_hover"));
        walk.push_back(Do("gradka_hover", "the mouse moving on to the money's title", [](CWalker& walker) {
            walker.MoveTo(189, 16);
            return true;
        }));
        walk.push_back(UntilGame("gradka_hover", "the bed's balloon gone after the mouse moved on", 60,
                                 [](CWalker& walker) { return !walker.GardenBedBalloonShown() && walker.GameAtRest(); }));
        walk.push_back(Do("gradka_hover", "the bed's cells bare again", [](CWalker& walker) {
            for (KXObjects::CGradkaCell& cell : walker.GardenBed()->GetCells()) {
                cell.seeded = 0;
            }
            return true;
        }));

        // The mill's tool tip: the view goes to the mill, the mouse rests on it and its balloon
        // shows; it goes when the mouse moves on, and the view comes back to where it was.
        walk.push_back(Do("mill_tool_tip", "the view on the mill", [](CWalker& walker) {
            CKXLevel* level = walker.GamePart()->GetLevel();
            if (dynamic_cast<KXObjects::CKXMill*>(level->FindObjectByID(MILL)) == nullptr) {
                return false;
            }
            g_viewBeforeMill[0] = level->GetCameraPositionX();
            g_viewBeforeMill[1] = level->GetCameraPositionY();
            level->StopCameraFollow();
            level->SetCameraPosition(kMillCameraX, kMillCameraY);
            return true;
        }));
        walk.push_back(Wait("mill_tool_tip", 2));
        walk.push_back(Do("mill_tool_tip", "the mouse on the mill", [](CWalker& walker) {
            CKXLevel* level = walker.GamePart()->GetLevel();
            const Ostrel::Geometry::CPoint at = level->MapToScreen(kMillPointX, kMillPointY);
            walker.MoveTo(at.x, at.y);
            return true;
        }));
        walk.push_back(UntilGame("mill_tool_tip", "the mill's tool tip shown", 60, [](CWalker& walker) {
            CKXLevel* level = walker.GamePart()->GetLevel();
            auto* mill = dynamic_cast<KXObjects::CKXMill*>(level->FindObjectByID(MILL));
            return mill != nullptr && mill->HasToolTip() &&
                   KXObjects::Balloons::IsCurrent(level, mill->GetBalloon().get());
        }));
        walk.push_back(Wait("mill_tool_tip", 3));
        walk.push_back(CaptureAction("mill_tool_tip", "mill_tool_tip"));
        walk.push_back(Do("mill_tool_tip", "the mouse moving on to the money's title", [](CWalker& walker) {
            walker.MoveTo(189, 16);
            return true;
        }));
        walk.push_back(UntilGame("mill_tool_tip", "the mill's tool tip gone after the mouse moved on", 60,
                                 [](CWalker& walker) {
                                     CKXLevel* level = walker.GamePart()->GetLevel();
                                     auto* mill = dynamic_cast<KXObjects::CKXMill*>(level->FindObjectByID(MILL));
                                     return mill != nullptr &&
                                            !KXObjects::Balloons::IsCurrent(level, mill->GetBalloon().get()) &&
                                            walker.GameAtRest();
                                 }));
        walk.push_back(Do("mill_tool_tip", "the view back where it was", [](CWalker& walker) {
            walker.GamePart()->GetLevel()->SetCameraPosition(g_viewBeforeMill[0], g_viewBeforeMill[1]);
            return true;
        }));
        walk.push_back(Wait("mill_tool_tip", 1));

        // The fountain flowing: the six figurines' places shown as at the ends of their flights, the
        // fountain plays its start scene through and its water fades in, captured in view. The water
        // and the places are hidden again after, so that the village of the steps after looks as
        // it did.
        walk.push_back(Do("fountain_flowing", "the view on the fountain and the six places shown", [](CWalker& walker) {
            CKXLevel* level = walker.GamePart()->GetLevel();
            const KXObjects::IGameObject* fountain = level->FindObjectByID(FOUNTAIN);
            if (dynamic_cast<const KXObjects::CKXFountain*>(fountain) == nullptr) {
                return false;
            }
            g_viewBeforeFountain[0] = level->GetCameraPositionX();
            g_viewBeforeFountain[1] = level->GetCameraPositionY();
            level->StopCameraFollow();
            level->SetCameraPosition(fountain->GetPosition().x - 512.0f, fountain->GetPosition().y - 330.0f);
            for (int32_t id = FIGURINE_1_PLACE; id <= FIGURINE_6_PLACE; ++id) {
                KXObjects::IGameObject* place = level->FindObjectByID(id);
                if (place == nullptr) {
                    return false;
                }
                place->SetActive(true);
            }
            return true;
        }));
        walk.push_back(UntilGame("fountain_flowing", "the fountain flowing after its scene", 400, [](CWalker& walker) {
            const auto* fountain =
                dynamic_cast<const KXObjects::CKXFountain*>(walker.GamePart()->GetLevel()->FindObjectByID(FOUNTAIN));
            return fountain != nullptr && fountain->IsFlowing();
        }));
        // The water's fade and the places' bursts over.
        walk.push_back(Wait("fountain_flowing", 30));
        walk.push_back(CaptureAction("fountain_flowing", "fountain_flowing"));
        walk.push_back(Do("fountain_flowing", "the water and the places hidden, the view back", [](CWalker& walker) {
            CKXLevel* level = walker.GamePart()->GetLevel();
            for (int32_t id = FIGURINE_1_PLACE; id <= FIGURINE_6_PLACE; ++id) {
                level->FindObjectByID(id)->SetVisible(false);
            }
            if (KXObjects::IGameObject* water = level->FindObjectByID(FOUNTAIN_UP_WATER)) {
                water->SetVisible(false);
            }
            level->SetCameraPosition(g_viewBeforeFountain[0], g_viewBeforeFountain[1]);
            return true;
        }));
        walk.push_back(Wait("fountain_flowing", 1));

        // A message box as the game shows one: its button closes and destroys it.
        walk.push_back(Do("message_box", "a message box over the game", [](CWalker& walker) {
            CKXGameDesktop* desktop = walker.GameDesktop();
            return desktop != nullptr && desktop->CKXDesktop::ShowMessageBox("The storage is full.", 0) != nullptr;
        }));
        walk.push_back(UntilGame("message_box", "the message box shown", kOpenFrames,
                                 [](CWalker& walker) { return IsShown(walker.MessageBox()); }));
        walk.push_back(Wait("message_box", kSettleFrames));
        walk.push_back(CaptureAction("message_box", "message_box"));
        walk.push_back(Do("message_box", "the message box's button", [](CWalker& walker) {
            CKXMessageBox* box = walker.MessageBox();
            return box != nullptr && walker.Click(box->GetButton().get(), false);
        }));
        walk.push_back(UntilGame("message_box", "the message box gone after its button", kOpenFrames,
                                 [](CWalker& walker) { return walker.MessageBox() == nullptr && walker.GameAtRest(); }));

        // What a continue from a damaged save tells the player: the backup played, in a message
        // box that its button closes.
        walk.push_back(Do("save_from_backup", "the notice of a game continued from its backup", [](CWalker& walker) {
            CKXGameDesktop* desktop = walker.GameDesktop();
            if (desktop == nullptr) {
                return false;
            }
            desktop->TellSaveRecovery(ESaveRecovery::FromBackup);
            return true;
        }));
        walk.push_back(UntilGame("save_from_backup", "the notice shown", kOpenFrames,
                                 [](CWalker& walker) { return IsShown(walker.MessageBox()); }));
        walk.push_back(Wait("save_from_backup", kSettleFrames));
        walk.push_back(CaptureAction("save_from_backup", "save_from_backup"));
        walk.push_back(Do("save_from_backup", "the notice's button", [](CWalker& walker) {
            CKXMessageBox* box = walker.MessageBox();
            return box != nullptr && walker.Click(box->GetButton().get(), false);
        }));
        walk.push_back(UntilGame("save_from_backup", "the notice gone and the game at rest", kOpenFrames,
                                 [](CWalker& walker) { return walker.MessageBox() == nullptr && walker.GameAtRest(); }));

        // A save that read only in part: the question whether to go on with what could be read,
        // whose Yes goes on with the game.
        walk.push_back(Do("save_damaged", "the question after a partly read save", [](CWalker& walker) {
            CKXGameDesktop* desktop = walker.GameDesktop();
            if (desktop == nullptr) {
                return false;
            }
            desktop->TellSaveRecovery(ESaveRecovery::PartlyRead);
            return true;
        }));
        walk.push_back(UntilGame("save_damaged", "the question shown", kOpenFrames,
                                 [](CWalker& walker) { return IsShown(walker.SaveQuestion()); }));
        walk.push_back(Wait("save_damaged", kSettleFrames));
        walk.push_back(CaptureAction("save_damaged", "save_damaged"));
        walk.push_back(Do("save_damaged", "the question's Yes button", [](CWalker& walker) {
            CBaseControl* question = walker.SaveQuestion();
            return walker.Click(question != nullptr ? question->FindChildByID(KXMenu::CGamePauseDlg::COMMAND_YES) : nullptr,
                                false);
        }));
        walk.push_back(UntilGame("save_damaged", "the question gone and the game at rest", 60,
                                 [](CWalker& walker) { return !IsShown(walker.SaveQuestion()) && walker.GameAtRest(); }));

        // The day-off fade darkens the game, holds and lifts by itself.
        walk.push_back(Do("day_off", "the day-off fade's menu state", [](CWalker& walker) {
            CKXGameDesktop* desktop = walker.GameDesktop();
            return desktop != nullptr && desktop->SetMenuState(SHOW_DAY_OFF_FADE, true);
        }));
        walk.push_back(UntilGame("day_off", "the day-off fade shown", kOpenFrames,
                                 [](CWalker& walker) { return IsShown(walker.DayOffFade()); }));
        walk.push_back(Wait("day_off", 5));
        walk.push_back(CaptureAction("day_off", "day_off_fade"));
        walk.push_back(UntilGame("day_off", "the day-off fade lifted and the game at rest", 60, [](CWalker& walker) {
            return !IsShown(walker.DayOffFade()) && walker.GameAtRest();
        }));

        // The testers' cheat window, built from its layer with the debug keys on: holding its
        // fast button runs the level fast until the button is let go, and its cheat buttons are
        // answered by the window. Nothing in it closes it, so the walk hides it again.
        walk.push_back(Do("cheat_window", "the cheat window built with the debug keys on", [](CWalker& walker) {
            CKXGameDesktop* desktop = walker.GameDesktop();
            if (desktop == nullptr || !walker.IsKeysOn()) {
                return false;
            }
            walker.m_cheatWindow = desktop->LoadDialog("CheatWnd", desktop, "place/GameMenus.place");
            if (dynamic_cast<KXMenu::CKXCheatWnd*>(walker.m_cheatWindow.get()) == nullptr) {
                return false;
            }
            walker.m_cheatWindow->BringToFront();
            walker.m_cheatWindow->Show();
            return true;
        }));
        walk.push_back(UntilGame("cheat_window", "the cheat window shown", kOpenFrames,
                                 [](CWalker& walker) { return IsShown(walker.m_cheatWindow.get()); }));
        walk.push_back(Wait("cheat_window", kSettleFrames));
        walk.push_back(CaptureAction("cheat_window", "cheat_window"));
        walk.push_back(Do("cheat_window", "the fast button pressed", [](CWalker& walker) {
            CBaseControl* fast = walker.m_cheatWindow->FindChildByID(KXMenu::CKXCheatWnd::FAST_FORWARD_ID);
            if (!walker.MoveOnto(fast)) {
                return false;
            }
            const Ostrel::Controls::CRect rect = fast->GetScreenRect();
            int x = 0;
            int y = 0;
            walker.GameToClient(rect.left + rect.Width() / 2, rect.top + rect.Height() / 2, x, y);
            walker.m_events.push_back({OstrelTest::MakeMouseEvent(SDL_MOUSEBUTTONDOWN, x, y)});
            return true;
        }));
        walk.push_back(UntilGame("cheat_window", "the level running fast while the button is held", kOpenFrames,
                                 [](CWalker& walker) {
                                     return walker.LevelSpeedMode() == KXMenu::CKXCheatWnd::FAST_SPEED_MODE;
                                 }));
        walk.push_back(Do("cheat_window", "the fast button let go", [](CWalker& walker) {
            CBaseControl* fast = walker.m_cheatWindow->FindChildByID(KXMenu::CKXCheatWnd::FAST_FORWARD_ID);
            const Ostrel::Controls::CRect rect = fast->GetScreenRect();
            int x = 0;
            int y = 0;
            walker.GameToClient(rect.left + rect.Width() / 2, rect.top + rect.Height() / 2, x, y);
            walker.m_events.push_back({OstrelTest::MakeMouseEvent(SDL_MOUSEBUTTONUP, x, y)});
            return true;
        }));
        walk.push_back(UntilGame("cheat_window", "the level at normal speed after the button was let go", kOpenFrames,
                                 [](CWalker& walker) {
                                     return walker.LevelSpeedMode() == KXMenu::CKXCheatWnd::NORMAL_SPEED_MODE;
                                 }));
        walk.push_back(Do("cheat_window", "the Money + button", [](CWalker& walker) {
            return walker.Click(walker.m_cheatWindow->FindChildByID(KXMenu::CKXCheatWnd::FIRST_CHEAT + 1), false);
        }));
        walk.push_back(Wait("cheat_window", 4));
        walk.push_back(Do("cheat_window", "the cheat window still open after its command", [](CWalker& walker) {
            return IsShown(walker.m_cheatWindow.get());
        }));
        walk.push_back(Do("cheat_window", "the cheat window hidden and removed", [](CWalker& walker) {
            walker.m_cheatWindow->Hide();
            walker.m_cheatWindow->Destroy();
            walker.m_cheatWindow.reset();
            walker.MoveTo(160, 600);
            return true;
        }));
        walk.push_back(UntilGame("cheat_window", "the game at rest after the cheat window", kOpenFrames,
                                 [](CWalker& walker) {
                                     CKXGameDesktop* desktop = walker.GameDesktop();
                                     return walker.GameAtRest() && desktop != nullptr &&
                                            desktop->FindChildByID(KXMenu::CKXCheatWnd::FAST_FORWARD_ID) == nullptr;
                                 }));

        // The telephone dialog: opened by its menu state, the radio campaign ordered by a click on
        // its order button (which closes it), opened again and left by its Close button. The shop's
        // table comes with the shop's data; until then the walk puts in the three campaigns, and
        // gives the money back (and drops its sign) after the order so that the later screens show
        // the same counters.
        walk.push_back(Do("telephone", "the telephone dialog's menu state", [](CWalker& walker) {
            CKXGameDesktop* desktop = walker.GameDesktop();
            CKXLevel* level = walker.GamePart() != nullptr ? walker.GamePart()->GetLevel() : nullptr;
            if (desktop == nullptr || level == nullptr) {
                return false;
            }
            const int32_t prices[] = {120, 50, 400};
            for (int32_t index = 0; index < 3; ++index) {
                auto item = std::make_unique<CShopBaseItem>();
                item->price = prices[index];
                item->enabled = true;
                level->GetShop()->SetItem(KXMenu::CTelephoneDlg::GetCampaigns()[static_cast<size_t>(index)].shopItem,
                                          std::move(item));
            }
            walker.m_moneyBeforeOrder = level->GetMoney();
            return desktop->SetMenuState(SHOW_TELEPHONE_DLG, true);
        }));
        walk.push_back(UntilGame("telephone", "the telephone dialog shown over the paused game", kOpenFrames,
                                 [](CWalker& walker) { return IsShown(walker.TelephoneDialog()) && !walker.GameAtRest(); }));
        walk.push_back(Wait("telephone", kSettleFrames));
        walk.push_back(CaptureAction("telephone", "telephone"));
        walk.push_back(Do("telephone", "the radio campaign's order button", [](CWalker& walker) {
            CBaseControl* dialog = walker.TelephoneDialog();
            return dialog != nullptr && walker.Click(dialog->FindChildByID(KXMenu::CTelephoneDlg::ID_ORDER + 1), false);
        }));
        walk.push_back(UntilGame("telephone", "the radio campaign running and the game at rest after the order",
                                 kOpenFrames, [](CWalker& walker) {
                                     CKXLevel* level = walker.GamePart()->GetLevel();
                                     return level->GetEventFlag(ELevelEvent::ON_ADS_RADIO) != 0 &&
                                            level->GetMoney() == walker.m_moneyBeforeOrder - 50 &&
                                            !IsShown(walker.TelephoneDialog()) && walker.GameAtRest();
                                 }));
        walk.push_back(Do("telephone", "the telephone dialog again", [](CWalker& walker) {
            CKXLevel* level = walker.GamePart()->GetLevel();
            level->SetMoney(walker.m_moneyBeforeOrder);
            level->SetDisplayedMoney(static_cast<float>(walker.m_moneyBeforeOrder));
            level->GetSignList(CKXLevel::SIGNS_MONEY_COUNTER)->Clear();
            return walker.GameDesktop()->SetMenuState(SHOW_TELEPHONE_DLG, true);
        }));
        walk.push_back(UntilGame("telephone", "the telephone dialog shown again", kOpenFrames,
                                 [](CWalker& walker) { return IsShown(walker.TelephoneDialog()); }));
        walk.push_back(Wait("telephone", kSettleFrames));
        walk.push_back(Do("telephone", "the telephone dialog's Close button", [](CWalker& walker) {
            CBaseControl* dialog = walker.TelephoneDialog();
            return dialog != nullptr && walker.Click(dialog->FindChildByID(KXMenu::CTelephoneDlg::ID_CLOSE), false);
        }));
        walk.push_back(UntilGame("telephone", "the game at rest after the telephone dialog closed", kOpenFrames,
                                 [](CWalker& walker) {
                                     return !IsShown(walker.TelephoneDialog()) && walker.GameAtRest();
                                 }));

        // A new shop item announced as the level script announces one: the item handed to its
        // dialog and the dialog's menu state pushed. A click in its first 0.75 s is ignored; a
        // later one closes it.
        walk.push_back(Do("new_shop_item", "the new shop item dialog's menu state", [](CWalker& walker) {
            CKXGameDesktop* desktop = walker.GameDesktop();
            return desktop != nullptr &&
                   desktop->GiveItemToDialog(CKXGameDesktop::ID_NEW_SHOP_ITEM, {EShopItems::SHOP_HOUSE_2, nullptr, {}}) &&
                   desktop->PushAndApplyMenuState(SHOW_NEW_SHOP_ITEM_DLG);
        }));
        walk.push_back(UntilGame("new_shop_item", "the new shop item dialog shown", kOpenFrames,
                                 [](CWalker& walker) { return IsShown(walker.NewShopItemDialog()); }));
        walk.push_back(Do("new_shop_item", "an early click on the dialog", [](CWalker& walker) {
            return walker.Click(walker.NewShopItemDialog(), false);
        }));
        walk.push_back(Wait("new_shop_item", 1));
        walk.push_back(Do("new_shop_item", "the dialog still open after the early click, naming the item",
                          [](CWalker& walker) {
                              const std::string name =
                                  ChildText(walker.NewShopItemDialog(), KXMenu::CNewShopItemDlg::ID_NAME);
                              walker.Note("new shop item '" + name + "'");
                              return IsShown(walker.NewShopItemDialog()) && name == "House 2";
                          }));
        walk.push_back(Wait("new_shop_item", kSettleFrames));
        walk.push_back(CaptureAction("new_shop_item", "new_shop_item"));
        walk.push_back(Do("new_shop_item", "a click on the dialog", [](CWalker& walker) {
            return walker.Click(walker.NewShopItemDialog(), false);
        }));
        walk.push_back(UntilGame("new_shop_item", "the game at rest after the click closed the dialog", kOpenFrames,
                                 [](CWalker& walker) {
                                     return !IsShown(walker.NewShopItemDialog()) && walker.GameAtRest();
                                 }));

        // A recipe and an item for the home announced the same way, each left by a late click.
        const struct {
            const char* name;
            int32_t id;
            int32_t state;
        } announced[] = {{"new_receipt", CKXGameDesktop::ID_NEW_RECEIPT, SHOW_NEW_RECEIPT_DLG},
                         {"new_interier_item", CKXGameDesktop::ID_NEW_INTERIER_ITEM, SHOW_NEW_INTERIER_ITEM_DLG}};
        for (const auto& entry : announced) {
            const int32_t id = entry.id;
            walk.push_back(Do(entry.name, "the dialog's menu state", [id, state = entry.state](CWalker& walker) {
                CKXGameDesktop* desktop = walker.GameDesktop();
                CKXLevel* level = walker.GamePart()->GetLevel();
                if (desktop == nullptr || level == nullptr) {
                    return false;
                }
                KXXMLScript::SScriptDialogItem item{EFoodItem::RC_APPLE_CAKE, nullptr, {}};
                if (id == CKXGameDesktop::ID_NEW_INTERIER_ITEM) {
                    const CShopBaseItem* house = level->GetShop()->GetItem(EShopItems::SHOP_HOUSE_2);
                    item = {3, house != nullptr ? level->GetData()->GetSprFile("spr/game_shop.spr")->GetSprite(
                                                      house->sprite.c_str(), false)
                                                : nullptr,
                            "A new chair"};
                }
                return desktop->GiveItemToDialog(id, item) && desktop->PushAndApplyMenuState(state);
            }));
            walk.push_back(UntilGame(entry.name, "the dialog shown", kOpenFrames, [id](CWalker& walker) {
                CKXGameDesktop* desktop = walker.GameDesktop();
                return desktop != nullptr && IsShown(desktop->FindChildByID(id));
            }));
            walk.push_back(Wait(entry.name, kSettleFrames));
            walk.push_back(CaptureAction(entry.name, entry.name));
            walk.push_back(Do(entry.name, "a click on the dialog", [id](CWalker& walker) {
                return walker.Click(walker.GameDesktop()->FindChildByID(id), false);
            }));
            walk.push_back(UntilGame(entry.name, "the game at rest after the click closed the dialog", kOpenFrames,
                                     [id](CWalker& walker) {
                                         return !IsShown(walker.GameDesktop()->FindChildByID(id)) &&
                                                walker.GameAtRest();
                                     }));
        }

        // The bench bought through its buy button on the map and the popup's buy button: its price
        // rises as a money sign from (100, 100) into the top bar and leaves by itself.
        // The camera may still glide toward the last shop item shown, and where it stops depends on
        // the frames each back end took to get here: once it stands, the walk puts it at one place,
        // so that every back end captures the same view.
        walk.push_back(UntilGame("money_sign", "the camera at rest", 100, [](CWalker& walker) {
            CKXLevel* level = walker.GamePart()->GetLevel();
            const bool still = level->GetCameraPositionX() == walker.m_cameraSeen[0] &&
                               level->GetCameraPositionY() == walker.m_cameraSeen[1];
            walker.m_cameraSeen[0] = level->GetCameraPositionX();
            walker.m_cameraSeen[1] = level->GetCameraPositionY();
            if (still) {
                walker.m_cameraSeen[0] = kSignCameraX;
                walker.m_cameraSeen[1] = kSignCameraY;
                level->StopCameraFollow();
                level->SetCameraPosition(kSignCameraX, kSignCameraY);
            }
            return still;
        }));
        walk.push_back(Wait("money_sign", 2));
        walk.push_back(Do("money_sign", "the bench's buy button on the map", [](CWalker& walker) {
            KXObjects::CGamePlaceObject* bench = walker.Bench();
            const auto& panel = bench != nullptr ? bench->GetBuyPanel().panel : nullptr;
            return panel != nullptr &&
                   walker.MoveOnto(panel->FindChildByID(KXObjects::CGamePlaceObject::kBuyButtonId));
        }));
        walk.push_back(UntilGame("money_sign", "the bench's buy popup", kOpenFrames, [](CWalker& walker) {
            return IsShown(walker.BuyPopup());
        }));
        walk.push_back(Wait("money_sign", 2));
        walk.push_back(Do("money_sign", "the popup's buy button", [](CWalker& walker) {
            KXMenu::CTerraShopPopupDlg* popup = walker.BuyPopup();
            return popup != nullptr && walker.Click(popup->FindChildByID(KXMenu::CTerraShopPopupDlg::ID_BUY), false);
        }));
        walk.push_back(UntilGame("money_sign", "the bench bought and its price's sign", kOpenFrames, [](CWalker& walker) {
            CKXLevel* level = walker.GamePart()->GetLevel();
            return level->GetShop()->GetItem(EShopItems::SHOP_BENCH_1)->bought &&
                   level->GetSignList(CKXLevel::SIGNS_MONEY_COUNTER)->GetItems().size() == 1;
        }));
        // The mouse goes to the middle of the map, where it neither drags nor scrolls the view.
        walk.push_back(Do("money_sign", "the mouse off the popup", [](CWalker& walker) {
            walker.GamePart()->GetLevel()->SetMapDrag(false);
            walker.MoveTo(512, 380);
            return true;
        }));
        walk.push_back(Wait("money_sign", 9));
        walk.push_back(Do("money_sign", "the sign a second after the purchase", [](CWalker& walker) {
            CKXLevel* level = walker.GamePart()->GetLevel();
            // The view the purchase began in, whatever the clicks did to the camera on the way.
            level->StopCameraFollow();
            level->SetCameraPosition(walker.m_cameraSeen[0], walker.m_cameraSeen[1]);
            const CShowItemBase& sign = level->GetSignList(CKXLevel::SIGNS_MONEY_COUNTER)->GetItems().front();
            walker.Note("money sign " + std::to_string(sign.value) + " at age " + std::to_string(sign.age));
            return sign.value == -50;
        }));
        // The view set back is drawn in the next frame.
        walk.push_back(Wait("money_sign", 1));
        walk.push_back(CaptureAction("money_sign", "money_sign"));
        walk.push_back(UntilGame("money_sign", "the sign gone by itself", 40, [](CWalker& walker) {
            return walker.GamePart()->GetLevel()->GetSignList(CKXLevel::SIGNS_MONEY_COUNTER)->GetItems().empty();
        }));

        // A click on the mini map sends the camera to that point of the map: at (40, 30) of the
        // picture, the map point (640, 480), which comes to the play area's middle.
        walk.push_back(Do("mini_map", "a click on the mini map", [](CWalker& walker) {
            CKXGameDesktop* desktop = walker.GameDesktop();
            const CBaseControl* map = desktop != nullptr ? desktop->GetDownPanel()->FindChildByID(2510) : nullptr;
            if (!IsShown(map)) {
                return false;
            }
            const Ostrel::Controls::CRect rect = map->GetScreenRect();
            walker.ClickAt(rect.left + 40, rect.top + 30, false);
            return true;
        }));
        walk.push_back(UntilGame("mini_map", "the camera at the clicked point", 60, [](CWalker& walker) {
            const CKXLevel* level = walker.GamePart()->GetLevel();
            const float centreX = level->GetCameraPositionX() + 512.0f;
            const float centreY = level->GetCameraPositionY() + (765.0f - 211.0f) / 2.0f;
            return std::abs(centreX - 640.0f) <= 51.0f && std::abs(centreY - 480.0f) <= 51.0f;
        }));
        walk.push_back(Do("mini_map", "the camera back where the purchase saw the village", [](CWalker& walker) {
            CKXLevel* level = walker.GamePart()->GetLevel();
            level->StopCameraFollow();
            level->SetCameraPosition(walker.m_cameraSeen[0], walker.m_cameraSeen[1]);
            return true;
        }));
        walk.push_back(Wait("mini_map", 2));
        // The potato task completed as the debug key completes it: once its strike-through has run
        // for 2.1 s it leaves, the script offers the second house (clicked away) and the house task
        // takes the strip's page. The mouse over the strip shows the locate hint; it goes when the
        // mouse moves on.
        walk.push_back(Do("task_locate", "the potato task completed", [](CWalker& walker) {
            const Ostrel::ref_ptr<KXObjects::CKXTaskManager> tasks = walker.GamePart()->GetLevel()->GetTaskManager();
            auto* house =
                dynamic_cast<KXObjects::CKXBuilding*>(walker.GamePart()->GetLevel()->GetObjectByID(HOUSE_2).get());
            if (tasks == nullptr || tasks->GetTaskCount() != 1 || house == nullptr) {
                return false;
            }
            tasks->CompleteTask(0);
            return true;
        }));
        // Nothing in the game opens the task complete dialog yet: the walk builds it from its
        // layer, hands it the finishing potato task and the level, and shows it; a click on its
        // close button hides it. The mouse then goes onto the top bar, off every buy button of
        // the map, so that no popup of the map opens under the spot the dialog left it on.
        walk.push_back(Do("task_complete", "the task complete dialog with the finishing potato task", [](CWalker& walker) {
            CKXGameDesktop* desktop = walker.GameDesktop();
            CKXLevel* level = walker.GamePart()->GetLevel();
            const Ostrel::ref_ptr<KXObjects::CKXTaskManager> tasks = level->GetTaskManager();
            if (desktop == nullptr || tasks == nullptr || tasks->GetTaskCount() < 1) {
                return false;
            }
            walker.m_completeDialog = dynamic_cast<KXMenu::CTaskCompleteDlg*>(
                desktop->LoadDialog("TaskCompleteDlg", desktop, "place/GameMenus.place").get());
            if (walker.m_completeDialog == nullptr) {
                return false;
            }
            if (IsShown(walker.m_completeDialog.get())) {
                walker.m_completeDialog->Hide();
            }
            walker.m_completeDialog->SetLevel(level);
            walker.m_completeDialog->SetTask(tasks->GetTask(0));
            walker.m_completeDialog->Popup(0);
            return true;
        }));
        walk.push_back(UntilGame("task_complete", "the task complete dialog shown", kOpenFrames,
                                 [](CWalker& walker) { return IsShown(walker.m_completeDialog.get()); }));
        walk.push_back(Wait("task_complete", kSettleFrames));
        walk.push_back(CaptureAction("task_complete", "task_complete"));
        walk.push_back(Do("task_complete", "the dialog's close button", [](CWalker& walker) {
            return walker.Click(walker.m_completeDialog->FindChildByID(KXMenu::CTaskCompleteDlg::kCloseId), false);
        }));
        walk.push_back(UntilGame("task_complete", "the dialog hidden and the task let go", kOpenFrames, [](CWalker& walker) {
            return !IsShown(walker.m_completeDialog.get()) && walker.m_completeDialog->GetTask() == nullptr;
        }));
        walk.push_back(Do("task_complete", "the mouse onto the top bar and the dialog destroyed", [](CWalker& walker) {
            walker.MoveTo(189, 16);
            walker.m_completeDialog->Destroy();
            walker.m_completeDialog = nullptr;
            return true;
        }));
        walk.push_back(UntilGame("task_locate", "the house task's page after the potato task left", 300,
                                 [](CWalker& walker) {
                                     CKXGameDesktop* desktop = walker.GameDesktop();
                                     if (desktop->HasMenuState(SHOW_NEW_SHOP_ITEM_DLG)) {
                                         desktop->HideDialogById(SHOW_NEW_SHOP_ITEM_DLG);
                                     }
                                     const Ostrel::ref_ptr<KXObjects::CKXTaskManager> tasks =
                                         walker.GamePart()->GetLevel()->GetTaskManager();
                                     const Ostrel::ref_ptr<KXMenu::CKXTaskListCtrl> strip = desktop->GetTaskList();
                                     return tasks->GetTaskCount() == 1 &&
                                            dynamic_cast<KXTasks::CKXBuildTask*>(tasks->GetTask(0).get()) != nullptr &&
                                            strip->GetEntryCount() == 1 && walker.GameAtRest();
                                 }));
        walk.push_back(Do("task_locate", "the mouse over the task strip", [](CWalker& walker) {
            return walker.MoveOnto(walker.TopPanelChild(CKXGameDesktop::ID_TASK_LIST));
        }));
        walk.push_back(UntilGame("task_locate", "the locate hint shown", kOpenFrames, [](CWalker& walker) {
            return IsShown(walker.TopPanelChild(KXMenu::CKXTaskListCtrl::kLocateHintId));
        }));
        walk.push_back(Wait("task_locate", kSettleFrames));
        walk.push_back(CaptureAction("task_locate", "task_locate"));
        walk.push_back(Do("task_locate", "the mouse moving on to the money's title", [](CWalker& walker) {
            walker.MoveTo(189, 16);
            return true;
        }));
        walk.push_back(UntilGame("task_locate", "the locate hint hidden after the mouse moved on", kOpenFrames,
                                 [](CWalker& walker) {
                                     return !IsShown(walker.TopPanelChild(KXMenu::CKXTaskListCtrl::kLocateHintId)) &&
                                            walker.GameAtRest();
                                 }));

        // The rain: the level's flags allow it and start it over the river. Three seconds on, the
        // drops fall and splash and the river rings, and a thunder whitens the frame it starts in.
        // A click on the river makes a circle under the mouse. Then it is dry again.
        walk.push_back(Do("rain", "the rain allowed and begun over the river", [](CWalker& walker) {
            CKXLevel* level = walker.GamePart()->GetLevel();
            level->StopCameraFollow();
            level->SetCameraPosition(kRainCameraX, kRainCameraY);
            level->SetEventFlag(ELevelEvent::ALLOW_RAIN, 1);
            level->SetEventFlag(ELevelEvent::RAIN_START, 1);
            return true;
        }));
        walk.push_back(UntilGame("rain", "the rain", kOpenFrames, [](CWalker& walker) {
            return walker.GamePart()->GetLevel()->GetRain().IsRaining();
        }));
        walk.push_back(Wait("rain", 30));
        // The flash is on for 50 ms at a time; the 100-ms frames see it in the frame the thunder
        // starts in, which the flag asks the rain's next update for, as its countdown does.
        walk.push_back(Do("rain", "a thunder", [](CWalker& walker) {
            walker.GamePart()->GetLevel()->SetEventFlag(ELevelEvent::RAIN_THUNDER, 1);
            return true;
        }));
        walk.push_back(UntilGame("rain", "the thunder's flash", 10, [](CWalker& walker) {
            return walker.GamePart()->GetLevel()->GetRain().GetFlashValue() != 0;
        }));
        walk.push_back(CaptureAction("rain", "rain"));
        walk.push_back(UntilGame("river_circle", "the thunder gone", 30, [](CWalker& walker) {
            return walker.GamePart()->GetLevel()->GetRain().GetThunderCurve() == nullptr;
        }));
        walk.push_back(Do("river_circle", "a click on the river", [](CWalker& walker) {
            CKXLevel* level = walker.GamePart()->GetLevel();
            const Ostrel::Geometry::CPoint point = level->MapToScreen(kRiverClickX, kRiverClickY);
            walker.ClickAt(point.x, point.y, false);
            return true;
        }));
        walk.push_back(Wait("river_circle", 3));
        walk.push_back(CaptureAction("river_circle", "river_circle"));
        walk.push_back(Do("river_circle", "dry weather again", [](CWalker& walker) {
            CKXLevel* level = walker.GamePart()->GetLevel();
            level->GetRain().StartDryPeriod();
            level->SetCameraPosition(walker.m_cameraSeen[0], walker.m_cameraSeen[1]);
            walker.MoveTo(512, 380);
            return true;
        }));
        walk.push_back(UntilGame("river_circle", "the game at rest in dry weather", kOpenFrames, [](CWalker& walker) {
            return !walker.GamePart()->GetLevel()->GetRain().IsRaining() && walker.GameAtRest();
        }));

        // The top bar's Pause button opens the pause menu too, and the "4" key closes it again.
        walk.push_back(Do("pause_button", "the top bar's Pause button", [](CWalker& walker) {
            CKXGameDesktop* desktop = walker.GameDesktop();
            CBaseControl* top = desktop != nullptr ? desktop->GetTopPanel().get() : nullptr;
            return walker.Click(top != nullptr ? top->FindChildByID(CKXGameDesktop::CMD_PAUSE) : nullptr, false);
        }));
        walk.push_back(UntilGame("pause_button", "the pause menu after a click on the Pause button", kOpenFrames,
                                 [](CWalker& walker) { return walker.GamePaused(); }));
        walk.push_back(Wait("pause_button", kSettleFrames));
        walk.push_back(Do("pause_button", "the 4 key tapped within a frame", [](CWalker& walker) {
            walker.TapKey(SDL_SCANCODE_4);
            return true;
        }));
        walk.push_back(UntilGame("pause_button", "the game running again after the 4 key closed the pause menu",
                                 kOpenFrames, [](CWalker& walker) { return walker.GameAtRest(); }));
        walk.push_back(Wait("pause_button", kSettleFrames));

        // The market: opened by the panel's button on a stock of oranges and milk, the juice of page 2
        // cooked (its picture zooming, the goods flying) and then one orange picked, left by the
        // close button; the dish and the stock go again so that the later screens stay as they were.
        walk.push_back(Do("market", "the panel's market button on a stock of oranges and milk", [](CWalker& walker) {
            CKXLevel* level = walker.GamePart()->GetLevel();
            level->GetFoodStorage().Add(EFoodItem::FOOD_ORANGE, 9);
            level->GetFoodStorage().Add(EFoodItem::FOOD_MILK, 4);
            return walker.Click(walker.DownPanelChild(KXMenu::CKXGameUnitDlg::ID_MARKET), false);
        }));
        walk.push_back(UntilGame("market", "the market dialog", kOpenFrames, [](CWalker& walker) {
            return IsShown(walker.GameDesktop()->GetMarketDlg().get());
        }));
        walk.push_back(Do("market", "receipt page 2", [](CWalker& walker) {
            return walker.Click(walker.GameDesktop()->GetMarketDlg()->FindChildByID(202), false);
        }));
        walk.push_back(UntilGame("market", "the juice's panel", kOpenFrames, [](CWalker& walker) {
            return walker.MarketJuicePanel() != nullptr;
        }));
        walk.push_back(Do("market", "the mouse over the juice's panel", [](CWalker& walker) {
            return walker.MoveOnto(walker.MarketJuicePanel()->FindChildByID(KXMenu::CMarketReceiptPanel::ID_PRICE));
        }));
        walk.push_back(UntilGame("market", "the juice's cook button", kOpenFrames, [](CWalker& walker) {
            return IsShown(walker.MarketJuicePanel()->FindChildByID(KXMenu::CMarketReceiptPanel::ID_COOK));
        }));
        walk.push_back(Do("market", "the juice's cook button", [](CWalker& walker) {
            return walker.Click(walker.MarketJuicePanel()->FindChildByID(KXMenu::CMarketReceiptPanel::ID_COOK), false);
        }));
        walk.push_back(UntilGame("market", "the juice on the trays", kOpenFrames, [](CWalker& walker) {
            return walker.GamePart()->GetLevel()->GetMarketStorage().CountOf(EFoodItem::RC_FRESH_JUICE) == 1;
        }));
        walk.push_back(Do("market", "one orange picked", [](CWalker& walker) {
            auto* dialog = dynamic_cast<KXMenu::CMarketDlg*>(walker.GameDesktop()->GetMarketDlg().get());
            KXMenu::CMarketDlg::CGoodsEntry* oranges = dialog->FindGoodsEntry(EFoodItem::FOOD_ORANGE);
            if (oranges == nullptr) {
                return false;
            }
            oranges->SelectOne();
            return true;
        }));
        walk.push_back(Wait("market", 1));
        walk.push_back(CaptureAction("market", "market"));
        walk.push_back(Do("market", "the close button", [](CWalker& walker) {
            return walker.Click(walker.GameDesktop()->GetMarketDlg()->FindChildByID(KXMenu::CMarketDlg::ID_CLOSE), false);
        }));
        walk.push_back(UntilGame("market", "the game without the market", kOpenFrames, [](CWalker& walker) {
            if (IsShown(walker.GameDesktop()->GetMarketDlg().get()) || !walker.GameAtRest()) {
                return false;
            }
            CKXLevel* level = walker.GamePart()->GetLevel();
            level->GetMarketStorage().Add(EFoodItem::RC_FRESH_JUICE, -1);
            level->GetFoodStorage().Add(EFoodItem::FOOD_ORANGE, -level->GetFoodStorage().CountOf(EFoodItem::FOOD_ORANGE));
            level->GetFoodStorage().Add(EFoodItem::FOOD_MILK, -4);
            return true;
        }));
        walk.push_back(Wait("market", kSettleFrames));

        // The moles' counter as the mole manager shows it: three moles pop up, the camera goes to the
        // first and the hammer over it strikes; the hammer over each of the others then kills them,
        // which hides the counter. The camera goes back where it was.
        walk.push_back(Do("moles_counter", "three moles sent", [](CWalker& walker) {
            KXObjects::CKXMoleManager* moles = walker.MoleManager();
            if (moles == nullptr) {
                return false;
            }
            walker.KeepCamera();
            moles->AddMoles(3);
            return true;
        }));
        walk.push_back(UntilGame("moles_counter", "the three moles up and the counter showing 3", kOpenFrames,
                                 [](CWalker& walker) {
                                     const CBaseControl* counter =
                                         walker.GameDesktop()->FindChildByID(CKXGameDesktop::ID_MOLES_COUNTER);
                                     return walker.HittableMole() != nullptr && walker.MoleManager()->GetMoles().size() == 3u &&
                                            IsShown(counter) && ChildText(counter, KXMenu::CWormsCounterDlg::ID_COUNT) == "3";
                                 }));
        walk.push_back(UntilGame("moles_counter", "the hammer over the first mole, struck", 120, [](CWalker& walker) {
            return walker.HammerOverMole() && walker.MoleManager()->GetLivingCount() == 2;
        }));
        walk.push_back(Wait("moles_counter", 3));
        walk.push_back(CaptureAction("moles_counter", "moles_counter"));
        walk.push_back(UntilGame("moles_counter", "the hammer over each mole until the counter goes", 1200, [](CWalker& walker) {
            if (walker.HammerOverMole()) {
                return false;
            }
            return walker.MoleManager()->GetMoles().empty() &&
                   !IsShown(walker.GameDesktop()->FindChildByID(CKXGameDesktop::ID_MOLES_COUNTER));
        }));
        walk.push_back(Do("moles_counter", "the mouse on the grass beside the holes", [](CWalker& walker) {
            walker.MoveTo(300, 450);
            return true;
        }));
        walk.push_back(Wait("moles_counter", kSettleFrames));
        // The strike is over and, off the pests, the hammer has given way to the arrow.
        walk.push_back(Do("moles_counter", "the arrow back in place of the hammer", [](CWalker& walker) {
            const CKXEngine* engine = walker.GetEngine();
            return engine != nullptr && engine->GetCursorMode() == CURSOR_MODE_ARROW && engine->GetHammerTimer() < 0.0f;
        }));
        walk.push_back(Do("moles_counter", "the camera back and the mouse on the money's title", [](CWalker& walker) {
            walker.RestoreCamera();
            walker.MoveTo(189, 16);
            return true;
        }));
        walk.push_back(UntilGame("moles_counter", "the game at rest without moles", kOpenFrames,
                                 [](CWalker& walker) { return walker.GameAtRest(); }));
        walk.push_back(Wait("moles_counter", kSettleFrames));
        // The villager dialogs, each opened as a player meets it and left by its own button. The
        // level stops under them, so their waits look at the dialog alone, not at a game at rest.
        const auto shown = [](int32_t id) {
            return [id](CWalker& walker) { return IsShown(walker.GameDesktop()->FindChildByID(id)); };
        };
        const auto gone = [](int32_t id) {
            return [id](CWalker& walker) { return !IsShown(walker.GameDesktop()->FindChildByID(id)); };
        };
        const auto dialogChild = [](CWalker& walker, int32_t dialog, int32_t child) {
            CBaseControl* control = walker.GameDesktop()->FindChildByID(dialog);
            return control != nullptr ? control->GetChildByID(child) : nullptr;
        };
        walk.push_back(Do("units_list", "the panel's list button", [](CWalker& walker) {
            return walker.Click(walker.DownPanelChild(KXMenu::CKXGameUnitDlg::ID_UNITS_LIST), false);
        }));
        walk.push_back(UntilGame("units_list", "the villagers list", 300, shown(CKXGameDesktop::ID_UNITS_LIST)));
        walk.push_back(Wait("units_list", kSettleFrames));
        walk.push_back(CaptureAction("units_list", "units_list"));
        walk.push_back(Do("units_list", "the list's close button", [dialogChild](CWalker& walker) {
            return walker.Click(dialogChild(walker, CKXGameDesktop::ID_UNITS_LIST, KXMenu::CUnitsListDlg::ID_CLOSE),
                                false);
        }));
        walk.push_back(UntilGame("units_list", "the list closed", 300, gone(CKXGameDesktop::ID_UNITS_LIST)));

        walk.push_back(Do("new_unit", "the panel's rename button", [](CWalker& walker) {
            return walker.Click(walker.DownPanelChild(KXMenu::CKXGameUnitDlg::ID_RENAME), false);
        }));
        walk.push_back(UntilGame("new_unit", "the rename dialog", 300, shown(CKXGameDesktop::ID_NEW_UNIT)));
        walk.push_back(Wait("new_unit", kSettleFrames));
        walk.push_back(CaptureAction("new_unit", "new_unit"));
        walk.push_back(Do("new_unit", "the dialog's OK button", [dialogChild](CWalker& walker) {
            return walker.Click(dialogChild(walker, CKXGameDesktop::ID_NEW_UNIT, KXMenu::CNewUnitDlg::ID_OK), false);
        }));
        walk.push_back(UntilGame("new_unit", "the rename dialog closed", 300, gone(CKXGameDesktop::ID_NEW_UNIT)));

        // A villager at the market with apples on its trays, as a drop on the market asks.
        walk.push_back(Do("what_eat", "the selected villager at the market", [](CWalker& walker) {
            CKXLevel* level = walker.GamePart()->GetLevel();
            auto* market = dynamic_cast<KXObjects::CMarket*>(level->GetObjectByID(MARKET).get());
            const Ostrel::ref_ptr<KXObjects::IGameObject> unit = level->GetActiveUnit();
            if (market == nullptr || unit == nullptr) {
                return false;
            }
            level->GetMarketStorage().Add(EFoodItem::FOOD_APPLE, 3);
            market->UseByUnit(unit, 0, 0);
            return true;
        }));
        walk.push_back(UntilGame("what_eat", "the what-to-eat dialog", 300, [](CWalker& walker) {
            return IsShown(walker.GameDesktop()->GetWhatEatDlg().get());
        }));
        walk.push_back(Wait("what_eat", kSettleFrames));
        walk.push_back(CaptureAction("what_eat", "what_eat"));
        walk.push_back(Do("what_eat", "the dialog's cancel button", [](CWalker& walker) {
            const CBaseControl* dialog = walker.GameDesktop()->GetWhatEatDlg().get();
            return walker.Click(dialog != nullptr ? dialog->GetChildByID(KXMenu::CWhatEatDlg::ID_CANCEL) : nullptr, false);
        }));
        walk.push_back(UntilGame("what_eat", "the what-to-eat dialog closed", 300, [](CWalker& walker) {
            if (IsShown(walker.GameDesktop()->GetWhatEatDlg().get())) {
                return false;
            }
            walker.GamePart()->GetLevel()->GetMarketStorage().Add(EFoodItem::FOOD_APPLE, -3);
            return true;
        }));

        // A villager dies: the leaving villager's report names it.
        walk.push_back(Do("unit_go_off", "the selected villager dead", [](CWalker& walker) {
            auto* unit = dynamic_cast<CKXUnit*>(walker.GamePart()->GetLevel()->GetActiveUnit().get());
            if (unit == nullptr) {
                return false;
            }
            unit->SetActivity(EUnitActivity::DEAD);
            return true;
        }));
        walk.push_back(UntilGame("unit_go_off", "the leaving villager's report", 300, shown(CKXGameDesktop::ID_UNIT_GO_OFF)));
        walk.push_back(Wait("unit_go_off", kSettleFrames));
        walk.push_back(CaptureAction("unit_go_off", "unit_go_off"));
        walk.push_back(Do("unit_go_off", "the report's OK button", [dialogChild](CWalker& walker) {
            return walker.Click(dialogChild(walker, CKXGameDesktop::ID_UNIT_GO_OFF, KXMenu::CUnitGoOffDlg::ID_OK), false);
        }));
        walk.push_back(UntilGame("unit_go_off", "the game at rest after the report", 300, [](CWalker& walker) {
            return !IsShown(walker.GameDesktop()->FindChildByID(CKXGameDesktop::ID_UNIT_GO_OFF)) && walker.GameAtRest();
        }));
        walk.push_back(Wait("unit_go_off", kSettleFrames));

        // The farm, the market's trays and a heap of rubbish, each seen where it stands on the map.
        // What the walk shows must not follow the engine's generator, which the sound thread draws
        // from too: the chickens are caught in their first second, before a walk's target is drawn,
        // and the cows within their first five, before an idle curve leaves its first frame. A
        // bought house flickers in for 3.1 s first.
        walk.push_back(Do("farm_chickens", "the hen house bought and finished, an egg laid by its nests", [](CWalker& walker) {
            CKXLevel* level = walker.GamePart()->GetLevel();
            auto* hens = dynamic_cast<KXObjects::CKXBuilding*>(level->GetObjectByID(HEN_HOUSE).get());
            KXObjects::CKXEggManager* eggs = KXObjects::FindEggManager(level);
            if (hens == nullptr || eggs == nullptr) {
                return false;
            }
            walker.KeepCamera();
            level->StopCameraFollow();
            level->AddMoney(5000, false);
            if (!level->BuyShopItem(EShopItems::SHOP_HEN_HOUSE)) {
                return false;
            }
            hens->CompleteConstruction();
            level->SetCameraPosition(kHenHouseCameraX, kHenHouseCameraY);
            return eggs->AddEgg(kEggX, kEggY) != nullptr;
        }));
        // The egg's fade-in and the bought house's flicker are over by then.
        walk.push_back(Wait("farm_chickens", kBoughtFlickerFrames));
        walk.push_back(Do("farm_chickens", "two chickens bought, put before the hen house", [](CWalker& walker) {
            CKXLevel* level = walker.GamePart()->GetLevel();
            auto* hens = dynamic_cast<KXObjects::CKXBuilding*>(level->GetObjectByID(HEN_HOUSE).get());
            if (!hens->IsActive() || !level->BuyShopItem(EShopItems::SHOP_CHICKEN) ||
                !level->BuyShopItem(EShopItems::SHOP_CHICKEN)) {
                return false;
            }
            const std::vector<KXObjects::CKXChick*> chickens = walker.Chickens();
            for (size_t index = 0; index < chickens.size(); ++index) {
                chickens[index]->PlaceAt({kChickenX[index % 2], kChickenY[index % 2]});
            }
            return chickens.size() == 2;
        }));
        walk.push_back(Wait("farm_chickens", 4));
        walk.push_back(Do("farm_chickens", "the chickens still standing where they were put", [](CWalker& walker) {
            const std::vector<KXObjects::CKXChick*> chickens = walker.Chickens();
            return std::all_of(chickens.begin(), chickens.end(), [](const KXObjects::CKXChick* chick) {
                return chick->GetState() == KXObjects::CKXChick::STATE_STAND;
            });
        }));
        walk.push_back(CaptureAction("farm_chickens", "farm_chickens"));
        walk.push_back(Do("farm_cows", "the cow house bought and finished, a second cow bought", [](CWalker& walker) {
            CKXLevel* level = walker.GamePart()->GetLevel();
            auto* cows = dynamic_cast<KXObjects::CKXKorovnik*>(level->GetObjectByID(KOROVNIK).get());
            if (cows == nullptr || !level->BuyShopItem(EShopItems::SHOP_KOROVNIK)) {
                return false;
            }
            cows->CompleteConstruction();
            level->SetCameraPosition(kCowHouseCameraX, kCowHouseCameraY);
            return true;
        }));
        walk.push_back(UntilGame("farm_cows", "the cow house built with its first cow", kOpenFrames, [](CWalker& walker) {
            CKXLevel* level = walker.GamePart()->GetLevel();
            auto* cows = dynamic_cast<KXObjects::CKXKorovnik*>(level->GetObjectByID(KOROVNIK).get());
            return cows->IsActive() && cows->GetCowCount() == 1 && level->BuyShopItem(EShopItems::SHOP_COW_1);
        }));
        walk.push_back(Wait("farm_cows", kBoughtFlickerFrames));
        walk.push_back(Do("farm_cows", "two cows in the cow house", [](CWalker& walker) {
            auto* cows =
                dynamic_cast<KXObjects::CKXKorovnik*>(walker.GamePart()->GetLevel()->GetObjectByID(KOROVNIK).get());
            return cows->GetCowCount() == 2;
        }));
        walk.push_back(CaptureAction("farm_cows", "farm_cows"));

        // The market with its second tray bought and a stock that fills its trays' pictures half way.
        walk.push_back(Do("market_trays", "the second tray bought and the stock laid out", [](CWalker& walker) {
            CKXLevel* level = walker.GamePart()->GetLevel();
            auto* market = dynamic_cast<KXObjects::CMarket*>(level->GetObjectByID(MARKET).get());
            if (market == nullptr || !market->IsActive() || !level->BuyShopItem(EShopItems::SHOP_MARKET_UP_1)) {
                return false;
            }
            // One more piece a turn, of the next food, until the pictures show the middle fill.
            for (int piece = 0; piece < 400; ++piece) {
                const std::array<int32_t, 3> fills =
                    KXObjects::CMarket::FillsFor(KXObjects::CMarket::FillSumOf(level->GetMarketStorage()));
                if (fills == std::array<int32_t, 3>{1, 1, 1}) {
                    break;
                }
                const int32_t food = kTrayFoods[static_cast<size_t>(piece) % std::size(kTrayFoods)];
                if (level->GetMarketStorage().Add(food, 1) == 0) {
                    ++walker.m_trayStock[static_cast<size_t>(piece) % std::size(kTrayFoods)];
                }
            }
            level->SetCameraPosition(kMarketCameraX, kMarketCameraY);
            return true;
        }));
        walk.push_back(UntilGame("market_trays", "the trays' pictures at the middle fill, the second tray open", kOpenFrames,
                                 [](CWalker& walker) {
                                     CKXLevel* level = walker.GamePart()->GetLevel();
                                     auto* market = dynamic_cast<KXObjects::CMarket*>(level->GetObjectByID(MARKET).get());
                                     return market->GetTray(1).open && market->GetTray(0).fill == 1 &&
                                            market->GetTray(1).fill == 1 && market->GetTray(2).fill == 1;
                                 }));
        walk.push_back(Wait("market_trays", kSettleFrames));
        walk.push_back(CaptureAction("market_trays", "market_trays"));
        walk.push_back(Do("market_trays", "the stock taken off again", [](CWalker& walker) {
            CKXLevel* level = walker.GamePart()->GetLevel();
            for (size_t index = 0; index < std::size(kTrayFoods); ++index) {
                level->GetMarketStorage().Add(kTrayFoods[index], -walker.m_trayStock[index]);
                walker.m_trayStock[index] = 0;
            }
            return true;
        }));

        // The heap by the well, cleared half way: half its pieces gone and its bar at the half.
        walk.push_back(Do("trash_heap", "the well's heap shown, half cleared", [](CWalker& walker) {
            CKXLevel* level = walker.GamePart()->GetLevel();
            auto* heap = dynamic_cast<KXObjects::CKXTrashOnObjectBase*>(level->FindObjectByID(WELL_TRASH));
            if (heap == nullptr) {
                return false;
            }
            heap->SetVisible(true);
            heap->SetHoverAble(true);
            heap->SetActive(true);
            heap->SetRemains(0.5f);
            level->MarkWalkGridDirty();
            level->SetCameraPosition(kWellCameraX, kWellCameraY);
            return true;
        }));
        walk.push_back(UntilGame("trash_heap", "the heap's bar shown", kOpenFrames, [](CWalker& walker) {
            auto* heap = dynamic_cast<KXObjects::CKXTrashOnObjectBase*>(
                walker.GamePart()->GetLevel()->FindObjectByID(WELL_TRASH));
            const KXObjects::CTerraBtnPanel* bar = heap->GetBarPanel().panel.get();
            return heap->GetPiecesGone() * 2 == static_cast<int32_t>(heap->GetPieceCount()) && IsShown(bar);
        }));
        walk.push_back(Wait("trash_heap", kSettleFrames));
        walk.push_back(CaptureAction("trash_heap", "trash_heap"));
        walk.push_back(Do("trash_heap", "the heap hidden again, the camera back", [](CWalker& walker) {
            CKXLevel* level = walker.GamePart()->GetLevel();
            auto* heap = dynamic_cast<KXObjects::CKXTrashOnObjectBase*>(level->FindObjectByID(WELL_TRASH));
            heap->SetRemains(1.0f);
            heap->SetActive(false);
            heap->SetHoverAble(false);
            heap->SetVisible(false);
            level->MarkWalkGridDirty();
            walker.RestoreCamera();
            walker.MoveTo(189, 16);
            return true;
        }));
        walk.push_back(UntilGame("trash_heap", "the game at rest after the farm, the trays and the heap", kOpenFrames,
                                 [](CWalker& walker) { return walker.GameAtRest(); }));
        walk.push_back(Wait("trash_heap", kSettleFrames));

        // The events menu's 9 (E held) cuts to the final comic: its first page with its first balloon
        // printed whole; clicks then end its waits one by one, each after two seconds, until the comic
        // asks for the continued game, which goes on from the save the game left with.
        walk.push_back(Do("final_comic", "E held and 9 pressed", [](CWalker& walker) {
            walker.m_events.push_back({KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_E)});
            walker.m_events.push_back({KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_9)});
            walker.m_events.push_back({KeyEvent(SDL_KEYUP, SDL_SCANCODE_9)});
            walker.m_events.push_back({KeyEvent(SDL_KEYUP, SDL_SCANCODE_E)});
            return true;
        }));
        walk.push_back(Until("final_comic", "the final comic's first page with its first balloon printed", 200,
                             [](CWalker& walker) {
                                 const CKXComixDesktop* desktop = walker.FinalComicDesktop();
                                 const KXMenu::CComixBallonWnd* balloon =
                                     desktop != nullptr ? desktop->GetBalloon(COMIX_FINAL_1_1) : nullptr;
                                 return balloon != nullptr && !walker.GetEngine()->IsFadeActive() &&
                                        desktop->GetPageName() == Ostrel::CString("page_1") && IsShown(balloon) &&
                                        !balloon->IsPrinting() && !balloon->HasLiveShowCurve();
                             }));
        walk.push_back(Wait("final_comic", kSettleFrames));
        walk.push_back(CaptureAction("final_comic", "final_comic"));
        walk.push_back({"final_comic", "the comic clicked through to the continued game", 3000,
                        [frames = 0](CWalker& walker) mutable {
                            const CKXEngine* engine = walker.GetEngine();
                            if (walker.FinalComicDesktop() == nullptr) {
                                return engine->GetState() == SCREEN_STATE_CONTINUE ? EResult::Done
                                                                                   : EResult::Continue;
                            }
                            if (++frames % 21 == 0) {
                                walker.ClickAt(512, 380, false);
                            }
                            return EResult::Continue;
                        }});
        walk.push_back(UntilGame("village_after_comic", "the continued game at rest after the comic", 600,
                                 [](CWalker& walker) {
                                     if (CKXGameDesktop* desktop = walker.GameDesktop()) {
                                         ScreenTest::CloseScriptDialogs(*desktop);
                                     }
                                     return walker.GameAtRest();
                                 }));
        // The last click's point may lie on a buy button: the mouse rests on the top bar instead.
        walk.push_back(Do("village_after_comic", "the mouse onto the top bar", [](CWalker& walker) {
            walker.MoveTo(600, 30);
            return true;
        }));
        walk.push_back(Wait("village_after_comic", kSettleFrames));
        walk.push_back(CaptureAction("village_after_comic", "village_after_comic"));
        walk.push_back(Do("village_after_comic", "the save the comic's cut left, kept to compare", [](CWalker& walker) {
            walker.m_keptSave = ReadSave(walker.SaveFileName());
            walker.m_keptBackup = ReadSave(walker.SaveFileName() + ".bak");
            return !walker.m_keptSave.empty();
        }));

        // The palace blown up with the camera over it, as the script does after the second house:
        // its scene half played with the input locked, then the ruins left for the repair, which
        // is bought so that its pile shows. The camera goes back where it was.
        walk.push_back(Do("palace_explosion", "the palace blown up with the camera over it", [](CWalker& walker) {
            CKXLevel* level = walker.GamePart()->GetLevel();
            const auto* explosion =
                dynamic_cast<KXObjects::CKXPalaceExplosion*>(level->FindObjectByID(PALACE_EXPLOSION));
            if (explosion == nullptr || explosion->GetExplosionTime() < 0.0f) {
                return false;
            }
            walker.KeepCamera();
            level->SetCameraPosition(1850.0f - 512.0f, 1360.0f - 400.0f);
            level->SetEventFlag(ELevelEvent::PALACE_EXPLOSION, 1);
            walker.MoveTo(600, 30);
            return true;
        }));
        walk.push_back(UntilGame("palace_explosion", "the explosion at 1.5 s with the input locked", 200,
                                 [](CWalker& walker) {
                                     CKXLevel* level = walker.GamePart()->GetLevel();
                                     const auto* explosion = dynamic_cast<KXObjects::CKXPalaceExplosion*>(
                                         level->FindObjectByID(PALACE_EXPLOSION));
                                     return explosion->IsActive() && explosion->GetExplosionTime() >= 1.5f &&
                                            level->IsInputLocked();
                                 }));
        walk.push_back(CaptureAction("palace_explosion", "palace_explosion"));
        walk.push_back(UntilGame("palace_repair", "the explosion over with the input free", 600, [](CWalker& walker) {
            CKXLevel* level = walker.GamePart()->GetLevel();
            const auto* explosion =
                dynamic_cast<KXObjects::CKXPalaceExplosion*>(level->FindObjectByID(PALACE_EXPLOSION));
            return !explosion->IsActive() && explosion->GetExplosionTime() < 0.0f && !level->IsInputLocked();
        }));
        walk.push_back(Do("palace_repair", "the repair bought", [](CWalker& walker) {
            CKXLevel* level = walker.GamePart()->GetLevel();
            auto* repair = dynamic_cast<KXObjects::CKXPalaceRepair*>(level->FindObjectByID(PALACE_REPAIR));
            if (repair == nullptr || !repair->IsVisible()) {
                return false;
            }
            level->SetCameraPosition(1850.0f - 512.0f, 1360.0f - 400.0f);
            repair->OnBuy();
            return true;
        }));
        walk.push_back(UntilGame("palace_repair", "the repair begun with its ruins and its pile", kOpenFrames,
                                 [](CWalker& walker) {
                                     CKXLevel* level = walker.GamePart()->GetLevel();
                                     const auto* repair =
                                         dynamic_cast<KXObjects::CKXPalaceRepair*>(level->FindObjectByID(PALACE_REPAIR));
                                     const KXObjects::IGameObject* pile = level->FindObjectByID(PALACE_REPAIR_MATER);
                                     return repair->IsConstructionBegun() && repair->GetShownOverlayCount() == 4 &&
                                            pile != nullptr && pile->IsVisible() && walker.GameAtRest();
                                 }));
        walk.push_back(Wait("palace_repair", kSettleFrames));
        walk.push_back(CaptureAction("palace_repair", "palace_repair"));
        // The purchase heads the camera to the site: it is stopped and put back.
        walk.push_back(UntilGame("palace_repair", "the camera at rest where it was", kOpenFrames, [](CWalker& walker) {
            CKXLevel* level = walker.GamePart()->GetLevel();
            const bool back = level->GetCameraMode() == CKXLevel::CAMERA_NONE &&
                              level->GetCameraPositionX() == walker.m_keptCameraX &&
                              level->GetCameraPositionY() == walker.m_keptCameraY;
            level->SetCameraMode(CKXLevel::CAMERA_NONE);
            walker.RestoreCamera();
            return back;
        }));
        walk.push_back(Wait("palace_repair", kSettleFrames));
        // The cloakroom for the active villager (the first one when none is), as a drop on the
        // built cloakroom opens it, left by its OK: the clothes unchanged, nothing is charged.
        walk.push_back(Do("cloakroom", "the cloakroom's menu state for the active villager", [](CWalker& walker) {
            CKXGameDesktop* desktop = walker.GameDesktop();
            CKXLevel* level = walker.GamePart()->GetLevel();
            CKXUnitsList* units = level->GetUnitsList();
            for (Ostrel::ref_ptr<KXObjects::IGameObject> unit = units->GetFirst();
                 level->GetActiveUnit() == nullptr && unit != nullptr; unit = units->GetNext()) {
                if (dynamic_cast<CKXUnit*>(unit.get()) != nullptr) {
                    level->SelectUnit(unit);
                }
            }
            walker.m_moneyBeforeOrder = level->GetMoney();
            return desktop->PushAndApplyMenuState(SHOW_CLOACKROOM_DLG);
        }));
        walk.push_back(UntilGame("cloakroom", "the cloakroom dialog grown in, dressing the villager", kOpenFrames,
                                 [](CWalker& walker) {
                                     auto* dialog = walker.GameDesktop()->GetChild<KXMenu::CCloackRoomDlg>(
                                         CKXGameDesktop::ID_CLOACK_ROOM);
                                     return IsShown(dialog) && !dialog->HasLiveShowCurve() &&
                                            dialog->GetDressedUnit() != nullptr;
                                 }));
        walk.push_back(Wait("cloakroom", kSettleFrames));
        walk.push_back(CaptureAction("cloakroom", "cloakroom"));
        walk.push_back(Do("cloakroom", "the dialog's OK button", [](CWalker& walker) {
            CBaseControl* dialog = walker.GameDesktop()->FindChildByID(CKXGameDesktop::ID_CLOACK_ROOM);
            return walker.Click(dialog != nullptr ? dialog->FindChildByID(KXMenu::CCloackRoomDlg::ID_CONFIRM) : nullptr,
                                false);
        }));
        walk.push_back(UntilGame("cloakroom", "the game at rest after OK, nothing charged", kOpenFrames,
                                 [](CWalker& walker) {
                                     return !IsShown(walker.GameDesktop()->FindChildByID(CKXGameDesktop::ID_CLOACK_ROOM)) &&
                                            walker.GameAtRest() &&
                                            walker.GamePart()->GetLevel()->GetMoney() == walker.m_moneyBeforeOrder;
                                 }));

        // A lottery ticket of the walk's own, offered as the script's "ticket" offers one: the
        // dialog shows its text, its picture and Yes and No; No, a second after it showed, closes
        // it.
        walk.push_back(Do("lottery", "the walk's ticket offered", [](CWalker& walker) {
            static constexpr std::string_view kTicket =
                "<ticket txt=\"TICKET_MAP_TXT\" money=\"-50\" sprite=\"spr/game_shop.spr:lottery_map\">"
                "<yes money=\"-50\" title=\"TICKET_MAP_YES\"/><no title=\"TICKET_MAP_NO\"/></ticket>";
            Ostrel::CMemoryFile file(kTicket.data(), static_cast<int>(kTicket.size()));
            if (!walker.m_ticketXml.TryParse(file) || walker.m_ticketXml.GetRoot() == nullptr) {
                return false;
            }
            walker.m_ticketCommand = std::make_unique<KXXMLScript::LotteryTicketCmd>(
                walker.m_ticketXml.GetRoot(), walker.GamePart()->GetLevel()->GetScript());
            walker.m_ticketCommand->Start();
            return walker.m_ticketCommand->GetTicket() != nullptr;
        }));
        walk.push_back(UntilGame("lottery", "the lottery dialog up a second", kOpenFrames, [](CWalker& walker) {
            const auto dialog = walker.GameDesktop()->GetLotteryDlg();
            return IsShown(dialog.get()) && dialog->GetVisibleTime() >= 1.0f;
        }));
        walk.push_back(Wait("lottery", kSettleFrames));
        walk.push_back(CaptureAction("lottery", "lottery"));
        walk.push_back(Do("lottery", "the dialog's No button", [](CWalker& walker) {
            const auto dialog = walker.GameDesktop()->GetLotteryDlg();
            return walker.Click(dialog != nullptr ? dialog->FindChildByID(KXMenu::CMenuLotteryDlg::ID_NO) : nullptr,
                                false);
        }));
        walk.push_back(UntilGame("lottery", "the game at rest after No, the ticket answered", kOpenFrames,
                                 [](CWalker& walker) {
                                     const auto dialog = walker.GameDesktop()->GetLotteryDlg();
                                     const CLotteryTicket* ticket = walker.m_ticketCommand->GetTicket().get();
                                     return !IsShown(dialog.get()) && walker.GameAtRest() && ticket != nullptr &&
                                            ticket->GetAnswer() == CLotteryTicket::ANSWER_NO;
                                 }));
        walk.push_back(Do("lottery", "the walk's ticket let go", [](CWalker& walker) {
            walker.m_ticketCommand->Finish();
            walker.m_ticketCommand.reset();
            return true;
        }));
        // A coin found on the map: the first coin shows (fully faded in) with the camera over it, a
        // click under the hand finds it, and its "1/4" sign rises. The camera goes back and the game
        // plays on.
        walk.push_back(Do("coin_found", "the first coin shown, the camera over it", [](CWalker& walker) {
            CKXLevel* level = walker.GamePart()->GetLevel();
            auto* coins = dynamic_cast<KXObjects::CHiddenCoins*>(level->FindObjectByID(HIDDEN_COINS_MANAGER));
            if (coins == nullptr || coins->GetItems().empty() || coins->GetItems()[0].found) {
                return false;
            }
            KXObjects::CHiddenItem& coin = coins->GetItems()[0];
            coin.shown = true;
            coin.visibleTime = 1.0f;
            walker.KeepCamera();
            level->SetCameraPosition(static_cast<float>(coin.rect.left) - 512.0f,
                                     static_cast<float>(coin.rect.top) - 280.0f);
            return true;
        }));
        walk.push_back(Wait("coin_found", kSettleFrames));
        walk.push_back(Do("coin_found", "a click on the coin", [](CWalker& walker) {
            CKXLevel* level = walker.GamePart()->GetLevel();
            const auto& coin = dynamic_cast<KXObjects::CHiddenCoins&>(*level->FindObjectByID(HIDDEN_COINS_MANAGER))
                                   .GetItems()[0];
            const Ostrel::Geometry::CPoint at =
                level->MapToScreen((coin.rect.left + coin.rect.right) / 2, (coin.rect.top + coin.rect.bottom) / 2);
            walker.ClickAt(at.x, at.y, false);
            return true;
        }));
        walk.push_back(UntilGame("coin_found", "the coin found with its sign", kOpenFrames, [](CWalker& walker) {
            CKXLevel* level = walker.GamePart()->GetLevel();
            const auto& coins = dynamic_cast<KXObjects::CHiddenCoins&>(*level->FindObjectByID(HIDDEN_COINS_MANAGER));
            const CKXShowTrafficBase* signs = level->GetSignList(CKXLevel::SIGNS_SMALL);
            return coins.GetItems()[0].found && signs != nullptr && !signs->GetItems().empty() &&
                   std::string(signs->GetItems().back().text.c_str()) == "1/4";
        }));
        walk.push_back(Wait("coin_found", 3));
        walk.push_back(CaptureAction("coin_found", "coin_found"));
        walk.push_back(Do("coin_found", "the camera back and the mouse on the money's title", [](CWalker& walker) {
            walker.RestoreCamera();
            walker.MoveTo(189, 16);
            return true;
        }));
        walk.push_back(UntilGame("coin_found", "the game at rest after the find", kOpenFrames,
                                 [](CWalker& walker) { return walker.GameAtRest(); }));
        walk.push_back(Wait("coin_found", kSettleFrames));

        // The "4" key pauses: the pause menu shows over the darkened game and the level stops.
        walk.push_back(Do("game_paused", "the 4 key tapped within a frame", [](CWalker& walker) {
            walker.TapKey(SDL_SCANCODE_4);
            return true;
        }));
        walk.push_back(UntilGame("game_paused", "the pause menu and a paused level after the 4 key", kOpenFrames,
                                 [](CWalker& walker) { return walker.GamePaused(); }));
        walk.push_back(Wait("game_paused", kSettleFrames));
        walk.push_back(CaptureAction("game_paused", "game_paused"));

        // Leaving the game: the pause menu's Leave button asks whether to leave, and the question's
        // Yes asks the desktop for the main menu.
        walk.push_back(Do("leave_game", "the pause menu's Leave button", [](CWalker& walker) {
            CKXGameDesktop* desktop = walker.GameDesktop();
            CBaseControl* pause = desktop != nullptr ? desktop->GetPauseDlg().get() : nullptr;
            return walker.Click(pause != nullptr ? pause->FindChildByID(KXMenu::CGamePauseDlg::COMMAND_LEAVE) : nullptr,
                                false);
        }));
        walk.push_back(UntilGame("leave_game", "the question whether to leave the game", kOpenFrames,
                                 [](CWalker& walker) { return IsShown(walker.LeaveQuestion()); }));
        walk.push_back(Wait("leave_game", kSettleFrames));
        walk.push_back(CaptureAction("leave_game", "leave_question"));
        // Something stands in the way of the save's temporary file, as a read-only folder would:
        // the save that leaving makes fails, and the player is asked to try again or leave
        // without saving.
        walk.push_back(Do("leave_game", "the question's Yes button with the save blocked", [](CWalker& walker) {
            CBaseControl* question = walker.LeaveQuestion();
            const std::string save = walker.SaveFileName();
            std::error_code error;
            return !save.empty() && fs::create_directories(save + ".tmp/in the way", error) &&
                   walker.Click(question != nullptr ? question->FindChildByID(KXMenu::CGamePauseDlg::COMMAND_YES) : nullptr,
                                false);
        }));
        walk.push_back(UntilGame("save_failed", "the question after the failed save", kOpenFrames,
                                 [](CWalker& walker) { return IsShown(walker.SaveQuestion()); }));
        walk.push_back(Wait("save_failed", kSettleFrames));
        walk.push_back(CaptureAction("save_failed", "save_failed"));
        walk.push_back(Do("save_failed", "the question's No button", [](CWalker& walker) {
            CBaseControl* question = walker.SaveQuestion();
            return walker.Click(question != nullptr ? question->FindChildByID(kQuestionNo) : nullptr, false);
        }));
        walk.push_back(Until("leave_game", "the main menu at rest after leaving the game", 120, [](CWalker& walker) {
            const CKXGamePart* part = walker.GamePart();
            return walker.MenuAtRest() && (part == nullptr || !part->IsActive());
        }));
        walk.push_back(Do("leave_game", "no save written by leaving", [](CWalker& walker) {
            const std::string save = walker.SaveFileName();
            std::error_code error;
            fs::remove_all(save + ".tmp", error);
            return ReadSave(save) == walker.m_keptSave && ReadSave(save + ".bak") == walker.m_keptBackup;
        }));

        // The menu's way out ends the program.
        walk.push_back(MenuBack("quit"));
        walk.push_back(Do("quit", "the menu's Quit button", [](CWalker& walker) {
            return walker.Click(walker.MenuButton(Desktop::COMMAND_QUIT), false);
        }));
        walk.push_back(Until("quit", "the program ending after Quit", 40, [](CWalker&) { return false; }));
        return walk;
    }

    std::vector<SAction> LargeWindowWalk()
    {
        std::vector<SAction> walk;
        walk.push_back(MouseAsideStep());
        walk.push_back(SkipSplash());

        // The help paints its own backdrop over the whole window; once it is closed the menu's
        // canvas stands on black again.
        walk.push_back(MenuBack("help_border"));
        walk.push_back(Do("help_border", "the menu's Help button", [](CWalker& walker) {
            return walker.Click(walker.MenuButton(Desktop::COMMAND_HELP), false);
        }));
        walk.push_back(Until("help_border", "the help", kOpenFrames,
                             [](CWalker& walker) { return IsShown(walker.HelpDialog()); }));
        walk.push_back(Wait("help_border", kSettleFrames));
        walk.push_back(Do("help_border", "the help's dialog in the middle of the window", [](CWalker& walker) {
            const Ostrel::Controls::CRect rect = walker.HelpDialog()->GetScreenRect();
            walker.Note("help dialog at " + std::to_string(rect.left) + "," + std::to_string(rect.top) + " to " +
                        std::to_string(rect.right) + "," + std::to_string(rect.bottom));
            return std::abs(rect.left + rect.right - kLargeWindowWidth) <= 2 &&
                   std::abs(rect.top + rect.bottom - kLargeWindowHeight) <= 2;
        }));
        walk.push_back(CloseAction("help_border", [](CWalker& walker) { return walker.HelpDialog(); }));
        walk.push_back(ClosedAction("help_border", "help"));
        walk.push_back(Wait("help_border", kSettleFrames));
        walk.push_back(Do("help_border", "black beyond the menu's canvas after the help",
                          [](CWalker& walker) { return walker.BlackBeyondCanvas(); }));

        // A new game: the level's loading screen is captured half way (OnAfterDraw).
        walk.push_back(MenuBack("level_loading"));
        walk.push_back(Do("level_loading", "the menu's Play button", [](CWalker& walker) {
            return walker.Click(walker.MenuButton(Desktop::COMMAND_PLAY), false);
        }));
        walk.push_back(Until("level_loading", "the question whether to continue", kOpenFrames, [](CWalker& walker) {
            return walker.TopState(Desktop::STATE_CONTINUE_QUESTION) &&
                   IsShown(walker.MenuChild(Desktop::ID_CONTINUE_QUESTION));
        }));
        walk.push_back(Wait("level_loading", kSettleFrames));
        walk.push_back(Do("level_loading", "the question's No button", [](CWalker& walker) {
            return walker.Click(walker.Answer(Desktop::ID_CONTINUE_QUESTION, Desktop::COMMAND_NO), false);
        }));
        walk.push_back(Until("level_loading", "the question whether to start a new game", kOpenFrames,
                             [](CWalker& walker) {
                                 return walker.TopState(Desktop::STATE_NEW_GAME_QUESTION) &&
                                        IsShown(walker.MenuChild(Desktop::ID_NEW_GAME_QUESTION));
                             }));
        walk.push_back(Wait("level_loading", kSettleFrames));
        walk.push_back(Do("level_loading", "the second question's Yes button", [](CWalker& walker) {
            return walker.Click(walker.Answer(Desktop::ID_NEW_GAME_QUESTION, Desktop::COMMAND_YES), false);
        }));
        walk.push_back(Until("level_loading", "the intro comic's skip button", 120, [](CWalker& walker) {
            return IsShown(walker.ComicSkipButton()) && !walker.GetEngine()->IsFadeActive();
        }));
        walk.push_back(Do("level_loading", "black beyond the comic page's canvas",
                          [](CWalker& walker) { return walker.BlackBeyondCanvas(); }));
        walk.push_back(Do("level_loading", "the comic's skip button", [](CWalker& walker) {
            return walker.Click(walker.ComicSkipButton(), false);
        }));
        // The script's welcome is read and closed.
        walk.push_back(UntilGame("level_loading", "the welcome in the talk dialog after the level's loading", 300,
                                 [](CWalker& walker) {
                                     return IsShown(walker.TalkDialog()) && !walker.GetEngine()->IsFadeActive();
                                 }));
        walk.push_back(Do("level_loading", "the level's loading screen captured", [](CWalker& walker) {
            return walker.m_loadingCaptured;
        }));
        walk.push_back({"level_loading", "the talk and the hint after it closed by their buttons", 120,
                        [](CWalker& walker) {
                            KXMenu::CPersonTalkDlg* talk = walker.TalkDialog();
                            KXMenu::CHintMenuDlg* hint = walker.HintDialog();
                            const bool hintUp = IsShown(hint) && !hint->HasLiveShowCurve();
                            if (!IsShown(talk) && !IsShown(hint)) {
                                return walker.GameAtRest() ? EResult::Done : EResult::Continue;
                            }
                            if (++walker.m_skipCounter % 10 == 0 && (hintUp || IsShown(talk))) {
                                walker.Click(hintUp ? hint->GetCloseButton() : talk->GetOkButton(), false);
                            }
                            return EResult::Continue;
                        }});

        // The map scrolled to its bottom edge (the down arrow held) ends above the window's bottom:
        // beside the bottom bar nothing is drawn, and there the window stays black, also after the
        // pause menu has darkened it.
        walk.push_back(Do("map_bottom", "the down arrow pressed", [](CWalker& walker) {
            walker.m_events.push_back({KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_DOWN)});
            return true;
        }));
        walk.push_back(UntilGame("map_bottom", "the map scrolled to its bottom edge", 300, [](CWalker& walker) {
            const CKXLevel* level = walker.GamePart()->GetLevel();
            return level->GetViewOffsetY() + CKXLevel::kMapHeight <= kLargeWindowHeight - CKXLevel::kBottomPanelHeight;
        }));
        walk.push_back(Wait("map_bottom", kSettleFrames));
        walk.push_back(Do("map_bottom", "the down arrow let go", [](CWalker& walker) {
            walker.m_events.push_back({KeyEvent(SDL_KEYUP, SDL_SCANCODE_DOWN)});
            return true;
        }));
        walk.push_back(Wait("map_bottom", kSettleFrames));
        walk.push_back(Do("map_bottom", "the 4 key", [](CWalker& walker) {
            walker.PressKey(SDL_SCANCODE_4);
            return true;
        }));
        walk.push_back(UntilGame("map_bottom", "the pause menu after the 4 key", kOpenFrames,
                                 [](CWalker& walker) { return walker.GamePaused(); }));
        walk.push_back(Wait("map_bottom", kSettleFrames));
        walk.push_back(Do("map_bottom", "the 4 key again", [](CWalker& walker) {
            walker.PressKey(SDL_SCANCODE_4);
            return true;
        }));
        walk.push_back(UntilGame("map_bottom", "the game running again after the pause menu", kOpenFrames,
                                 [](CWalker& walker) { return walker.GameAtRest(); }));
        walk.push_back(Wait("map_bottom", kSettleFrames));
        walk.push_back(Do("map_bottom", "black beside the bottom bar below the map's edge", [](CWalker& walker) {
            const CKXLevel* level = walker.GamePart()->GetLevel();
            return walker.BlackBeyondCanvas(level->GetViewOffsetY() + CKXLevel::kMapHeight, true);
        }));

        walk.push_back(Do("quit", "the end of the walk", [](CWalker& walker) {
            walker.RequestQuit();
            return true;
        }));
        return walk;
    }

    // The final comic's desktop while its part runs.
    CKXComixDesktop* FinalComicDesktop() const
    {
        CKXEngine* engine = GetEngine();
        auto* comic =
            engine != nullptr ? dynamic_cast<CFinalComixPart*>(engine->GetPart(PART_SLOT_FINAL_COMIC)) : nullptr;
        return comic != nullptr && comic->IsActive() ? comic->GetComixDesktop() : nullptr;
    }
    // The file's bytes; empty when there is none.
    static std::string ReadSave(const std::string& name)
    {
        std::ifstream file(name, std::ios::binary);
        return file ? std::string(std::istreambuf_iterator<char>(file), {}) : std::string();
    }

    Ostrel::CSystemClock m_clock{&ScriptedMilliseconds};
    std::string m_keptSave;
    std::string m_keptBackup;
    ESession m_session = ESession::Menus;
    std::ofstream m_notes;
    fs::path m_captures;
    std::vector<SAction> m_actions;
    size_t m_index = 0;
    // The moles' step: the camera it puts back, and the hammer's pixel to and fro.
    float m_keptCameraX = 0.0f;
    // The pieces of each of the trays' foods the walk laid out on the market.
    std::array<int32_t, 3> m_trayStock{};
    float m_keptCameraY = 0.0f;
    bool m_wiggle = false;
    int m_framesInAction = 0;
    int m_frames = 0;
    bool m_stepFailed = false;
    bool m_previousStepFailed = false;
    std::deque<std::vector<SDL_Event>> m_events;
    float m_loadingFraction = 0.0f;
    bool m_loadingFrame = false;
    bool m_loadingCaptured = false;
    int32_t m_moneyBeforeOrder = 0;
    float m_cameraSeen[2] = {-1.0f, -1.0f};
    int32_t m_sliderBefore = 0;
    int m_skipCounter = 0;
    Ostrel::ref_ptr<CBaseControl> m_cheatWindow;
    Ostrel::ref_ptr<KXMenu::CTaskCompleteDlg> m_completeDialog;
    Ostrel::CXMLFile m_ticketXml;
    std::unique_ptr<KXXMLScript::LotteryTicketCmd> m_ticketCommand;
};

} // namespace

const std::vector<SScreen>& GetScreens()
{
    static const std::vector<SScreen> screens = {
        {ESession::Menus, "loading", "the loading screen half way"},
        {ESession::Menus, "splash_1", "the first splash picture"},
        {ESession::Menus, "splash_2", "the second splash picture"},
        {ESession::Menus, "maker_splash", "the maker's splash picture"},
        {ESession::Menus, "main_menu", "the main menu"},
        {ESession::Menus, "options", "the options dialog"},
        {ESession::Menus, "players", "the players dialog"},
        {ESession::Menus, "new_player", "the name entry over the players dialog with a typed name"},
        {ESession::Menus, "delete_question", "the players dialog's question whether to delete a player"},
        {ESession::Menus, "question", "the yes/no question"},
        {ESession::Menus, "home", "the castle's interior over the main menu"},
        {ESession::Menus, "help", "the help"},
        {ESession::FirstPlay, "name_entry", "the name entry"},
        {ESession::FirstPlay, "name_entry_typed", "the name entry with a typed name"},
        {ESession::FirstPlay, "comic", "the intro comic's first page with a printed balloon"},
        {ESession::Game, "person_talk", "Mira's welcome in the talk dialog, its text shown whole after OK"},
        {ESession::Game, "hint", "the script's hint below the task list, the snake running round the list"},
        {ESession::Game, "game_screen", "the game screen with its panels after a new game"},
        {ESession::Game, "villager_panel", "the bottom panel showing the villager the next button selected"},
        {ESession::Game, "skill_arrows", "the skill bar held by its right arrow to its last items, at rest"},
        // The worms' dots on the mini map: which food a worm makes for is drawn from the engine's
        // generator, which the sounds draw from as often as their samples end on the sound thread.
        {ESession::Game, "worms_counter", "the worms' counter showing five worms", {822, 632, 192, 128}},
        {ESession::Game, "tool_tip", "the villagers' counter's tool tip while the mouse rests on it"},
        {ESession::Game, "message_box", "a message box over the game"},
        {ESession::Game, "save_from_backup", "the notice that the game goes on from its backup"},
        {ESession::Game, "save_damaged", "the question whether to go on with a partly read save"},
        {ESession::Game, "day_off_fade", "the day-off fade darkening the game"},
        {ESession::Game, "cheat_window", "the testers' cheat window over the game"},
        {ESession::Game, "telephone", "the telephone dialog with its three campaigns over the game"},
        {ESession::Game, "new_shop_item", "the new shop item dialog naming the second house"},
        {ESession::Game, "new_receipt", "the new recipe dialog with the apple cake's picture"},
        {ESession::Game, "new_interier_item", "the new home item dialog with its picture and name"},
        {ESession::Game, "money_sign", "the bench's price rising as a money sign into the top bar"},
        {ESession::Game, "task_complete", "the task complete dialog over the finishing potato task, its time and summary"},
        {ESession::Game, "task_locate", "the house task's page with the locate hint under the mouse over the strip"},
        {ESession::Game, "rain", "the rain's slanted drops and splashes and the river's circles in a thunder's flash"},
        {ESession::Game, "river_circle", "a circle on the river under the mouse after a click, in the rain"},
        {ESession::Game, "market", "the market with the juice cooked, its picture zooming, and an orange picked"},
        {ESession::Game, "units_list", "the villagers list opened from the panel, the villagers on one page"},
        {ESession::Game, "new_unit", "the rename dialog with the selected villager's name in its edit"},
        {ESession::Game, "what_eat", "the what-to-eat dialog for a villager at the market with apples on the trays"},
        {ESession::Game, "unit_go_off", "the leaving villager's report naming the villager who died"},
        {ESession::Game, "final_comic", "the final comic's first page with its first balloon after the events menu's 9"},
        {ESession::Game, "village_after_comic", "the village going on from its save after the final comic"},
        {ESession::Game, "game_paused", "the pause menu over the game after the 4 key"},
        {ESession::Game, "leave_question", "the pause menu's question whether to leave the game"},
        {ESession::Game, "save_failed", "the question after a failed save: try again or leave without saving"},
        {ESession::LargeWindow, "level_loading", "the level's loading screen half way in a 1280 x 1024 window"},
        {ESession::Game, "gradka_hover", "the garden bed with four cells sown and its balloon under the mouse"},
        {ESession::Game, "moles_counter", "the moles' counter with a mole struck under the hammer"},
        {ESession::Game, "mill_tool_tip", "the mill's tool tip while the mouse rests on the mill"},
        {ESession::Game, "palace_explosion", "the palace's explosion half played over the palace, the input locked"},
        {ESession::Game, "palace_repair", "the palace's repair begun: four ruins and the materials' pile"},
        {ESession::Game, "cloakroom", "the cloakroom dialog dressing the active villager"},
        {ESession::Game, "lottery", "the lottery dialog with the map ticket's text, picture, Yes and No"},
        {ESession::Game, "fountain_flowing", "the fountain flowing after its start scene, the six figurines' places shown"},
        {ESession::Game, "farm_chickens", "the hen house built, two chickens before it and an egg by its nests"},
        {ESession::Game, "farm_cows", "the cow house built with its two cows"},
        {ESession::Game, "market_trays", "the market with its second tray, the trays' pictures at the middle fill"},
        {ESession::Game, "trash_heap", "the heap by the well half cleared, its bar at the half"},
        {ESession::Game, "coin_found", "a coin found on the map with its 1/4 sign rising and its icon flying"},
    };
    return screens;
}

namespace {

// The large window's desktop: larger than its window, as a player's may be.
bool LargeDesktop(Ostrel::Platform::SDisplayModeInfo& mode)
{
    mode = {kLargeDesktopWidth, kLargeDesktopHeight, 32, 60};
    return true;
}

} // namespace

int RunWalk(ESession session, const fs::path& notes, const fs::path& captures)
{
    if (session == ESession::LargeWindow) {
        Ostrel::Platform::SetDesktopModeHook(&LargeDesktop);
    }
    // The engine's random generators (the particles keep their own) start the same on every run.
    Ostrel::GetRandomGenerator().Seed(1);
    GlintParticles::GetGlintRandom().Seed(1);
    // The shapes' random points (the rivers' rain circles among them) too.
    KXObjects::GetShapeRandom().Seed(1);
    // And the position sets' (the pests' holes and fields, the vases' places among them).
    GetPositionSetRandom().Seed(1);
    // The level seeds it again when it loads: the villagers' looks must not follow the clock.
    CKXLevel::SetSeedSource([] { return 1u; });
    const std::unique_ptr<CWalker> walker = CKXGameApplication::Create<CWalker>();
    walker->Begin(session, notes, captures);
    const int code = Ostrel::RunApplication(*walker, 0, nullptr);
    walker->End(code);
    return code;
}

} // namespace ScreenWalk
