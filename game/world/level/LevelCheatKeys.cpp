// The developer's keyboard console on the running level: with the setting `keys` on, a fixed set of
// keys changes the game directly once a frame, and the frame draws a short text naming the keys of
// the menu in use.

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "engine/foundation/Log.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/SprFileManager.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/CustomerManager.h"
#include "game/world/objects/EventManagers.h"
#include "game/world/objects/UserData.h"
#include "game/world/script/XMLScript.h"
#include "game/world/shop/KXShop.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"

namespace {

// DirectInput scan codes.
namespace Key {
constexpr int32_t kDigit1 = 0x02; // 1 to 9 and 0 follow on to 0x0B
constexpr int32_t kDigit0 = 0x0B;
constexpr int32_t kMinus = 0x0C;
constexpr int32_t kPlus = 0x0D;
constexpr int32_t W = 0x11;
constexpr int32_t E = 0x12;
constexpr int32_t R = 0x13;
constexpr int32_t T = 0x14;
constexpr int32_t Y = 0x15;
constexpr int32_t I = 0x17;
constexpr int32_t O = 0x18;
constexpr int32_t P = 0x19;
constexpr int32_t S = 0x1F;
constexpr int32_t D = 0x20;
constexpr int32_t F = 0x21;
constexpr int32_t H = 0x23;
constexpr int32_t K = 0x25;
constexpr int32_t L = 0x26;
constexpr int32_t Z = 0x2C;
constexpr int32_t X = 0x2D;
constexpr int32_t C = 0x2E;
constexpr int32_t V = 0x2F;
constexpr int32_t B = 0x30;
constexpr int32_t N = 0x31;
constexpr int32_t M = 0x32;
constexpr int32_t kComma = 0x33;
constexpr int32_t kLeftCtrl = 0x1D;
constexpr int32_t kRightCtrl = 0x9D;
constexpr int32_t F4 = 0x3E;
constexpr int32_t F5 = 0x3F;
constexpr int32_t F9 = 0x43;
constexpr int32_t kPageUp = 0xC9;
constexpr int32_t kPageDown = 0xD1;
} // namespace Key

constexpr int32_t Digit(int32_t digit) noexcept
{
    return digit == 0 ? Key::kDigit0 : Key::kDigit1 + digit - 1;
}

constexpr const char* kHelpText =
    ">>>>> WORLD CHEAT KEYS <<<<<< \n F - Food (+/-) \n D - MONEY (+/-) \n P - TECHPOINTS (+/-)\n W - World Time (+)\n"
    " F4 - Add New Units \n E - EVENTS MENU >> \n T - COMPLETE Current TASK\n C - CUSTOMERS ADD ( + / - )\n"
    " B - BUILD HOVERED OBJECT\n O - ENABLE HOVERED SHOP ITEM\n R - CLEAN Dirt on Hovered Object\n"
    " M - PIECES OF MAP ( + / - )\nCTRL+S - SAVE CURRENT GAME\nCTRL+L - LOAD SAVED GAME\n\n\n"
    ">>>>> SELECTED UNIT CHEATS <<<<<< \n F5 - KILL selected Unit\n"
    " S - UNIT SKILLS MENU (1=FARMER, 2=BUILDER, 3=SCIENCE) (+ / -) >>\n N - UNIT's NEED MENU >>\n"
    " I - MAKE UNIT SICK ( + / - )\n L - SPELLS MENU >>\n";

constexpr const char* kEventsText =
    " EVENTS MENU:\n1 = ALLOW_VINEYARD_GROWTH\n2 = RAIN_THUNDER\n3 - CUT TREE BRANCH\n4 = ALLOW_MUSHROOMS\n"
    "5 = ALLOW_HIDDEN_OBJECTS\n6 = ALLOW_HIDDEN_COINS\n7 = ALLOW_CASTLE_BUTTON\n8 = ALLOW_HIDDEN_BUTTERFLY\n"
    "9 = FINAL_COMIX_CUT\n0 = RAIN_START\nX = PALACE EXPLOSION\nC = COLLECTION_ALL_COMPLETE\nV = CAVE EXPLOSION\n"
    "B = FIGURINE_4 IN TREE\nM = TEST VIDEO MODES\nD = DEBUG MODE (TALKS_OFF) (+ / -)\nK = Kill All Worms / Moles\n";

constexpr const char* kFoodText =
    "FOOD ( + / - )  - GRAPE\n 1 - FISH\n 2 - CORN\n 3 - FLOUR\n 4 - WHEAT\n 6 - MUSHROOM\n 7 - POTATO\n"
    " 8 - MILK\n 9 - APPLE\n 0 - WOOL\nZ - SUGAR\nX - EGG\nC - GRAPE\nV - ONION\nB - PEPPER\nN - SUNFLOWER\n"
    "M - SUNFLOWER_OIL\n< - ORANGE";

constexpr const char* kNeedsText = " NEEDS ('+' / '-' ):\n HEALTH = 1\n HUNGRY = 2\n FUN = 3\n TIRED  = 4\n THIRST = 5\n";
constexpr const char* kSkillsText = "SKILLS ( + / - ):\n 1=FARMER\n 2=BUILDER\n 3=SCIENTING";
constexpr const char* kSpellsText = "   SPELLS:  \n  DRUNK = 1 (+/-) \n  DANCE = 2\n RAISE_TIRE = 3\n RAISE_HUNGER = 4\n"
                                    "  RAISE_HEALTH = 5\n  RAISE_FUN = 6\n  POORGEN = 7\n";

// The food added with plus: the last held key of the list wins over the grape it starts from.
constexpr std::array<std::pair<int32_t, int32_t>, 17> kFoodKeys = {{
    {Digit(1), EFoodItem::FOOD_FISH},
    {Digit(2), EFoodItem::FOOD_CORN},
    {Digit(3), EFoodItem::FOOD_FLOUR},
    {Digit(4), EFoodItem::FOOD_WHEAT},
    {Digit(6), EFoodItem::FOOD_MUSHROOM},
    {Digit(7), EFoodItem::FOOD_POTATO},
    {Digit(8), EFoodItem::FOOD_MILK},
    {Digit(9), EFoodItem::FOOD_APPLE},
    {Digit(0), EFoodItem::FOOD_WOOL},
    {Key::Z, EFoodItem::FOOD_SUGAR},
    {Key::X, EFoodItem::FOOD_EGG},
    {Key::C, EFoodItem::FOOD_GRAPE},
    {Key::V, EFoodItem::FOOD_ONION},
    {Key::B, EFoodItem::FOOD_PEPPER},
    {Key::N, EFoodItem::FOOD_SUNFLOWER},
    {Key::M, EFoodItem::FOOD_SUNFLOWER_OIL},
    {Key::kComma, EFoodItem::FOOD_ORANGE},
}};

// The need by its digit: 1 health, 2 hunger, 3 fun, 4 tiredness, 5 thirst.
constexpr std::array<int32_t, 5> kNeedByDigit = {EUnitNeed::HEALTH, EUnitNeed::HUNGRY, EUnitNeed::FUN,
                                                 EUnitNeed::TIRED, EUnitNeed::THIRST};

constexpr int32_t kScreenStateNewGame = 2;
constexpr int32_t kScreenStateContinue = 3;
constexpr int32_t kTelegramShutdownPests = 18;
constexpr float kNeedStep = 0.02f;
constexpr int32_t kSkillStep = 5;

struct SSignKeys {
    bool plusHeld = false;
    bool plusPressed = false;
    bool minusHeld = false;
    bool minusPressed = false;

