// The program's own new game on the demo data set, played with SDL events: the coffee and game
// machines show as previews while on sale; each is bought through its buy button and popup. An
// adult dragged onto the coffee machine drinks and its price rises over it, a 17-year-old may not;
// a villager drinks at the well; a villager plays on the game machine and raises its event. The
// snack bar, bought, is built by a dragged villager; then a hungry villager eats there and pays at
// its counter. Continued from its save, the game keeps every place as it was, without the signs.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/controls/Button.h"
#include "engine/place/PlaceViews.h"
#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/behaviour/patterns/FailurePatterns.h"
#include "game/world/buildings/ServiceStalls.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/TerraBtnPanel.h"
#include "game/world/shop/KXShop.h"
#include "game/world/shop/TerraMenuDesktop.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

namespace fs = std::filesystem;
using KXObjects::CGamePlaceObject;

void PushMouse(uint32_t type, int x, int y)
{
    SDL_Event event = OstrelTest::MakeMouseEvent(type, x, y);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    event.motion.windowID = window != nullptr ? SDL_GetWindowID(window) : 0;
    SDL_PushEvent(&event);
}

bool IsShown(const Ostrel::Controls::CBaseControl* control)
{
    return control != nullptr && control->GetRefCount() > 0 && control->IsVisibleInTree();
}

