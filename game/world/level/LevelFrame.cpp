// The level's frame: the update in its fixed order, the drawing below and above the controls, the
// resize, the task targets and the press tracker.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/controls/BaseControl.h"
#include "engine/controls/DrawContext.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/graphics/TextTool.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "game/menu/FontRegistry.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelShells.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/level/TrafficShow.h"
#include "game/world/objects/TelegramDispatcher.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/units/KXUnitsList.h"
#include "game/world/shop/KXShop.h"

namespace {

constexpr int32_t kKeySpace = 0x39;
constexpr const char* kLayerLevelAnim = "LevelAnim";
constexpr const char* kLayerWaterfall = "Waterfall";
constexpr const char* kLayerAfterAllRender = "AfterAllRender";
constexpr const char* kLayerTerra = "Terra";
constexpr const char* kLayerPostTerraMap = "PostTerraMap";
constexpr const char* kObjectTerra = "terra";
constexpr const char* kDebugFont = "small_font";
// The same number as ELevelEvent::CHEAT_SHOW_SCENARIO_TIME; the two have to change together.
constexpr int32_t kShowScenarioTimeEvent = 6;

// Saturated to the int range: mouse positions far outside the window must not overflow.
int32_t SaturatedInt(int64_t value) noexcept
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                     std::numeric_limits<int32_t>::max()));
}

// Rounds halves upward: 2.5 gives 3 and -2.5 gives -2. A value that is not finite becomes 0,
// because casting it to an integer is undefined. The result stays within 32 bits, so ReadMouse can
// add a mouse position in 64 bits without overflow.
int64_t RoundedCamera(float value) noexcept
{
    const double rounded = std::floor(static_cast<double>(value) + 0.5);
    return std::isfinite(rounded) ? static_cast<int64_t>(std::clamp(rounded, -2147483648.0, 2147483647.0)) : 0;
}

void DrawText(Ostrel::Graphics::CGraphics& graphics, const char* text, float x, float y, uint32_t colour)
{
    const KXMenu::CFontCache& fonts = KXMenu::GetFontCache();
    const auto found = fonts.find(Ostrel::CString(kDebugFont));
    // Without the font the text is silently left out; the debug texts are no reason to fail a
    // frame.
    if (found == fonts.end() || found->second == nullptr) {
        return;
    }
    Ostrel::Controls::CDrawContext context(graphics);
    Ostrel::Graphics::CTextTool& tool = context.GetTextTool();
    tool.SetFont(found->second.get());
    Ostrel::Controls::CBaseControl::DrawString(Ostrel::CString(text), tool, x, y, 0.0f, 0.0f, colour, 0);
    context.Flush();
}

} // namespace

// The hours appear only when there are some: 3725.9 seconds become 3725, that is 1 hour, 2 minutes
// and 5 seconds, shown as 1:02:05, while 65 seconds show as 01:05.
std::string CKXLevel::FormatScenarioTime(float seconds)
{
    // Whole seconds; nothing negative or beyond the int range reaches the format.
    const float clamped = std::isfinite(seconds) ? std::clamp(seconds, 0.0f, 2147483520.0f) : 0.0f;
    // The upper bound above is the largest float below 2^31, so this cast cannot overflow.
    const int total = static_cast<int>(clamped);
    const int hours = total / 3600;
    const int minutes = total / 60 % 60;
    const int rest = total % 60;
    char text[32];
    if (hours > 0) {
        std::snprintf(text, sizeof(text), "%i:%2.2i:%2.2i", hours, minutes, rest);
    } else {
        std::snprintf(text, sizeof(text), "%2.2i:%2.2i", minutes, rest);
    }
    return text;
}

int32_t CKXLevel::GetScreenWidth() const
{
    // A missing screen and one that reports no positive width both lead to the default, so callers
    // can count on a width above zero.
    const int32_t width = m_screen != nullptr ? m_screen->GetScreenWidth() : 0;
    return width > 0 ? width : kDefaultScreenWidth;
}

int32_t CKXLevel::GetScreenHeight() const
{
    const int32_t height = m_screen != nullptr ? m_screen->GetScreenHeight() : 0;
    return height > 0 ? height : kDefaultScreenHeight;
}