    const char* Suffix() const noexcept { return plusPressed ? "+" : minusPressed ? "-" : ""; }
};

SSignKeys g_signs;

} // namespace

bool CKXLevel::CheatKeyHeld(int32_t scanCode) const
{
    if (m_screen != nullptr) {
        return m_screen->IsKeyDown(scanCode);
    }
    return IsKeyDown(scanCode);
}

bool CKXLevel::CheatKeyPressed(int32_t scanCode) const
{
    return m_screen != nullptr && m_screen->WasKeyPressed(scanCode);
}

void CKXLevel::ProcessCheatKeys(int32_t request)
{
    if (!m_debugKeys) {
        return;
    }
    if (CheatKeyPressed(Key::F9)) {
        ReloadDefines();
    }
    m_debugText.clear();
    const bool locked = IsInputLocked();
    if (!locked) {
        if (CheatKeyPressed(Key::kPageUp)) {
            m_speedMode = 1;
        }
        if (CheatKeyPressed(Key::kPageDown)) {
            m_speedMode = 0;
        }
    }
    g_signs = {CheatKeyHeld(Key::kPlus), CheatKeyPressed(Key::kPlus), CheatKeyHeld(Key::kMinus),
               CheatKeyPressed(Key::kMinus)};
    const SSignKeys& signs = g_signs;

    if (CheatKeyHeld(Key::H)) {
        m_debugText = kHelpText;
        return;
    }
    if (CheatKeyHeld(Key::E)) {
        bool stop = false;
        CheatEventsMenu(stop);
        if (stop) {
            return;
        }
    }
    if (CheatKeyHeld(Key::F)) {
        CheatFoodMenu();
        return;
    }
    if (CheatKeyHeld(Key::D) || request == 2 || request == 3) {
        m_debugText = std::string("MONEY ( + / - )") + (signs.plusHeld ? "+" : signs.minusHeld ? "-" : "");
        if (signs.plusHeld || request == 2) {
            AddMoney(100, false);
        }
        if (signs.minusHeld || request == 3) {
            AddMoney(-20, false);
        }
        return;
    }
    if (CheatKeyHeld(Key::P) || request == 4 || request == 5) {
        m_debugText = std::string("TECHPOINTS ( + / - )") + signs.Suffix();
        if (signs.plusPressed || request == 4) {
            m_techpoints += 100.0f;
            if (m_techpoints <= 0.0f) {
                m_techpoints = 0.0f;
            }
        }
        if (signs.minusPressed || request == 5) {
            m_techpoints -= 20.0f;
            if (m_techpoints <= 0.0f) {
                m_techpoints = 0.0f;
            }
        }
        return;
    }
    if ((CheatKeyPressed(Key::T) && !locked) || request == 1) {
        const Ostrel::ref_ptr<KXObjects::CKXTaskManager> tasks = GetTaskManager();
        if (tasks != nullptr && tasks->GetTaskCount() > 0) {
            const int32_t current = m_currentTaskProbe != nullptr ? m_currentTaskProbe(*this) : 0;
            tasks->CompleteTask(std::clamp(current, 0, tasks->GetTaskCount() - 1));
        }
    }
    if (CheatKeyHeld(Key::W)) {
        m_debugText = std::string("WORLD TIME: (+ / -) YEAR") + signs.Suffix();
        if (signs.plusPressed) {
            m_dateTime.SetCalendar(m_dateTime.GetCalendar() + 10.0f);
        }
        if (signs.minusPressed) {
            m_dateTime.SetCalendar(m_dateTime.GetCalendar() - 10.0f);
        }
        if (m_data != nullptr && CheatKeyHeld(Digit(1))) {
            if (Ostrel::Graphics::SprFile::CSprFile* terrain = m_data->GetSprFile("spr/terra.spr")) {
                terrain->ReleaseTextures();
            }
        }
        if (m_data != nullptr && CheatKeyHeld(Digit(2)) && m_data->GetSprFileManager() != nullptr) {
            // The renderer keeps no bitmaps apart from the sprite files: every file of the set
            // makes its missing textures again.
            m_data->GetSprFileManager()->CreateTextures();
        }
    }
    if (CheatKeyHeld(Key::F4)) {
        m_debugText = "ADD NEW UNITS: ";
        if (m_unitsList != nullptr) {
            // The units list's id search is bounded: once every id is taken it answers none.
            if (const Ostrel::ref_ptr<CKXUnit> unit = m_unitsList->CreateUnit(0, nullptr, nullptr, 30.0f, -1)) {
                unit->SetVisible(true);
            } else {
                Ostrel::LogMessage("ADD NEW UNITS: no villager id is free");
            }
        }
    }
    if (CheatKeyHeld(Key::M)) {
        m_debugText = "M - PIECE OF MAP";
        if (signs.plusPressed) {
            if (auto* manager = dynamic_cast<KXObjects::IPieceCollection*>(FindObjectByID(VITRAZH_MANAGER))) {
                manager->AddCollectedPiece();
            }
        }
    }
    if (CheatKeyHeld(Key::kLeftCtrl) || CheatKeyHeld(Key::kRightCtrl)) {
        if (CheatKeyPressed(Key::S)) {
            SaveGame();
        }
        if (CheatKeyPressed(Key::L)) {
            m_gameRunning = false;
            if (m_screenStateRequest != nullptr) {
                m_screenStateRequest(*this, kScreenStateNewGame);
                m_screenStateRequest(*this, kScreenStateContinue);
            }
        }
    }
    const struct {
        int32_t key;
        int32_t event;
        const char* text;
    } hovered[] = {
        {Key::B, ELevelEvent::CHEAT_BUILD_COMPLETE, "B - Build Menu\nBUILD hovered Object"},
        {Key::O, ELevelEvent::CHEAT_SHOP_ITEM_ENABLE, "O - ENABLE HOVERED SHOP ITEM\nENABLE hovered Object"},
        {Key::R, ELevelEvent::CHEAT_TRASH_CLEAN, "R - CLEAN DIRT hovered Object"},
    };
    for (const auto& entry : hovered) {
        const bool on = CheatKeyHeld(entry.key) && !locked;
        if (on) {
            m_debugText = entry.text;
        }
        SetEventFlag(entry.event, on ? 1 : 0);
    }
    if (CheatKeyHeld(Key::C) && !locked) {
        m_debugText = "CUSTOMERS: ADD + / DESTROY - ";
        if (signs.plusPressed) {
            if (auto* customers = dynamic_cast<KXObjects::CCustomerManager*>(FindObjectByID(CUSTOMER_MANAGER))) {
                customers->CreateCustomer(ECustomerType::CUSTOMER_1);
            }
        }
    }
    const Ostrel::ref_ptr<KXObjects::IGameObject> active = GetActiveUnit();
    auto* unit = dynamic_cast<CKXUnit*>(active.get());
    if (unit == nullptr || unit->GetRefCount() <= 0) {
        return;
    }
    CheatUnitMenus(*unit);
}