Ostrel::Geometry::CPoint CentreOf(const Ostrel::Controls::CRect& rect)
{
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

CGamePlaceObject* Place(CKXLevel& level, int32_t id)
{
    return dynamic_cast<CGamePlaceObject*>(level.GetObjectByID(id).get());
}

// Every place's state as a save must keep it: bought, visible, built, drawn while hidden.
std::string Summary(CKXLevel& level)
{
    std::ostringstream out;
    const struct {
        const char* name;
        int32_t id;
        int32_t item;
    } places[] = {{"coffee", COFFE_MACHINE, EShopItems::SHOP_COFFE_MACHINE},
                  {"game", GAME_MACHINE, EShopItems::SHOP_GAME_MACHINE},
                  {"stall", FAST_FOOD, EShopItems::SHOP_FAST_FOOD},
                  {"cloakroom", CLOAKROOM, EShopItems::SHOP_CLOAKROOM},
                  {"well", WELL, 0}};
    for (const auto& place : places) {
        const CGamePlaceObject* object = Place(level, place.id);
        if (object == nullptr) {
            out << place.name << " missing\n";
            continue;
        }
        const CShopBaseItem* item = place.item != 0 ? level.GetShop()->GetItem(place.item) : nullptr;
        out << place.name << ": visible " << object->IsVisible() << " bought " << (item != nullptr && item->bought);
        if (const auto* building = dynamic_cast<const KXObjects::CKXBuilding*>(object)) {
            out << " state " << building->GetConstructionState();
        }
        out << "\n";
    }
    return out.str();
}

size_t SignCount(CKXLevel& level)
{
    auto* coffee = dynamic_cast<KXObjects::CKXCoffeMachine*>(Place(level, COFFE_MACHINE));
    auto* stall = dynamic_cast<KXObjects::CKXFastFood*>(Place(level, FAST_FOOD));
    return (coffee != nullptr ? coffee->GetMoneyShow().GetItems().size() : 0) +
           (stall != nullptr ? stall->GetMoneyShow().GetItems().size() : 0);
}

class CStallsProbe final : public ScreenTest::CFrameProbe {
protected:
    double TimeOut() const override { return 420.0; }

private:
    enum EPhase {
        LOOK,
        BUY_COFFEE,
        COFFEE_ADULT,
        COFFEE_SIGN,
        COFFEE_CHILD,
        WATER,
        BUY_GAME,
        PLAY_FIRST,
        BUY_STALL,
        BUILD_STALL,
        EAT,
        EAT_SIGN,
        DONE
    };

    static int32_t PatternOf(const CKXUnit& unit)
    {
        const KXPatterns::CBasePattern* pattern = dynamic_cast<const KXPatterns::CBasePattern*>(unit.GetCommand());
        if (unit.GetRequestedPattern() != nullptr) {
            pattern = unit.GetRequestedPattern();
        }
        return pattern != nullptr ? pattern->GetPatternId() : 0;
    }

    // What the villager was given at the drop: its pattern id, or what it says.
    static std::string Answer(const CKXUnit& unit)
    {
        const auto* say = dynamic_cast<const KXPatterns::UnitSayWithFiasco*>(unit.GetRequestedPattern());
        if (say == nullptr) {
            say = dynamic_cast<const KXPatterns::UnitSayWithFiasco*>(unit.GetCommand());
        }
        if (say != nullptr) {
            return std::string("says \"") + say->GetText().c_str() + "\"";
        }
        return std::to_string(PatternOf(unit));
    }

    // A wait of the phase that lasts 60 s goes into the report, and the run goes on.
    bool GaveUp(const char* what, EPhase next)
    {
        if (++m_waited < 3000) {
            return false;
        }
        report << what << "\n";
        Next(next);
        return true;
    }

    // The phase's steps count from 0 at the next frame.
    void Next(EPhase phase)
    {
        m_phase = phase;
        m_at = -1;
        m_waited = 0;
    }

    // The place's buy button on the map, then the popup's buy button, as a player clicks them;
    // true once the item is bought.
    bool Buy(CKXLevel& level, CGamePlaceObject& place, int32_t item)
    {
        KXMenu::CTerraShopPopupDlg* popup =
            level.GetMapOverlay() != nullptr ? level.GetMapOverlay()->GetPopup() : nullptr;
        Ostrel::Controls::CBaseControl* button =
            place.GetBuyPanel().panel != nullptr ? place.GetBuyPanel().panel->GetChildByID(CGamePlaceObject::kBuyButtonId)
                                                 : nullptr;
        if (m_at == 0) {
            if (!IsShown(button)) {
                m_at = -1;
                return false;
            }
            const Ostrel::Geometry::CPoint at = CentreOf(button->GetScreenRect());
            PushMouse(SDL_MOUSEMOTION, at.x, at.y);
        } else if (m_at == 4 && popup != nullptr) {
            m_click = CentreOf(popup->GetChildByID(KXMenu::CTerraShopPopupDlg::ID_BUY)->GetScreenRect());
            PushMouse(SDL_MOUSEMOTION, m_click.x, m_click.y);
        } else if (m_at == 6) {
            PushMouse(SDL_MOUSEBUTTONDOWN, m_click.x, m_click.y);
        } else if (m_at == 7) {
            PushMouse(SDL_MOUSEBUTTONUP, m_click.x, m_click.y);
        } else if (m_at > 7 && level.GetShop()->GetItem(item)->bought) {
            // The player takes the mouse off the popup, which then closes.
            if (m_at == 8 || m_at % 20 == 0) {
                PushMouse(SDL_MOUSEMOTION, 950, 120);
            }
            return m_at > 12 && !IsShown(popup);
        } else if (m_at > 60) {
            report << "never bought " << item << "\n";
            Next(DONE);
            Finish();
        }
        return false;
    }

    // One drag of the villager, brought beside the place, onto the place: over the villager,
    // pressed, carried over the place, dropped. True once it is over.
    enum ESide { BELOW, LEFT, RIGHT };
    bool Drag(CKXLevel& level, CKXUnit& unit, const KXObjects::IGameObject& place, ESide side = BELOW)
    {
        // Over the middle of the place's layout box: its bounds also hold its buy button's panel.
        const KXObjects::SObjectRect bounds = place.GetBounds();
        const Ostrel::Graphics::PlaceFile::CPlaceObject* layout = place.GetPlaceObject();
        const Ostrel::Geometry::CVector2 corner = layout->GetTopLeft();
        const Ostrel::Geometry::CVector2 size = layout->GetSize();
        const Ostrel::Geometry::CVector2 middle{corner.x + size.x / 2.0f, corner.y + size.y / 2.0f};
        const Ostrel::Geometry::CPoint target =
            level.MapToScreen(static_cast<int32_t>(middle.x), static_cast<int32_t>(middle.y));
        // A purchase scrolls the map to the place: the drag starts once the camera has come to rest.
        const Ostrel::Geometry::CPoint camera{level.GetCameraX(), level.GetCameraY()};
        const bool moved = camera.x != m_camera.x || camera.y != m_camera.y;
        m_camera = camera;
        if (m_at <= 2 && moved) {
            m_at = -1;
            return false;
        }
        switch (m_at) {
        case 0:
            // Below the place, or beside it where the river runs below.
            if (side == LEFT) {
                unit.PlaceAt({static_cast<float>(bounds.left - 40), middle.y});
            } else if (side == RIGHT) {
                unit.PlaceAt({corner.x + size.x + 50.0f, middle.y});
            } else {
                unit.PlaceAt({static_cast<float>(bounds.left + bounds.right) / 2.0f, static_cast<float>(bounds.bottom + 30)});
            }
            break;
        case 2: {
            const KXObjects::SObjectRect own = unit.GetBounds();
            m_from = level.MapToScreen((own.left + own.right) / 2, (own.top + own.bottom) / 2);
            PushMouse(SDL_MOUSEMOTION, m_from.x, m_from.y);
            break;
        }
        case 5:
            PushMouse(SDL_MOUSEBUTTONDOWN, m_from.x, m_from.y);
            break;
        case 9:
            PushMouse(SDL_MOUSEMOTION, target.x, target.y);
            break;
        case 12:
            PushMouse(SDL_MOUSEMOTION, target.x + 1, target.y);
            break;
        case 15:
            PushMouse(SDL_MOUSEBUTTONUP, target.x + 1, target.y);
            break;
        default:
            break;
        }
        return m_at >= 17;
    }

    CKXUnit& Villager(int index) { return *m_villagers[static_cast<size_t>(index)]; }

    // Dragged until a villager is given the build pattern and then kept at it until it stands.
    bool Build(CKXLevel& level, KXObjects::CKXBuilding& building)
    {
        if (building.GetConstructionState() == KXObjects::CKXBuilding::STATE_BUILT) {
            return true;
        }
        CKXUnit& builder = Villager(0);
        const bool idle = builder.GetCommand() == nullptr && builder.GetRequestedPattern() == nullptr;
        if (!m_dragging && !idle) {
            // At work: the next drag waits until the step is done.
            m_at = -1;
            return false;
        }
        m_dragging = true;
        if (Drag(level, builder, building)) {
            m_given.insert(PatternOf(builder));
            m_dragging = false;
            m_at = -1;
        }
        return false;
    }

    void Step(CKXLevel& level) override
    {
        Play(level);
        ++m_at;
    }

    void Play(CKXLevel& level)
    {
        auto* coffee = dynamic_cast<KXObjects::CKXCoffeMachine*>(Place(level, COFFE_MACHINE));
        auto* game = dynamic_cast<KXObjects::CKXGameMachine*>(Place(level, GAME_MACHINE));
        auto* stall = dynamic_cast<KXObjects::CKXFastFood*>(Place(level, FAST_FOOD));
        auto* cloakroom = dynamic_cast<KXObjects::CKXCloakroom*>(Place(level, CLOAKROOM));
        auto* well = dynamic_cast<KXObjects::CKXWaterDrinkPlace*>(Place(level, WELL));
        if (coffee == nullptr || game == nullptr || stall == nullptr || cloakroom == nullptr || well == nullptr) {
            report << "missing a place\n";
            Finish();
            return;
        }
        switch (m_phase) {
        case LOOK:
            if (m_at < 5) {
                return;
            }
            report << "coffee preview: visible " << coffee->IsVisible() << " alpha " << coffee->GetAlpha()
                   << " drawn " << coffee->IsDrawHidden() << "\n";
            report << "game preview: visible " << game->IsVisible() << " alpha " << game->GetAlpha() << " drawn "
                   << game->IsDrawHidden() << "\n";
            report << Summary(level);
            m_villagers = ScreenTest::CollectVillagers(level);
            if (m_villagers.size() < 3) {
                report << "too few villagers\n";
                Finish();
                return;
            }
            ScreenTest::HoldDecisionMaker(level);
            // Enough to buy the places and pay for the cups and meals; a short build.
            level.AddMoney(2000, false);
            level.SetTechpoints(50.0f);
            stall->SetBuildVolume(2);
            Villager(0).SetAge(30.0f);
            Villager(1).SetAge(17.0f);
            Villager(2).SetAge(6.0f);
            // A builder who has built before does not fail.
            Villager(0).AddSkillPoints(ESkill::SKILL_BUILDER, 20);
            Next(BUY_COFFEE);
            return;
        case BUY_COFFEE:
            if (Buy(level, *coffee, EShopItems::SHOP_COFFE_MACHINE)) {
                report << "coffee bought: visible " << coffee->IsVisible() << " alpha " << coffee->GetAlpha() << "\n";
                Next(COFFEE_CHILD);
            }
            return;
        case COFFEE_ADULT:
            if (m_at == 0) {
                // The refused villager is sent off, so that it stands in nobody's way at the machine.
                const KXObjects::SObjectRect bounds = coffee->GetBounds();
                Villager(1).CancelCommand();
                Villager(1).PlaceAt({static_cast<float>(bounds.left - 220), static_cast<float>(bounds.top - 60)});
            }
            if (Drag(level, Villager(0), *coffee, RIGHT)) {
                report << "adult at the coffee machine: " << Answer(Villager(0)) << "\n";
                Next(COFFEE_SIGN);
            }
            return;
        case COFFEE_SIGN:
            if (GaveUp("no coffee sign", COFFEE_CHILD)) {
                return;
            }
            if (!coffee->GetMoneyShow().GetItems().empty()) {
                const CShowItemBase& sign = coffee->GetMoneyShow().GetItems().front();
                int32_t x = 0;
                int32_t y = 0;
                coffee->GetCenterXY(x, y);
                report << "coffee sign " << sign.value << " at the centre "
                       << (coffee->GetMoneyShow().GetAnchorX() == x && coffee->GetMoneyShow().GetAnchorY() == y)
                       << "\n";
                Next(WATER);
            }
            return;
        case COFFEE_CHILD:
            if (Drag(level, Villager(1), *coffee, LEFT)) {
                report << "17-year-old at the coffee machine: " << Answer(Villager(1)) << "\n";
                Next(COFFEE_ADULT);
            }
            return;
        case WATER:
            if (Drag(level, Villager(2), *well)) {
                report << "at the well: " << Answer(Villager(2)) << "\n";
                Next(BUY_GAME);
            }
            return;
        case BUY_GAME:
            if (Buy(level, *game, EShopItems::SHOP_GAME_MACHINE)) {
                report << "game bought: visible " << game->IsVisible() << " alpha " << game->GetAlpha()
                       << " event " << static_cast<int>(level.GetEventFlag(ELevelEvent::ON_UNIT_DROP_GAME_MACHINE))
                       << "\n";
                Next(PLAY_FIRST);
            }
            return;
        case PLAY_FIRST:
            if (Drag(level, Villager(1), *game)) {
                report << "first player: " << Answer(Villager(1)) << " event "
                       << static_cast<int>(level.GetEventFlag(ELevelEvent::ON_UNIT_DROP_GAME_MACHINE)) << "\n";
                Next(BUY_STALL);
            }
            return;
        case BUY_STALL:
            if (Buy(level, *stall, EShopItems::SHOP_FAST_FOOD)) {
                report << "stall bought: visible " << stall->IsVisible() << " state " << stall->GetConstructionState()
                       << "\n";
                m_given.clear();
                Next(BUILD_STALL);
            }
            return;
        case BUILD_STALL:
            if (GaveUp(("stall never built: progress " + std::to_string(stall->GetProgress())).c_str(), EAT)) {
                return;
            }
            if (Build(level, *stall)) {
                report << "stall built, build pattern given " << m_given.count(EPatternID::PATTERN_BUILD_FAST_FOOD)
                       << "\n";
                Villager(0).CancelCommand();
                Villager(0).SetNeed(EUnitNeed::HUNGRY, 0.3f);
                Villager(0).SetShownNeed(EUnitNeed::HUNGRY, 0.3f);
                Next(EAT);
            }
            return;
        case EAT:
            if (Drag(level, Villager(0), *stall)) {
                report << "hungry at the stall: " << Answer(Villager(0)) << "\n";
                Next(EAT_SIGN);
            }
            return;
        case EAT_SIGN:
            if (GaveUp("no stall sign", DONE)) {
                return;
            }
            if (!stall->GetMoneyShow().GetItems().empty()) {
                const Ostrel::Geometry::CPoint counter = stall->GetPlaceObject()->GetPointProperty("traffic_pos");
                report << "stall sign " << (stall->GetMoneyShow().GetItems().front().value < 0)
                       << " at traffic_pos "
                       << (stall->GetMoneyShow().GetAnchorX() == counter.x &&
                           stall->GetMoneyShow().GetAnchorY() == counter.y)
                       << "\n";
                Next(DONE);
            }
            return;
        case DONE:
            // The villagers stop where they are, so that nothing is paid again once the game goes on.
            if (m_at == 0) {
                for (const Ostrel::ref_ptr<CKXUnit>& villager : m_villagers) {
                    villager->CancelCommand();
                }
            }
            if (m_at >= 10 && SignCount(level) == 0) {
                report << Summary(level);
                OstrelTest::WriteBytes(fs::current_path() / "summary.txt", OstrelTest::Bytes(Summary(level)));
                Finish();
            }
            return;
        }
    }

    EPhase m_phase = LOOK;
    int m_at = 0;
    int m_waited = 0;
    bool m_dragging = false;
    std::vector<Ostrel::ref_ptr<CKXUnit>> m_villagers;
    std::set<int32_t> m_given;
    Ostrel::Geometry::CPoint m_from{};
    Ostrel::Geometry::CPoint m_click{};
    Ostrel::Geometry::CPoint m_camera{};
};

// The continued game's places and their signs, once it has run a few frames.
class CContinueProbe final : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        CKXGamePart* game = ScreenTest::RunningGameScreen(*this);
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        if (level != nullptr && level->GetGameTime() > 0.0f && ++m_frames == 5) {
            OstrelTest::WriteBytes(fs::current_path() / "continued.txt",
                                   OstrelTest::Bytes(Summary(*level) + "signs " + std::to_string(SignCount(*level))));
            RequestQuit();
        }
        if (time > 60.0) {
            RequestQuit();
        }
    }

