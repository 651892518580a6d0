// The program's own new game on the demo data set, played with SDL events: the coffee and game
// machines show as previews while on sale; each is bought through its buy button and popup. An
// adult dragged onto the coffee machine drinks and its price rises over it, a 17-year-old may not;
// a villager drinks at the well; two villagers play on the game machine, which raises its event. The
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
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/KXEngine.h"
#include "game/app/MainMenuDesktop.h"
#include "game/app/MainMenuPart.h"
#include "game/app/PartFactories.h"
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
#include "game/screens/CloackRoomDlg.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/VillagerLooks.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/PlaceRun.h"
#include "tests/game/app/ScriptedClockProbe.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

namespace fs = std::filesystem;
using KXObjects::CGamePlaceObject;

// Gives null both when the level has no object with this ID and when the object is of another
// type. The pointer is borrowed: the temporary reference is gone once the function returns, so the
// object must be held by the level while the caller uses it.
CGamePlaceObject* Place(CKXLevel& level, int32_t id)
{
    return dynamic_cast<CGamePlaceObject*>(level.GetObjectByID(id).get());
}

// Every place's state as a save must keep it: bought, visible, built, drawn while hidden.
std::string Summary(CKXLevel& level)
{
    std::ostringstream out;
    // An item of 0 marks a place without a shop item. The well has one, so it reports bought 0
    // however the game goes.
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
        // The construction state is written for buildings alone, which is why the stall and the
        // cloakroom carry a state in the expected text while the coffee machine, the game machine
        // and the well do not.
        if (const auto* building = dynamic_cast<const KXObjects::CKXBuilding*>(object)) {
            out << " state " << building->GetConstructionState();
        }
        out << "\n";
    }
    return out.str();
}

// Adds up the money signs over the coffee machine and the fast-food stall; a place that is missing
// or of another type counts as 0. The first run waits for this to reach 0 before it ends, and the
// continued run writes it behind its summary.
size_t SignCount(CKXLevel& level)
{
    auto* coffee = dynamic_cast<KXObjects::CKXCoffeMachine*>(Place(level, COFFE_MACHINE));
    auto* stall = dynamic_cast<KXObjects::CKXFastFood*>(Place(level, FAST_FOOD));
    return (coffee != nullptr ? coffee->GetMoneyShow().GetItems().size() : 0) +
           (stall != nullptr ? stall->GetMoneyShow().GetItems().size() : 0);
}

// Plays one phase at a time: Play looks at m_phase, does that phase's work over many calls and
// leaves it through Next. In each phase m_at tells how far along it is, so work under m_at == 0 is
// done once, on entry. Steps that wait for the game return early and are tried again on the next
// call.
class CStallsProbe final : public ScreenTest::CFixedStepClock<ScreenTest::CPlaceRun> {
    // Counts the second player's drags that ended without a pattern. The first two such drags lead
    // to another try; the third makes the count 3 and is reported as it stands, so a villager that
    // refuses for good cannot hold the run in this phase.
    int m_retries = 0;

    // The phases do not run in the order listed: after BUY_COFFEE comes COFFEE_CHILD, then
    // COFFEE_ADULT and COFFEE_SIGN, and from there WATER. The expected report in the test follows
    // that running order.
    enum EPhase {
        LOOK,
        BUY_COFFEE,
        COFFEE_ADULT,
        COFFEE_SIGN,
        COFFEE_CHILD,
        WATER,
        BUY_GAME,
        PLAY_FIRST,
        PLAY_SECOND,
        BUY_STALL,
        BUILD_STALL,
        EAT,
        EAT_SIGN,
        DONE
    };