void CKXLevel::CheatEventsMenu(bool& stop)
{
    const SSignKeys& signs = g_signs;
    m_debugText = kEventsText;
    const auto setVariable = [this](const char* name) {
        if (m_script != nullptr) {
            m_script->SetVariable(name, Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(true)));
        }
    };
    const struct {
        int32_t digit;
        int32_t event;
    } raised[] = {{1, ELevelEvent::ALLOW_VINEYARD_GROWTH}, {2, ELevelEvent::RAIN_THUNDER},
                  {4, ELevelEvent::ALLOW_MUSHROOMS},       {5, ELevelEvent::ALLOW_HIDDEN_OBJECTS},
                  {6, ELevelEvent::ALLOW_HIDDEN_COINS},    {8, ELevelEvent::ALLOW_HIDDEN_BUTTERFLY},
                  {0, ELevelEvent::RAIN_START}};
    for (int32_t digit = 1; digit <= 10; ++digit) {
        const int32_t value = digit % 10;
        if (!CheatKeyPressed(Digit(value))) {
            continue;
        }
        switch (value) {
        case 3:
            setVariable("LM_INVOKE_TREE_BRANCH");
            break;
        case 7:
            SetEventFlag(ELevelEvent::DENY_CASTLE_BUTTON, 0);
            break;
        case 9:
            // Cleared without a report first, so that setting it reports a change every time.
            m_events.ClearQuietly(ELevelEvent::FINAL_COMIX_CUT);
            SetEventFlag(ELevelEvent::FINAL_COMIX_CUT, 1);
            break;
        default:
            for (const auto& entry : raised) {
                if (entry.digit == value) {
                    SetEventFlag(entry.event, 1);
                }
            }
            break;
        }
    }
    if (CheatKeyPressed(Key::X)) {
        setVariable("LM_PALACE_EXPLOSION");
    }
    if (CheatKeyPressed(Key::B)) {
        setVariable("LM_FIGURINE_4");
    }
    if (CheatKeyPressed(Key::V)) {
        setVariable("LM_CAVE_EX");
    }
    if (CheatKeyPressed(Key::W)) {
        BuyShopItem(EShopItems::SHOP_VAZON_UNLIM);
    }
    if (CheatKeyPressed(Key::K)) {
        // A manager that does not exist drops the telegram with a warning rather than reaching
        // every object.
        SendTelegramToId(nullptr, WORM_MANAGER, kTelegramShutdownPests, nullptr);
        SendTelegramToId(nullptr, MOLE_MANAGER, kTelegramShutdownPests, nullptr);
    }
    if (CheatKeyHeld(Key::D)) {
        m_debugText = std::string("DEBUG_MODE ( + / - )") + signs.Suffix();
        if (signs.plusHeld || signs.minusHeld) {
            for (const KXDef::EDefine id : {KXDef::IS_DEBUG_MODE, KXDef::_DEBUG_TALKS_OFF}) {
                CDefValue& value = CDef::Get(id);
                value.type = KXDef::DEF_TYPE_INT;
                value.intValue = signs.plusHeld ? 1 : 0;
            }
        }
        stop = true;
        return;
    }
    if (CheatKeyPressed(Key::C)) {
        SetEventFlag(ELevelEvent::COLLECTION_ALL_COMPLETE, 1);
    }
}