// Two steps run through the frame: dt is the step as passed in, gameDt the one scaled by the
// level's clock. The mouse, the map animation and the storages are served during a pause too;
// objects, timers, events and the script stand still until it ends.
void CKXLevel::Update(float dt, float now)
{
    m_lastFrameStep = dt;
    m_cameraRestTimer += dt;
    m_dateTime.Update(dt, now);
    // Read after m_dateTime.Update, so that it is the step of this frame and not of the last one.
    const float gameDt = m_dateTime.GetScaledStep();
    // Counted with the unscaled step, so how long a press lasts does not depend on the game's
    // speed.
    m_press.elapsed += dt;
    m_press.expired = m_press.elapsed >= m_press.limit;
    ReadMouse();
    UpdateStateFrameStart(dt);
    DeliverPathResults();
    m_levelTime += dt;
    // Set once and not taken back here: after the delay the level counts as started, paused or
    // not.
    if (!m_started && m_levelTime >= m_startDelay) {
        m_started = true;
    }
    if (m_levelMap != nullptr) {
        m_levelMap->Animate(kLayerLevelAnim, static_cast<double>(now));
    }
    ProcessCheatKeys(0);
    UpdateTaskNeeds();
    m_foodStorage.Update(0.0f);
    m_marketStorage.Update(dt);
    // Load step 0 checks that the map has its layers; the frame does not fail on them again.
    for (const char* name : {kLayerWaterfall, kLayerAfterAllRender}) {
        if (Ostrel::Graphics::PlaceFile::CPlaceLayer* layer = FindMapLayer(name)) {
            layer->UpdateParticles(false, static_cast<double>(dt));
        }
    }
    UpdateUnitBalloons(dt);
    if (!m_paused) {
        UpdateUnpaused(dt, gameDt);
    } else {
        m_rain.OnPaused();
        EndPressLetGoUnread();
    }
    // Comes last and also during a pause, so that changes the frame's steps made to the walk
    // grid's state are worked in before the next frame.
    RebuildWalkGridWhenDirty();
}

// The order matters: the mouse has been read before hovering is worked out, the unit list is
// refreshed before the decision maker and the objects run, and the script and the events close the
// frame, after the objects have moved.
void CKXLevel::UpdateUnpaused(float dt, float gameDt)
{
    UpdateHover();
    UpdateCamera(dt);
    m_timers.Update(gameDt);
    UpdateTimedEvents(gameDt);
    UpdateObjectSounds(dt);
    if (m_dispatcher != nullptr) {
        m_dispatcher->Update(GetGameTime(), gameDt);
    }
    if (m_unitsList != nullptr) {
        m_unitsList->Refresh();
    }
    if (m_decisionMaker != nullptr) {
        m_decisionMaker->Update();
    }
    // Used without a null test, as is m_script below, so both must exist before the first unpaused
    // frame. The members that are tested here may be absent.
    m_glintManager->Update(dt);
    m_rain.Update(dt);
    UpdateAmbientSounds();
    if (m_shop != nullptr) {
        m_shop->UpdateNewUnitPrice();
    }
    UpdateShopLimits();
    m_valueSlots.UpdateFrame();
    UpdateObjects(gameDt, GetGameTime());
    UpdateFlyers(dt);
    UpdateLoopedSounds();
    if (IsScreenKeyPressed(kKeySpace)) {
        SelectNextUnit(1, true, true);
    }
    // After the objects and right before the script, so that the published money, population and
    // time are those of this frame.
    PublishGameDefines();
    m_script->Update(gameDt);
    // After everything that can raise an event in this frame, the script included.
    ProcessEvents();
}

void CKXLevel::ReadMouse()
{
    m_mouse = m_screen != nullptr ? m_screen->GetMouse() : ILevelScreen::SMouse{};
    // Subtracted in 64 bits and cut to the int range afterwards; the plain int difference of two
    // far-apart positions could overflow.
    m_mouseMoveX = SaturatedInt(int64_t{m_mouse.x} - m_mouse.previousX);
    m_mouseMoveY = SaturatedInt(int64_t{m_mouse.y} - m_mouse.previousY);
    m_mouseMapX = SaturatedInt(RoundedCamera(m_cameraX) + m_mouse.x);
    // The map's view begins below the top bar, hence the subtraction. With the camera at y 300, a
    // mouse just at the bar's lower edge is at map y 300. LaunchFlyingIcon makes the same step the
    // other way round.
    m_mouseMapY = SaturatedInt(RoundedCamera(m_cameraY) - kTopBarHeight + m_mouse.y);
    // The lower bounds belong to the area and the upper ones do not, so a mouse on the first row
    // of the bottom panel is already outside.
    m_mouseInPlayArea = m_mouse.x >= 0 && m_mouse.y >= kTopBarHeight && m_mouse.x < GetScreenWidth() &&
                        m_mouse.y < GetScreenHeight() - kBottomPanelHeight;
}

bool CKXLevel::IsScreenKeyPressed(int32_t scanCode) const
{
    return m_screen != nullptr && m_screen->WasKeyPressed(scanCode);
}