    // The places are looked up again on every call instead of being kept between calls. The
    // cloakroom plays no part in the phases here, but must exist because the summary reports it
    // too.
    void Play(CKXLevel& level) override
    {
        auto* coffee = dynamic_cast<KXObjects::CKXCoffeMachine*>(Place(level, COFFE_MACHINE));
        auto* game = dynamic_cast<KXObjects::CKXGameMachine*>(Place(level, GAME_MACHINE));
        auto* stall = dynamic_cast<KXObjects::CKXFastFood*>(Place(level, FAST_FOOD));
        auto* cloakroom = dynamic_cast<KXObjects::CKXCloakroom*>(Place(level, CLOAKROOM));
        CGamePlaceObject* well = Place(level, WELL);
        if (coffee == nullptr || game == nullptr || stall == nullptr || cloakroom == nullptr || well == nullptr) {
            report << "missing a place\n";
            Finish();
            return;
        }
        switch (static_cast<EPhase>(m_phase)) {
        case LOOK:
            if (m_at < 5) {
                return;
            }
            // Read before anything is bought. A place on sale is hidden yet drawn, so the test
            // expects visible 0 together with drawn 1, at alpha 0.7 for the coffee machine and 0.5
            // for the game machine.
            report << "coffee preview: visible " << coffee->IsVisible() << " alpha " << coffee->GetAlpha()
                   << " drawn " << coffee->IsDrawHidden() << "\n";
            report << "game preview: visible " << game->IsVisible() << " alpha " << game->GetAlpha() << " drawn "
                   << game->IsDrawHidden() << "\n";
            report << Summary(level);
            m_villagers = ScreenTest::CollectVillagers(level);
            // The phases address villagers 0, 1 and 2, so fewer than three would leave an index
            // without a unit.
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
            // The ages decide the answers: 30 may drink coffee and later builds and eats, 17 is
            // refused coffee but may play, and 6 drinks at the well and is the second player.
            Villager(0).SetAge(30.0f);
            Villager(1).SetAge(17.0f);
            Villager(2).SetAge(6.0f);
            // A builder who has built before does not fail.
            Villager(0).AddSkillPoints(ESkill::SKILL_BUILDER, 20);
            Next(BUY_COFFEE);
            return;
        case BUY_COFFEE:
            // Buy spans many calls and answers true once the purchase is through. The report line
            // and the change of phase therefore sit inside the condition, so that each is made
            // once.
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
                // The spot lies 220 to the left of the machine's left edge and 60 above its top
                // edge, outside its bounds.
                Villager(1).PlaceAt({static_cast<float>(bounds.left - 220), static_cast<float>(bounds.top - 60)});
            }
            // The adult is dragged to the right side, while the 17-year-old was dropped on the
            // left one.
            if (Drag(level, Villager(0), *coffee, RIGHT)) {
                // Answer gives a number for a villager that took up the task and the spoken line
                // for one that refused: the test expects 109 here and the sentence about children
                // for the 17-year-old.
                report << "adult at the coffee machine: " << Answer(Villager(0)) << "\n";
                Next(COFFEE_SIGN);
            }
            return;
        case COFFEE_SIGN:
            // The limit is tested before the wait itself. If the sign does not appear in time, the
            // message goes into the report, which then no longer matches the expected text, and
            // the run goes on instead of hanging here.
            if (GaveUp("no coffee sign", COFFEE_CHILD)) {
                return;
            }
            // The list must hold a sign before front() is read. The sign's value is the money
            // change, expected as -5, and its anchor must be exactly the machine's centre for the
            // line to end in 1.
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
                // The event flag is read three times: 0 here, straight after the purchase, then 1
                // after the first player's drop and still 1 after the second's. This shows that
                // the drop raises it and not the purchase.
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
                Next(PLAY_SECOND);
            }
            return;
        case PLAY_SECOND:
            // From the other side: the first player stands before the machine. The well's
            // drinker is stopped first, so that it waits for the press where it was put.
            if (m_at == 0) {
                Villager(2).CancelCommand();
            }
            if (Drag(level, Villager(2), *game, RIGHT)) {
                if (PatternOf(Villager(2)) == 0 && ++m_retries < 3) {
                    // A drag the busy program swallowed is made again.
                    Next(PLAY_SECOND);
                    return;
                }
                report << "second player: " << Answer(Villager(2)) << " event "
                       << static_cast<int>(level.GetEventFlag(ELevelEvent::ON_UNIT_DROP_GAME_MACHINE)) << "\n";
                Next(BUY_STALL);
            }
            return;
        case BUY_STALL:
            if (Buy(level, *stall, EShopItems::SHOP_FAST_FOOD)) {
                report << "stall bought: visible " << stall->IsVisible() << " state " << stall->GetConstructionState()
                       << "\n";
                // Forgets the patterns noted so far, so that the count reported after the build
                // can come from this build alone.
                m_given.clear();
                Next(BUILD_STALL);
            }
            return;
        case BUILD_STALL:
            // The message is put together on every call, whether or not the phase gives up, so it
            // shows the progress at that moment. The temporary string lives until the whole
            // condition has been evaluated, which keeps its c_str() valid inside GaveUp.
            if (GaveUp(("stall never built: progress " + std::to_string(stall->GetProgress())).c_str(), EAT)) {
                return;
            }
            if (Build(level, *stall)) {
                // Asks whether the build pattern was among those given since the purchase; the
                // expected 1 proves that the dragged villager got it, not merely that the stall
                // ended up built.
                report << "stall built, build pattern given " << m_given.count(EPatternID::PATTERN_BUILD_FAST_FOOD)
                       << "\n";
                // The builder becomes the guest. Its command is cancelled before the drag, and
                // both the need and the shown need are lowered to 0.3, so that the two agree when
                // it is dropped on the stall.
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
                // The stall's sign belongs over the counter, a named point of the place object,
                // and not over the centre as with the coffee machine. Only the sign of the amount
                // is tested here: any negative value reports 1.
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
            // Both conditions must hold: m_at has reached 10 and the last money sign has gone. A
            // sign still up would belong to a payment shown after the villagers were stopped.
            if (m_at >= 10 && SignCount(level) == 0) {
                report << Summary(level);
                // The same summary goes to the report and to a file. The report is checked against
                // fixed text, the file against the continued game, so that the second run is
                // measured by what the first one really left. The test reads it from its scratch
                // folder, which is the current folder of this run.
                OstrelTest::WriteBytes(fs::current_path() / "summary.txt", OstrelTest::Bytes(Summary(level)));
                Finish();
            }
            return;
        }
    }
};