void CKXLevel::CheatFoodMenu()
{
    const SSignKeys& signs = g_signs;
    m_debugText = std::string(kFoodText) + signs.Suffix();
    if (signs.minusPressed && !m_foodStorage.GetEntries().empty()) {
        m_foodStorage.Add(m_foodStorage.GetEntries().front().food, -1);
    }
    if (signs.plusPressed) {
        int32_t food = EFoodItem::FOOD_GRAPE;
        for (const auto& [key, item] : kFoodKeys) {
            if (CheatKeyHeld(key)) {
                food = item;
            }
        }
        m_foodStorage.Add(food, 1);
    }
}

void CKXLevel::CheatUnitMenus(CKXUnit& unit)
{
    const SSignKeys& signs = g_signs;
    const std::string suffix = signs.Suffix();
    if (CheatKeyHeld(Key::N)) {
        m_debugText = kNeedsText;
        int32_t need = -1;
        for (int32_t digit = 1; digit <= 5; ++digit) {
            if (CheatKeyHeld(Digit(digit))) {
                need = kNeedByDigit[static_cast<size_t>(digit - 1)];
            }
        }
        if (need >= 0 && signs.plusHeld) {
            unit.ChangeNeed(need, kNeedStep);
        }
        if (need >= 0 && signs.minusHeld) {
            unit.ChangeNeed(need, -kNeedStep);
        }
    }
    if (CheatKeyHeld(Key::I)) {
        m_debugText = "SICK ( + / - )" + suffix;
        if (signs.plusHeld) {
            unit.SetSick(true);
        }
        if (signs.minusHeld) {
            unit.SetSick(false);
        }
    }
    if (CheatKeyPressed(Key::F5)) {
        unit.Die();
    }
    if (CheatKeyHeld(Key::S)) {
        m_debugText = kSkillsText + suffix;
        const struct {
            int32_t digit;
            int32_t skill;
            const char* text;
        } skills[] = {{1, -1, "SKILLS FARMER"},
                      {2, ESkill::SKILL_BUILDER, "SKILLS BUILDER "},
                      {3, ESkill::SKILL_SCIENCE, "SKILL SCIENTING "}};
        for (const auto& entry : skills) {
            if (!CheatKeyHeld(Digit(entry.digit))) {
                continue;
            }
            m_debugText = entry.text + suffix;
            if (entry.skill >= 0 && signs.plusHeld) {
                unit.AddSkillPoints(entry.skill, kSkillStep);
            }
            if (entry.skill >= 0 && signs.minusHeld) {
                unit.AddSkillPoints(entry.skill, -kSkillStep);
            }
        }
    }
    if (CheatKeyHeld(Key::Y)) {
        m_debugText = "AGE ( + / - )" + suffix;
        if (signs.plusHeld) {
            unit.SetAge(static_cast<float>(unit.GetAge() + 2));
        }
        if (signs.minusHeld) {
            unit.SetAge(static_cast<float>(unit.GetAge() - 2));
        }
    }
    if (CheatKeyHeld(Key::L) && !IsInputLocked()) {
        m_debugText = kSpellsText + suffix;
        for (int32_t spell = 1; spell <= 8; ++spell) {
            if (CheatKeyHeld(Digit(spell))) {
                unit.ApplySpell(spell, true);
            }
        }
    }
}