// An object marked for removal gets no further Update; it is taken out here, on the next pass that
// reaches it. This relies on ForEach allowing the visited entry to be removed.
void CKXLevel::UpdateObjects(float gameDt, float gameTime)
{
    m_registry.ForEach([&](KXObjects::IGameObject& object) {
        if (!object.IsPendingRemoval()) {
            object.Update(gameDt, gameTime);
            return;
        }
        // Unregistered before Shutdown, so the object is already out of the registry while it
        // shuts down. It is still used after this line, so a reference must outlive the
        // unregistering.
        UnregisterObject(&object);
        object.Shutdown();
    });
}

void CKXLevel::UpdateFlyers(float dt)
{
    // Goes by index and reads the size anew each turn, so a flyer may add another through AddFlyer
    // during its Update: growing the vector moves the pointers, not the flyers. The new one is
    // updated in the same pass.
    for (size_t index = 0; index < m_flyers.size();) {
        if (m_flyers[index]->Update(dt)) {
            ++index;
        } else {
            // The next flyer moves into this place and is examined in its turn.
            m_flyers.erase(m_flyers.begin() + static_cast<std::ptrdiff_t>(index));
        }
    }
}

// Takes ownership and drops null, so that UpdateFlyers and RenderFlyers can use every entry
// untested. A raw pointer kept by the caller, as in CreateFlySprite, is good only until the
// flyer's Update answers false.
void CKXLevel::AddFlyer(std::unique_ptr<CKXFlyBase> flyer)
{
    if (flyer != nullptr) {
        m_flyers.push_back(std::move(flyer));
    }
}

void CKXLevel::PublishGameDefines()
{
    const auto publishInt = [](KXDef::EDefine id, int32_t value) {
        CDefValue& define = CDef::Get(id);
        define.type = KXDef::DEF_TYPE_INT;
        define.intValue = value;
        // Raised on every call, whether or not the value differs from the last one.
        define.changed = true;
    };
    publishInt(KXDef::G_MONEY, GetMoney());
    // The fraction is cut off, not rounded: 12.9 points are published as 12. Values that are not
    // finite count as 0.
    const float techpoints = std::isfinite(m_techpoints) ? std::clamp(m_techpoints, 0.0f, 2147483520.0f) : 0.0f;
    publishInt(KXDef::G_TECHPOINTS, static_cast<int32_t>(techpoints));
    publishInt(KXDef::G_POPULATION, m_unitsList != nullptr ? m_unitsList->GetCount() : 0);
    publishInt(KXDef::G_MAX_POPULATION, GetUnitCapacity());
    CDefValue& playTime = CDef::Get(KXDef::G_PLAY_TIME);
    playTime.type = KXDef::DEF_TYPE_TIME;
    playTime.time = GetGameTime();
    playTime.changed = true;
    publishInt(KXDef::G_NUM_TASKS, m_taskManager != nullptr ? m_taskManager->GetTaskCount() : 0);
}

// Rebuilds the tasks' food needs from nothing each frame, so a finished task leaves no trace, and
// then works out where each receipt's price stands between its nominal and maximum price.
void CKXLevel::UpdateTaskNeeds()
{
    CFoodTables& tables = GetFoodTables();
    for (CFoodItemInfo& record : tables.foodItems) {
        record.taskFlag = 0;
        record.taskCount = 0;
    }
    m_taskNeeds.clear();
    if (m_taskManager != nullptr) {
        m_taskManager->AddFoodNeeds(m_taskNeeds);
    }
    const float globalMultiplier = CDef::Get(KXDef::GLOBAL_PRICE_MUL).floatValue;
    for (const Ostrel::ref_ptr<EFoodItem::CReceipt>& receipt : tables.receipts.InOrder()) {
        // The receipt's id doubles as its index into foodItems. Receipts without a matching record
        // are skipped and keep the priceLevel they had.
        if (receipt == nullptr || receipt->id < 0 || static_cast<size_t>(receipt->id) >= tables.foodItems.size()) {
            continue;
        }
        const CFoodItemInfo& record = tables.foodItems[static_cast<size_t>(receipt->id)];
        const float rate = record.priceScale * globalMultiplier;
        const double steps = std::floor(static_cast<double>(record.maximumPrice - record.nominalPrice) * rate + 0.5);
        const int32_t whole = std::isfinite(steps) ? static_cast<int32_t>(std::clamp(steps, -2147483648.0, 2147483647.0)) : 0;
        // The level is 0 at the scaled nominal price and about 1 at the scaled maximum. With
        // nominal 10, maximum 30 and rate 2 there are 40 steps, and a price of 50 gives (50 - 20)
        // / 40 = 0.75. A range that rounds to no steps gives 0 and avoids the division by zero.
        receipt->priceLevel = whole == 0 ? 0.0f
                                         : (static_cast<float>(record.price) - static_cast<float>(record.nominalPrice) * rate) /
                                               static_cast<float>(whole);
    }
}