// The continued game's places and their signs, once it has run a few frames.
class CStallsContinueProbe final : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        // The program's own update runs first, so the level is looked at after this frame's work.
        CKXGameApplication::Update(time, step);
        CKXGamePart* game = ScreenTest::RunningGameScreen(*this);
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        // The counter stands last in the condition, so it moves only on frames where a level
        // exists and its game time has started. Comparing with exactly 5 writes the file once,
        // even if further updates come before the quit takes effect.
        if (level != nullptr && level->GetGameTime() > 0.0f && ++m_frames == 5) {
            OstrelTest::WriteBytes(fs::current_path() / "continued.txt",
                                   OstrelTest::Bytes(Summary(*level) + "signs " + std::to_string(SignCount(*level))));
            RequestQuit();
        }
        // Ends a run whose game does not start within 60 seconds. No continued.txt is written
        // then, and the test stops at its check for that file.
        if (time > 60.0) {
            RequestQuit();
        }
    }

private:
    int m_frames = 0;
};

TEST(ServiceStallsRunTest, ThePlacesAreBoughtBuiltAndUsedByDraggedVillagersAndContinueAsTheyWere)
{
    // The folder is shared by both runs: the first leaves its save and summary.txt in it, the
    // second continues from that save and adds continued.txt. It must outlive them both.
    const OstrelTest::CScratchFolder folder;
    ScreenTest::UseDemoData(folder);
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbeIn<CStallsProbe>(folder);
    EXPECT_EQ(run.code, 0) << run.log;
    // The whole report is compared as one text, so a step that is missing, doubled or out of order
    // fails as surely as a wrong number. A phase that gave up leaves its own message in the text,
    // which shows where the run went astray.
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
                          "second player: 117 event 1\n"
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
    // None of these phrases may appear in the log of the run; the one found is printed ahead of
    // the log.
    for (const char* missing : {"a coffee machine", "a game machine", "a fast-food stand"}) {
        EXPECT_EQ(run.log.find(missing), std::string::npos) << missing << "\n" << run.log;
    }

    // Started in a child process directly in the continue state, without a main menu. The probe
    // needs no preparation, hence the empty function.
    const int again = ScreenTest::RunFromMenuInChild<CStallsContinueProbe>(folder, SCREEN_STATE_CONTINUE,
                                                                           [](CStallsContinueProbe&) {});
    EXPECT_EQ(again, 0) << ScreenTest::LogOf(folder);
    // An assertion, not an expectation: without the file there is nothing to compare in the next
    // check.
    ASSERT_TRUE(fs::exists(folder / "continued.txt")) << ScreenTest::LogOf(folder);
    // The signs are not saved.
    EXPECT_EQ(OstrelTest::ReadText(folder / "continued.txt"), OstrelTest::ReadText(folder / "summary.txt") + "signs 0");
}


// A villager's clothes as the save must keep them, and the money.
std::string Clothes(const CKXUnit& unit)
{
    const KXObjects::CKXUnitRender* render = unit.GetRender();
    std::ostringstream out;
    // The name stands first and ends at the colon, and the second test cuts it out there to find
    // the villager again. The styles are written before std::hex and so in decimal; the two
    // colours after it are hexadecimal.
    out << unit.GetName().c_str() << ": shirt " << render->GetShirtStyle() << " trousers " << render->GetTrousersStyle()
        << std::hex << " colours " << render->GetShirtColor() << " " << render->GetTrousersColor();
    return out.str();
}