private:
    int m_frames = 0;
};

TEST(ServiceStallsRunTest, ThePlacesAreBoughtBuiltAndUsedByDraggedVillagersAndContinueAsTheyWere)
{
    const OstrelTest::CScratchFolder folder;
    ScreenTest::UseDemoData(folder);
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbeIn<CStallsProbe>(folder);
    EXPECT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.report, "coffee preview: visible 0 alpha 0.7 drawn 1\n"
                          "game preview: visible 0 alpha 0.5 drawn 1\n"
                          "coffee: visible 0 bought 0\n"
                          "game: visible 0 bought 0\n"
                          "stall: visible 0 bought 0 state 0\n"
                          "cloakroom: visible 0 bought 0 state 0\n"
                          "well: visible 1 bought 0\n"
                          "coffee bought: visible 1 alpha 1\n"
                          "17-year-old at the coffee machine: says \"Coffee is not for children!\"\n"
                          "adult at the coffee machine: 109\n"
                          "coffee sign -5 at the centre 1\n"
                          "at the well: 110\n"
                          "game bought: visible 1 alpha 1 event 0\n"
                          "first player: 117 event 1\n"
                          "stall bought: visible 1 state 1\n"
                          "stall built, build pattern given 1\n"
                          "hungry at the stall: 106\n"
                          "stall sign 1 at traffic_pos 1\n"
                          "coffee: visible 1 bought 1\n"
                          "game: visible 1 bought 1\n"
                          "stall: visible 1 bought 1 state 2\n"
                          "cloakroom: visible 0 bought 0 state 0\n"
                          "well: visible 1 bought 0\n")
        << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
    for (const char* missing : {"a coffee machine", "a game machine", "a fast-food stand"}) {
        EXPECT_EQ(run.log.find(missing), std::string::npos) << missing << "\n" << run.log;
    }

    const int again =
        ScreenTest::RunFromMenuInChild<CContinueProbe>(folder, SCREEN_STATE_CONTINUE, [](CContinueProbe&) {});
    EXPECT_EQ(again, 0) << ScreenTest::LogOf(folder);
    ASSERT_TRUE(fs::exists(folder / "continued.txt")) << ScreenTest::LogOf(folder);
    // The signs are not saved.
    EXPECT_EQ(OstrelTest::ReadText(folder / "continued.txt"), OstrelTest::ReadText(folder / "summary.txt") + "signs 0");
}

} // namespace