void CKXLevel::Render()
{
    // Emptied before the visibility test, so that DrawOverlays finds nothing left from an earlier
    // frame when the level is hidden.
    m_sortedObjects.clear();
    if (!m_visible) {
        return;
    }
    Ostrel::Graphics::CGraphics* graphics = GetGraphics();
    Ostrel::CMatrix23 kept;
    if (graphics != nullptr) {
        graphics->SetNormalAlphaBlend();
        kept = graphics->GetTransform();
    }
    // Has to precede DrawObjects, and the glints are rendered after it; clearing later would wipe
    // what this frame's drawing marked.
    m_glintManager->ClearDrawnFlags();
    const float viewX = static_cast<float>(m_viewOffsetX);
    const float viewY = static_cast<float>(m_viewOffsetY);
    const float canvasX = m_screen != nullptr ? static_cast<float>(m_screen->GetCanvasOffsetX()) : 0.0f;
    const float canvasY = m_screen != nullptr ? static_cast<float>(m_screen->GetCanvasOffsetY()) : 0.0f;
    DrawTerrain();
    if (Ostrel::Graphics::PlaceFile::CPlaceLayer* waterfall = FindMapLayer(kLayerWaterfall)) {
        waterfall->Draw(viewX + canvasX, viewY + canvasY, 1.0f);
    }
    DrawObjects();
    m_glintManager->Render(0.0f, 0.0f);
    DrawSignsOverObjects();
    if (Ostrel::Graphics::PlaceFile::CPlaceLayer* afterAll = FindMapLayer(kLayerAfterAllRender)) {
        afterAll->Draw(viewX + canvasX, viewY + canvasY, 1.0f);
    }
    if (m_screen != nullptr) {
        m_screen->DrawMapOverlay(m_viewOffsetX, m_viewOffsetY);
    }
    UpdateMouseFollowers();
    if (m_screen != nullptr) {
        m_screen->SetCursorMode(m_cursorKind);
    }
    if (graphics != nullptr) {
        // The transform found at the start is put back before the debug texts and the tasks are
        // drawn, so nothing the map's drawing did to it shifts them.
        graphics->SetTransform(kept);
        DrawDebugTexts(*graphics);
    }
    if (m_taskManager != nullptr) {
        m_taskManager->Draw();
    }
}

Ostrel::Graphics::PlaceFile::CPlaceLayer* CKXLevel::FindMapLayer(const char* name) const
{
    return m_levelMap != nullptr ? m_levelMap->FindLayer(name) : nullptr;
}

void CKXLevel::DrawTerrain()
{
    Ostrel::Graphics::PlaceFile::CPlaceLayer* terrain = FindMapLayer(kLayerTerra);
    Ostrel::Graphics::PlaceFile::CPlaceObject* terra = terrain != nullptr ? terrain->FindObject(kObjectTerra) : nullptr;
    // Without the terra object the PostTerraMap layer is not drawn either.
    if (terra == nullptr) {
        return;
    }
    const float viewX = static_cast<float>(m_viewOffsetX);
    const float viewY = static_cast<float>(m_viewOffsetY);
    // No null test needed: terra can only have come from a layer of m_levelMap.
    Ostrel::Graphics::CGraphics& graphics = m_levelMap->GetGraphics();
    // The terrain covers the whole view: nothing under it to blend with.
    graphics.RequestSwitch(Ostrel::Graphics::SwitchAlphaBlend, false);
    terra->Draw(viewX, viewY, true, 1.0f);
    graphics.SetNormalAlphaBlend();
    if (Ostrel::Graphics::PlaceFile::CPlaceLayer* postTerra = FindMapLayer(kLayerPostTerraMap)) {
        Ostrel::Graphics::CSpriteBatch batch(graphics, false);
        postTerra->DrawToBatch(batch, viewX, viewY, 1.0f);
        if (graphics.GetQueuedSpriteCount() > 0) {
            batch.Flush(false);
        }
    }
}

void CKXLevel::DrawSignsOverObjects()
{
    // Drawn in this order, so where signs overlap, money covers tech and tech covers food.
    for (const ESignList list : {SIGNS_FOOD, SIGNS_TECH, SIGNS_MONEY}) {
        if (CKXShowTrafficBase* show = m_signLists[list].get()) {
            show->DrawItems();
        }
    }
}