// The cloakroom, bought and built by a dragged villager; a child dropped on it is refused, an
// adult opens the cloakroom dialog, where the player changes the shirt, the trousers and a hue
// with clicks and pays; Ctrl+S then keeps the new clothes and the money.
class CCloakroomProbe final : public ScreenTest::CFixedStepClock<ScreenTest::CPlaceRun> {
public:
    // While the dialog is up the game waits under it, and the shared frame step (which follows
    // the running game only) stands still: the dialog's clicks are made here.
    void Update(double time, double step) override
    {
        CKXEngine* engine = GetEngine();
        auto* part = engine != nullptr ? dynamic_cast<CKXGamePart*>(engine->GetPart(PART_SLOT_GAME)) : nullptr;
        const Ostrel::ref_ptr<CKXGameDesktop> desktop = part != nullptr ? part->GetGameDesktop() : nullptr;
        CKXLevel* level = part != nullptr ? part->GetLevel() : nullptr;
        // The dialog's own handling applies only while its menu state is set in the ADULT or
        // DIALOG phase. In every other case the shared step runs and calls Play, so closing the
        // dialog hands control back to Play by itself.
        if (m_done || level == nullptr || desktop == nullptr || (m_phase != ADULT && m_phase != DIALOG) ||
            !desktop->HasMenuState(SHOW_CLOACKROOM_DLG)) {
            CFixedStepClock::Update(time, step);
            return;
        }
        // Calls the application's update directly and so passes over the shared frame step. What
        // that step would do is made up for below: the time limit, the phase's work and the count
        // in m_at.
        CKXGameApplication::Update(time, step);
        if (IsQuitRequested()) {
            return;
        }
        if (time > TimeOut()) {
            report << "timed out in the dialog at step " << m_dialogStep << "\n";
            Finish();
            return;
        }
        // The dialog's appearance is what ends the ADULT phase. Adult moves on to DIALOG and the
        // first dialog step is tried in the same frame.
        if (m_phase == ADULT) {
            Adult(*level);
        }
        Dialog(*desktop, *level);
        // ClickAt compares exact differences of m_at, so it must grow by one per frame here;
        // without this no click would ever get past its first mouse movement.
        ++m_at;
    }

private:
    // DIALOG is handled in two places: Dialog makes the clicks while the window is up, and Play's
    // case runs once it has closed.
    enum EPhase { LOOK, BUY, BUILD, CHILD, ADULT, DIALOG, SAVE, DONE };

    void Adult(CKXLevel& level)
    {
        report << "adult at the cloakroom: " << Answer(Villager(0)) << ", event "
               << static_cast<int>(level.GetEventFlag(ELevelEvent::ON_CLOACKROOM_USED)) << "\n";
        // Clothes and money are noted before the first click. The clothes later show that choosing
        // alone changes nothing on the villager, and the money shows what confirming cost.
        m_before = Clothes(Villager(0));
        m_money = level.GetMoney();
        Next(DIALOG);
    }

    // Over the control's point, pressed and let go a few frames apart; true once it is over.
    bool ClickAt(Ostrel::Geometry::CPoint at)
    {
        // With m_clickFrom at 10, the mouse moves at 10, presses at 13 and lets go at 15; at 18
        // the answer is true and the next click may begin at 19. Until then the caller has to come
        // back every frame with the same target, since a skipped count would skip its event.
        switch (m_at - m_clickFrom) {
        case 0:
            ScreenTest::PushPlayerMouse(SDL_MOUSEMOTION, at.x, at.y);
            return false;
        case 3:
            ScreenTest::PushPlayerMouse(SDL_MOUSEBUTTONDOWN, at.x, at.y);
            return false;
        case 5:
            ScreenTest::PushPlayerMouse(SDL_MOUSEBUTTONUP, at.x, at.y);
            return false;
        default:
            if (m_at - m_clickFrom < 8) {
                return false;
            }
            // The next call comes with m_at one higher, so the new click starts exactly on its
            // move event.
            m_clickFrom = m_at + 1;
            return true;
        }
    }

    void Dialog(CKXGameDesktop& desktop, CKXLevel& level)
    {
        auto* dialog = desktop.GetChild<KXMenu::CCloackRoomDlg>(CKXGameDesktop::ID_CLOACK_ROOM);
        if (dialog == nullptr) {
            report << "no cloakroom dialog\n";
            Finish();
            return;
        }
        using KXMenu::CCloackRoomDlg;
        // The centre is worked out from the control's screen rectangle at each call, so the click
        // follows the place where the control is now.
        const auto centre = [dialog](int32_t id) {
            return ScreenTest::CentreOfRect(dialog->FindChildByID(id)->GetScreenRect());
        };
        switch (m_dialogStep) {
        case 0:
            // Up, grown in, and dressing the dropped villager.
            if (!dialog->HasStyle(Ostrel::Controls::StyleVisible) || dialog->HasLiveShowCurve() ||
                dialog->GetVisibleTime() < 0.5f) {
                return;
            }
            report << "the dialog dresses the dropped villager " << (dialog->GetDressedUnit() == &Villager(0))
                   << ", game paused " << level.IsPaused() << "\n";
            m_clickFrom = m_at + 1;
            m_dialogStep = 1;
            return;
        // Both steps press the same button, which makes two clicks in all and explains the
        // expected shirt counter of +2. The trousers get a single click and +1.
        case 1:
        case 2:
            if (ClickAt(centre(CCloackRoomDlg::ID_SHIRT_NEXT))) {
                ++m_dialogStep;
            }
            return;
        case 3:
            if (ClickAt(centre(CCloackRoomDlg::ID_TROUSERS_NEXT))) {
                ++m_dialogStep;
            }
            return;
        case 4: {
            // Three quarters along the first hue slider.
            const Ostrel::Controls::CRect rect = dialog->FindChildByID(CCloackRoomDlg::ID_HUE_1)->GetScreenRect();
            // For a slider from 100 to 300 this gives 100 + 200 * 3 / 4 = 250. Multiplying before
            // dividing keeps the precision if the coordinates are whole numbers.
            if (ClickAt({rect.left + (rect.right - rect.left) * 3 / 4, (rect.top + rect.bottom) / 2})) {
                // The counters are compared with the styles the villager still wears. The last
                // value must be 1: until OK is pressed the choice lives in the dialog and the
                // unit's clothes equal those noted before.
                report << "chosen: shirt counter +"
                       << dialog->GetShirtCounter() - Villager(0).GetRender()->GetShirtStyle() << ", trousers +"
                       << dialog->GetTrousersCounter() - Villager(0).GetRender()->GetTrousersStyle()
                       << ", shirt colour changed " << (dialog->GetColour1() != Villager(0).GetRender()->GetShirtColor())
                       << ", villager unchanged so far " << (Clothes(Villager(0)) == m_before) << "\n";
                // The choice is kept in the probe because it is compared with the villager after
                // the dialog has gone.
                m_chosen[0] = dialog->GetShirtStyle();
                m_chosen[1] = dialog->GetTrousersStyle();
                m_chosenColour = dialog->GetColour1();
                ++m_dialogStep;
            }
            return;
        }
        case 5:
            if (ClickAt(centre(CCloackRoomDlg::ID_CONFIRM))) {
                ++m_dialogStep;
            }
            return;
        default:
            // After OK, waits until the window is hidden and its menu state is cleared. Once the
            // state is cleared, Update no longer comes here and Play goes on. If it stays for more
            // than 600 frames after the last click, the run ends with a message of its own.
            if (dialog->HasStyle(Ostrel::Controls::StyleVisible) || desktop.HasMenuState(SHOW_CLOACKROOM_DLG)) {
                if (m_at - m_clickFrom > 600) {
                    report << "the dialog stayed after OK\n";
                    Finish();
                }
                return;
            }
            break;
        }
    }