void CKXLevel::DrawDebugTexts(Ostrel::Graphics::CGraphics& graphics)
{
    if (m_debugKeys && !m_debugText.empty()) {
        DrawText(graphics, m_debugText.c_str(), 30.0f, 75.0f, 0xFFFFFFFFu);
    }
    // Needs both the FPS display and the event flag. The upper line is the play time, the lower
    // one the game time.
    if (m_screen != nullptr && m_screen->IsFpsOn() && GetEventFlag(kShowScenarioTimeEvent) != 0) {
        const float x = static_cast<float>(GetScreenWidth() - 80);
        DrawText(graphics, FormatScenarioTime(m_dateTime.GetPlayTime()).c_str(), x, 120.0f, 0xFF000000u);
        DrawText(graphics, FormatScenarioTime(GetGameTime()).c_str(), x, 140.0f, 0xFF000000u);
    }
}

// Called from Render, not from Update, because it draws. During a drag the unit balloon is left
// out, even if the selection is gone.
void CKXLevel::UpdateMouseFollowers()
{
    if (IsMouseDragging()) {
        const Ostrel::ref_ptr<KXObjects::IGameObject> selection = m_selection.get();
        if (selection != nullptr) {
            // Kept clear of the panels, so that the dragged object stays in sight.
            const int32_t x = std::clamp(m_mouse.x, 15, std::max(15, GetScreenWidth() - 15));
            const int32_t y = std::clamp(m_mouse.y, 111, std::max(111, GetScreenHeight() - 190));
            selection->DrawDragged(x, y);
        }
        return;
    }
    DrawUnitBalloonAtMouse();
}

// Walks the list that Render empties at its start, so it has to be called after Render in the same
// frame.
void CKXLevel::DrawOverlays()
{
    // A held copy: an overlay may change what the level holds.
    const std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> drawn = m_sortedObjects;
    for (const Ostrel::ref_ptr<KXObjects::IGameObject>& object : drawn) {
        object->DrawOverlay();
    }
}

// Only the drawing is skipped; the flyers stay in the list and go on with UpdateFlyers.
void CKXLevel::RenderFlyers()
{
    if (!m_visible || (m_screen != nullptr && m_screen->IsPauseMenuShown())) {
        return;
    }
    for (const std::unique_ptr<CKXFlyBase>& flyer : m_flyers) {
        flyer->Draw();
    }
}

void CKXLevel::OnResize(int width, int height)
{
    if (m_screen != nullptr) {
        m_screen->ResizeDesktop(width, height);
    }
}

// Repeating the current state changes nothing, so a press keeps its start point and its timer
// while the button stays down. A release restarts the timer with the idle limit and leaves the
// last press position in place.
void CKXLevel::SetMouseHeld(bool held)
{
    if (held == m_press.pressed) {
        return;
    }
    m_press.pressed = held;
    m_press.dragging = false;
    m_press.elapsed = 0.0f;
    m_press.flag = true;
    if (!held) {
        m_press.limit = kPressLimitIdle;
        return;
    }
    m_press.limit = kPressLimitHeld;
    // Taken from the last ReadMouse, so the press is placed where the mouse was when the frame
    // read it.
    m_press.screenX = m_mouse.x;
    m_press.screenY = m_mouse.y;
    m_press.mapX = m_mouseMapX;
    m_press.mapY = m_mouseMapY;
    m_press.pressTime = GetGameTime();
}

// The first object that accepts the selection ends the search, so the order of the span decides.
// The answer is true even if that object cannot be dragged; then no press is begun.
bool CKXLevel::PressOnObject(std::span<const Ostrel::ref_ptr<KXObjects::IGameObject>> objects)
{
    for (const Ostrel::ref_ptr<KXObjects::IGameObject>& object : objects) {
        if (object == nullptr || !SetSelectedUnitInternal(object)) {
            continue;
        }
        if (object->IsDraggable() && !m_press.pressed) {
            SetMouseHeld(true);
        }
        return true;
    }
    return false;
}

// Units come before everything else whatever their keys: a unit with key 50 precedes another
// object with key 10. Within a group the smaller key wins, and equal keys put neither first, as a
// sort's comparison requires.
bool CKXLevel::CompareHoverCandidates(const KXObjects::IGameObject& a, const KXObjects::IGameObject& b) noexcept
{
    const bool aUnit = a.GetKind() == KXObjects::IGameObject::KIND_UNIT;
    const bool bUnit = b.GetKind() == KXObjects::IGameObject::KIND_UNIT;
    if (aUnit != bUnit) {
        return aUnit;
    }
    return a.GetSortKey() < b.GetSortKey();
}