    void Play(CKXLevel& level) override
    {
        auto* cloakroom = dynamic_cast<KXObjects::CKXCloakroom*>(Place(level, CLOAKROOM));
        if (cloakroom == nullptr) {
            report << "no cloakroom\n";
            Finish();
            return;
        }
        switch (static_cast<EPhase>(m_phase)) {
        case LOOK:
            if (m_at < 5) {
                return;
            }
            m_villagers = ScreenTest::CollectVillagers(level);
            // Villagers 0 and 2 are used here, so at least three are needed.
            if (m_villagers.size() < 3) {
                report << "too few villagers\n";
                Finish();
                return;
            }
            ScreenTest::HoldDecisionMaker(level);
            level.AddMoney(2000, false);
            level.SetTechpoints(50.0f);
            cloakroom->SetBuildVolume(2);
            {
                // The cloakroom stands below the first view: the camera goes over it, its buy
                // button in the window.
                const KXObjects::SObjectRect bounds = cloakroom->GetBounds();
                level.StopCameraFollow();
                // Puts the cloakroom's centre 512 to the right of the camera position and 330
                // below it. With bounds from 1000 to 1200 across, the centre is 1100 and the
                // camera goes to 588.
                level.SetCameraPosition(static_cast<float>((bounds.left + bounds.right) / 2 - 512),
                                        static_cast<float>((bounds.top + bounds.bottom) / 2 - 330));
            }
            Villager(0).SetAge(30.0f);
            Villager(2).SetAge(6.0f);
            Villager(0).AddSkillPoints(ESkill::SKILL_BUILDER, 20);
            Next(BUY);
            return;
        case BUY:
            if (Buy(level, *cloakroom, EShopItems::SHOP_CLOAKROOM)) {
                report << "cloakroom bought: visible " << cloakroom->IsVisible() << " state "
                       << cloakroom->GetConstructionState() << "\n";
                // Cleared after the purchase, so that the build pattern counted later was given
                // for this building.
                m_given.clear();
                // The builder leaves what it was at (its walk to the new game's welcome).
                Villager(0).CancelCommand();
                Next(BUILD);
            }
            return;
        case BUILD:
            // The message carries the progress, the IDs of all patterns given since the purchase
            // and the builder's present answer, so that a failed build can be understood from the
            // report alone. The inner function is called on the spot and its list goes straight
            // into the text.
            if (GaveUp(("cloakroom never built: progress " + std::to_string(cloakroom->GetProgress()) + ", given " +
                        [this] {
                            std::string given;
                            for (const int32_t id : m_given) {
                                given += std::to_string(id) + " ";
                            }
                            return given;
                        }() + ", builder " + Answer(Villager(0)))
                           .c_str(),
                       DONE)) {
                return;
            }
            // From its side: below it the builder would stand where it cannot walk to the site.
            if (Build(level, *cloakroom, RIGHT)) {
                report << "cloakroom built, build pattern given "
                       << m_given.count(EPatternID::PATTERN_BUILD_CLOAKROOM) << "\n";
                Villager(0).CancelCommand();
                Next(CHILD);
            }
            return;
        case CHILD:
            if (m_at == 0) {
                // The builder steps aside: standing before the cloakroom, it would take the drop.
                const KXObjects::SObjectRect bounds = cloakroom->GetBounds();
                Villager(0).CancelCommand();
                Villager(0).PlaceAt({static_cast<float>(bounds.left - 220), static_cast<float>(bounds.top - 60)});
            }
            if (Drag(level, Villager(2), *cloakroom)) {
                // The refusal is checked twice: by the spoken line and by the event flag, which
                // must still be 0. The adult's drop afterwards is expected to turn it to 1.
                report << "6-year-old at the cloakroom: " << Answer(Villager(2)) << ", event "
                       << static_cast<int>(level.GetEventFlag(ELevelEvent::ON_CLOACKROOM_USED)) << "\n";
                Next(ADULT);
            }
            return;
        case ADULT:
            if (m_at == 0) {
                // The refused child goes aside, out of the way of the next drop.
                const KXObjects::SObjectRect bounds = cloakroom->GetBounds();
                Villager(2).CancelCommand();
                Villager(2).PlaceAt({static_cast<float>(bounds.left - 220), static_cast<float>(bounds.top - 60)});
            }
            // Drag stands first because it has to be called on each frame to move the drag along;
            // with the order reversed nothing would be dragged until m_at passed 200. On a normal
            // run the dialog opens before that and Update leaves this case, so the message means
            // that the drop was finished but no dialog came.
            if (Drag(level, Villager(0), *cloakroom) && m_at > 200) {
                report << "adult at the cloakroom: no dialog, " << Answer(Villager(0)) << "\n";
                Next(DONE);
            }
            return;
        case DIALOG:
            // Back in the running game after OK.
            report << "dressed: as chosen "
                   << (Villager(0).GetRender()->GetShirtStyle() == m_chosen[0] &&
                       Villager(0).GetRender()->GetTrousersStyle() == m_chosen[1] &&
                       Villager(0).GetRender()->GetShirtColor() == m_chosenColour)
                   << ", paid " << m_money - level.GetMoney() << ", sign "
                   << level.GetSignList(CKXLevel::SIGNS_MONEY)->GetItems().size() << "\n";
            Villager(0).CancelCommand();
            Next(SAVE);
            return;
        case SAVE:
            if (m_at == 0) {
                // Control goes down before S and is let go after it, so that S is pressed and
                // released while Control is held. The two halves are sent at different counts,
                // which leaves the program frames in between to see the combination.
                OstrelTest::PushKey(SDL_KEYDOWN, SDL_SCANCODE_LCTRL);
                OstrelTest::PushKey(SDL_KEYDOWN, SDL_SCANCODE_S);
            } else if (m_at == 2) {
                OstrelTest::PushKey(SDL_KEYUP, SDL_SCANCODE_S);
                OstrelTest::PushKey(SDL_KEYUP, SDL_SCANCODE_LCTRL);
                // What the save holds: nothing changes the money or the clothes in between.
                OstrelTest::WriteBytes(fs::current_path() / "dressed.txt",
                                       OstrelTest::Bytes(Clothes(Villager(0)) + ", money " +
                                                         std::to_string(level.GetMoney())));
            } else if (m_at >= 10) {
                Finish();
                // The collected villagers are held by counted references; they are let go here, as
                // soon as the run is over, instead of living on in the probe.
                m_villagers.clear();
            }
            return;
        case DONE:
            Finish();
            m_villagers.clear();
            return;
        }
    }

    // 0 waits for the dialog, 1 and 2 change the shirt, 3 the trousers, 4 the hue, 5 presses OK
    // and 6 waits for the window to close.
    int m_dialogStep = 0;
    // The value of m_at at which the current click begins; it may lie one frame ahead.
    int m_clickFrom = 0;
    int32_t m_money = 0;
    uint32_t m_chosenColour = 0;
    int32_t m_chosen[2] = {0, 0};
    std::string m_before;
};

// The program's own main menu: Play, and the continue question's Yes, clicked with the mouse; then
// the dressed villager and the money of the continued game.
class CMenuContinueProbe final : public ScreenTest::CFixedStepClock<CKXGameApplication> {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        if (m_done || IsQuitRequested()) {
            return;
        }
        // Counted on every frame, also on those that return early below, for instance during a
        // fade. A click's press or release may fall into such a frame and be left out; ClickOn
        // then starts afresh after its 15 frames.
        ++m_frame;
        if (time > 200.0) {
            report << "timed out, main menu state " << m_menuState << "\n";
            Finish();
            return;
        }
        CKXEngine* engine = GetEngine();
        // While the screen fades, neither the menu nor the game is looked at.
        if (engine == nullptr || engine->IsFadeActive()) {
            return;
        }
        if (engine->GetState() == SCREEN_STATE_MAIN_MENU) {
            Menu(*engine);
            return;
        }
        auto* game = dynamic_cast<CKXGamePart*>(engine->GetPart(PART_SLOT_GAME));
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        // The part may exist before its game is under way, so the values are read only once it is
        // active, the level runs and game time has passed.
        if (level == nullptr || !game->IsActive() || !level->IsRunning() || level->GetGameTime() <= 0.0f) {
            return;
        }
        for (const Ostrel::ref_ptr<CKXUnit>& villager : ScreenTest::CollectVillagers(*level)) {
            // The wanted villager is found by name. The line has the same form as dressed.txt,
            // without a line end, because the two texts are compared whole. If nobody bears the
            // name the report stays empty and the comparison fails.
            if (m_name == villager->GetName().c_str()) {
                report << Clothes(*villager) << ", money " << level->GetMoney();
            }
        }
        Finish();
    }

    // Must be set before the application runs; the report is read by the test once the run has
    // ended.
    std::string m_name;
    std::ostringstream report;

private:
    void Finish()
    {
        m_done = true;
        RequestQuit();
    }

    bool ClickOn(const Ostrel::Controls::CBaseControl* control)
    {
        // A control that is absent, no longer referenced or not shown ends the click under way, so
        // a later call starts again with the mouse movement.
        if (control == nullptr || control->GetRefCount() == 0 || !control->IsVisibleInTree()) {
            m_clickFrame = -1;
            return false;
        }
        if (m_clickFrame < 0) {
            m_clickFrame = m_frame;
            // The point is fixed when the click starts, so movement, press and release meet at one
            // place. Begun at frame 40, the press comes at 43, the release at 45, and from 55 on
            // the answer is true and a new click may begin.
            m_at = ScreenTest::CentreOfRect(control->GetScreenRect());
            ScreenTest::PushPlayerMouse(SDL_MOUSEMOTION, m_at.x, m_at.y);
        } else if (m_frame == m_clickFrame + 3) {
            ScreenTest::PushPlayerMouse(SDL_MOUSEBUTTONDOWN, m_at.x, m_at.y);
        } else if (m_frame == m_clickFrame + 5) {
            ScreenTest::PushPlayerMouse(SDL_MOUSEBUTTONUP, m_at.x, m_at.y);
        } else if (m_frame >= m_clickFrame + 15) {
            // Answered by now, or the click is made again.
            m_clickFrame = -1;
            return true;
        }
        return false;
    }

    void Menu(CKXEngine& engine)
    {
        auto* menu = dynamic_cast<CKXMainMenuPart*>(engine.GetPart(PART_SLOT_MAIN_MENU));
        CKXMainMenuDesktop* desktop = menu != nullptr ? menu->GetMenuDesktop() : nullptr;
        if (desktop == nullptr || !menu->IsActive()) {
            return;
        }
        const std::vector<int32_t> states = desktop->GetMenuStates();
        // The last entry of the state list decides what is clicked; -1 stands for an empty list
        // and shows up in the time-out message. In states other than the two below nothing is
        // pressed.
        m_menuState = states.empty() ? -1 : states.back();
        if (m_menuState == CKXMainMenuDesktop::STATE_MAIN_MENU) {
            ClickOn(desktop->GetMainMenuDialog() != nullptr
                        ? desktop->GetMainMenuDialog()->GetChildByID(CKXMainMenuDesktop::COMMAND_PLAY)
                        : nullptr);
        } else if (m_menuState == CKXMainMenuDesktop::STATE_CONTINUE_QUESTION) {
            const Ostrel::Controls::CBaseControl* question =
                desktop->FindChildByID(CKXMainMenuDesktop::ID_CONTINUE_QUESTION);
            // Play and Yes share one click state. If the question appears while the click on Play
            // is still counting, that click runs out at its old point first, and only the next one
            // aims at Yes.
            ClickOn(question != nullptr ? question->FindChildByID(CKXMainMenuDesktop::COMMAND_YES) : nullptr);
        }
    }

    bool m_done = false;
    int m_frame = 0;
    // -1 means that no click is under way; otherwise the frame at which it began.
    int m_clickFrame = -1;
    int32_t m_menuState = -1;
    Ostrel::Geometry::CPoint m_at{};
};

TEST(ServiceStallsRunTest, TheCloakroomIsBuiltAndRedressesAnAdultForItsPriceAndTheSaveKeepsTheClothes)
{
    const OstrelTest::CScratchFolder folder;
    ScreenTest::UseFolderSettingsWithKeys(folder);
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data", folder / "data", {});
    // A named player: the main menu's Play asks whether to continue the saved game.
    const fs::path store = folder / "home/Tolvenna/Brindlemoor 2/profiles.cfg";
    // The folders must exist before the copy, which does not create them. The path starts with the
    // same home folder that the child process below is given as its data home.
    fs::create_directories(store.parent_path());
    fs::copy_file(ScreenTest::DemoFolder() / "profiles.named.cfg", store);

    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbeIn<CCloakroomProbe>(folder);
    EXPECT_EQ(run.code, 0) << run.log;
    // The figures follow from the clicks: two on the shirt, one on the trousers, and 10 paid for
    // the confirmed change.
    EXPECT_EQ(run.report, "cloakroom bought: visible 1 state 1\n"
                          "cloakroom built, build pattern given 1\n"
                          "6-year-old at the cloakroom: says \"I do not need new clothes.\", event 0\n"
                          "adult at the cloakroom: 16, event 1\n"
                          "the dialog dresses the dropped villager 1, game paused 1\n"
                          "chosen: shirt counter +2, trousers +1, shirt colour changed 1, villager unchanged so far 1\n"
                          "dressed: as chosen 1, paid 10, sign 1\n")
        << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
    ASSERT_TRUE(fs::exists(folder / "dressed.txt")) << run.log;
    // Read once and used twice: its beginning names the villager to look for, and the whole text
    // is what the continued game must report.
    const std::string dressed = OstrelTest::ReadText(folder / "dressed.txt");

    // Continued from the program's own main menu; the splash and the intro comic are skipped.
    std::string continued = "none";
    // Environment, current folder and part factories are changed inside the child process, so the
    // test process keeps its own. Results come back as the exit code and through continued.txt.
    const int code = OstrelTest::RunInChildProcess([&] {
        setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
        setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
        if (chdir(folder.Path().c_str()) != 0) {
            // Its own exit code tells a failed change of folder apart from the result of the
            // application.
            return 90;
        }
        static const PartFactoryTable parts = [] {
            // Starts from the test's factories and replaces one row, the main menu, by the
            // program's own, so that the real menu is clicked.
            PartFactoryTable rows = ScreenTest::GameScreenFactories();
            rows[PART_SLOT_MAIN_MENU] = GetProgramPartFactories()[PART_SLOT_MAIN_MENU];
            return rows;
        }();
        // The object has a name so that it lives to the end of this function and covers the whole
        // run of the application.
        const ScreenTest::CFactoryScope factories(parts);
        ScreenTest::Scripts()[PART_SLOT_BRAND_SPLASH].requestOnUpdate = 1;
        ScreenTest::Scripts()[PART_SLOT_BRAND_SPLASH].requestState = SCREEN_STATE_MAIN_MENU;
        const std::unique_ptr<CMenuContinueProbe> application = CKXGameApplication::Create<CMenuContinueProbe>();
        // Takes everything before the first colon: a text beginning "Ann: shirt 3" gives "Ann".
        application->m_name = dressed.substr(0, dressed.find(':'));
        const int result = Ostrel::RunApplication(*application, 0, nullptr);
        // Written whatever the result was, so that a time-out message also reaches the comparison
        // below.
        OstrelTest::WriteBytes(folder / "continued.txt", OstrelTest::Bytes(application->report.str()));
        return result;
    });
    // If the child ended before writing the file, the text stays "none" and the comparison fails
    // with the log beside it.
    if (fs::exists(folder / "continued.txt")) {
        continued = OstrelTest::ReadText(folder / "continued.txt");
    }
    EXPECT_EQ(code, 0) << ScreenTest::LogOf(folder);
    EXPECT_EQ(continued, dressed) << ScreenTest::LogOf(folder);
}

} // namespace
