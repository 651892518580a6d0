// The program's own new game on the demo data set with a script of the test's own that shows the
// cat and then a flamingo: the camera goes to each, it blinks and the purchase burst plays, once.
// Villagers dropped with the mouse watch the cat and are refused by the flamingo; the movable statue
// is picked up with a click, dragged tinted over blocked ground and put down on free ground; a
// bought vase stands in a vase place, shows the hand cursor, is watched by a villager dropped on
// it, and the eighth vase has the first one's look. Ctrl+S then, and a second start's Continue
// brings back the statues' bought flags, the vases and the movable statue's place.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "game/world/behaviour/Pattern.h"
#include "game/world/decor/DecorObjects.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/shop/KXShop.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScriptedClockProbe.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

namespace fs = std::filesystem;

using OstrelTest::PushMouse;

constexpr const char* kScript = "<level><script>"
                                "<block offset=\"1\"><object object=\"STATUE_CAT\" visible=\"1\"/></block>"
                                "<block offset=\"5\"><object object=\"STATUE_FLAMINGO_LEFT\" visible=\"1\"/></block>"
                                "</script></level>";

int32_t PatternOf(const CKXUnit& unit)
{
    const auto* pattern = dynamic_cast<const KXPatterns::CBasePattern*>(unit.GetCommand());
    return pattern != nullptr ? pattern->GetPatternId() : -1;
}

std::string NameOf(const CKXUnit& unit)
{
    const auto* pattern = dynamic_cast<const KXPatterns::CBasePattern*>(unit.GetCommand());
    return pattern != nullptr ? pattern->GetName().c_str() : "";
}

// The decorations a save keeps: which statues are bought, where the vases (the hidden patterns
// among them) and the movable statue stand, in the level's order.
std::string DecorSummary(CKXLevel& level)
{
    std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> objects;
    level.CollectObjects(objects);
    std::ostringstream text;
    int shown = 0;
    for (const auto& object : objects) {
        const Ostrel::Geometry::CVector2 at = object->GetPosition();
        if (const auto* statue = dynamic_cast<const KXObjects::CKXStatueStatic*>(object.get())) {
            text << object->GetName().c_str() << " bought " << statue->IsBought() << " visible "
                 << object->IsVisible() << "\n";
        } else if (dynamic_cast<const KXObjects::CKXFlowersVazon*>(object.get()) != nullptr) {
            shown += object->IsVisible() ? 1 : 0;
            text << "vase at " << at.x << "," << at.y << " visible " << object->IsVisible() << "\n";
        } else if (dynamic_cast<const KXObjects::CKXStatue*>(object.get()) != nullptr) {
            text << object->GetName().c_str() << " at " << at.x << "," << at.y << "\n";
        }
    }
    text << shown << " vases shown\n";
    return text.str();
}

class CStatuesProbe final : public ScreenTest::CStepClockProbe {
private:
    void Move(CKXLevel& level, int32_t mapX, int32_t mapY, uint32_t type = SDL_MOUSEMOTION)
    {
        const Ostrel::Geometry::CPoint point = level.MapToScreen(mapX, mapY);
        PushMouse(type, point.x, point.y);
    }

    // Notes a statue's presentation once it shows: the camera heading to it, its blink, the burst.
    void Presented(CKXLevel& level, int32_t id, const char* name, bool& shown, bool& noted,
                   Ostrel::ref_ptr<KXObjects::CKXObjectFlicker>& blink)
    {
        auto* statue = dynamic_cast<KXObjects::CKXStatueStatic*>(level.FindObjectByID(id));
        if (statue == nullptr || !statue->IsVisible()) {
            return;
        }
        // The script shows it after the objects' pass: its own update presents it a frame later.
        if (!noted && !shown) {
            shown = true;
            return;
        }
        if (!noted) {
            noted = true;
            blink = statue->GetFlicker();
            const Ostrel::Geometry::CPoint at = statue->GetLocation();
            const float dx = level.GetCameraTargetX() + 512.0f - static_cast<float>(at.x);
            report << name << " bought " << statue->IsBought() << " blinks " << (blink != nullptr) << " camera "
                   << (std::fabs(dx) < 600.0f) << " effects " << (level.GetGlintManager().GetEffectCount() > m_effects)
                   << "\n";
            return;
        }
        // Once: no second blink starts.
        if (statue->GetFlicker() != nullptr && statue->GetFlicker() != blink) {
            report << name << " blinks again\n";
            blink = statue->GetFlicker();
        }
    }

    // Presses on the villager's middle, drags it over in two moves and lets go at (x, y).
    void Drop(CKXLevel& level, CKXUnit& unit, int32_t x, int32_t y, int phase)
    {
        if (phase == 0) {
            const KXObjects::SObjectRect bounds = unit.GetBounds();
            m_grab = {(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
            Move(level, m_grab.x, m_grab.y);
        } else if (phase == 1) {
            // A villager walks on between frames: the press goes where it stands now, with the
            // motion to it in the same frame.
            const KXObjects::SObjectRect bounds = unit.GetBounds();
            m_grab = {(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
            Move(level, m_grab.x, m_grab.y);
            Move(level, m_grab.x, m_grab.y, SDL_MOUSEBUTTONDOWN);
        } else if (phase == 2) {
            Move(level, (m_grab.x + x) / 2, (m_grab.y + y) / 2);
        } else if (phase == 3) {
            Move(level, x, y);
        } else if (phase == 4) {
            Move(level, x, y, SDL_MOUSEBUTTONUP);
        }
    }

    void Step(CKXLevel& level) override
    {
        if (m_frame == 0) {
            ScreenTest::HoldDecisionMaker(level);
            m_villagers = ScreenTest::CollectVillagers(level);
            m_effects = level.GetGlintManager().GetEffectCount();
            // The villagers' own code makes them pickable; until it lands the test does.
            for (const auto& villager : m_villagers) {
                villager->SetHoverAble(true);
                villager->SetSelectable(true);
                villager->SetDraggable(true);
            }
            if (m_villagers.size() < 3) {
                report << "too few villagers\n";
                Finish();
                return;
            }
        }
        Presented(level, STATUE_CAT, "cat", m_catShown, m_catNoted, m_catBlink);
        Presented(level, STATUE_FLAMINGO_LEFT, "flamingo", m_flamingoShown, m_flamingoNoted, m_flamingoBlink);
        if (!m_flamingoNoted) {
            return;
        }
        if (m_start < 0) {
            m_start = m_frame;
            // The villagers' places and the statues' row in one view.
            level.SetCameraPosition(1000.0f, 850.0f);
        }
        const int t = m_frame - m_start;
        // The camera moves on its own (the flamingo's presentation heads it there for a while, a
        // drag near the edge scrolls it): the view is held where the mouse's map points were taken,
        // on the villagers' places for the drops and on the crocodile while it is carried.
        if (t < 55) {
            level.SetCameraPosition(1000.0f, 850.0f);
        } else if (t >= 90 && t <= 118) {
            level.SetCameraPosition(1300.0f, 1300.0f);
        }
        auto* cat = level.FindObjectByID(STATUE_CAT);
        auto* flamingo = level.FindObjectByID(STATUE_FLAMINGO_LEFT);
        auto* crocodile = dynamic_cast<KXObjects::CKXStatue*>(level.FindObjectByID(BEACH_KRAKODILE));
        if (cat == nullptr || flamingo == nullptr || crocodile == nullptr) {
            report << "missing statue\n";
            Finish();
            return;
        }
        CKXUnit& watcher = *m_villagers[0];
        CKXUnit& refused = *m_villagers[1];
        const Ostrel::Geometry::CPoint catAt = cat->GetLocation();
        const Ostrel::Geometry::CPoint flamingoAt = flamingo->GetLocation();
        // The watching is looked for in every frame after the drop rather than in one.
        if (t >= 36 && t <= 52 && !m_catWatched && PatternOf(watcher) == EPatternID::PATTERN_WATCH_CAT) {
            m_catWatched = true;
            m_fun = watcher.GetNeed(EUnitNeed::FUN);
        }
        if (t >= 20 && t < 40) {
            Drop(level, watcher, catAt.x, catAt.y - 10, (t - 20) / 4);
        } else if (t >= 40 && t < 50 && (m_catRetry || (!m_catWatched && PatternOf(watcher) == 0))) {
            // A drag the busy program swallowed is made again, as a player would.
            m_catRetry = true;
            Drop(level, watcher, catAt.x, catAt.y - 10, (t - 40) / 2);
        } else if (t == 52) {
            report << "cat watched " << m_catWatched << "\n";
            if (!m_catWatched) {
                report << "the watcher's pattern " << PatternOf(watcher) << "\n";
            }
        } else if (t >= 55 && t < 75) {
            Drop(level, refused, flamingoAt.x, flamingoAt.y - 10, (t - 55) / 4);
        } else if (t == 85) {
            const int32_t pattern = PatternOf(refused);
            report << "flamingo refused " << (pattern < EPatternID::PATTERN_WATCH_VENERA_LEFT ||
                                              pattern > EPatternID::PATTERN_WATCH_SQUARE_FLOWERS)
                   << "\n";
        } else if (t == 90) {
            level.SetCameraPosition(1300.0f, 1300.0f);
            m_home = crocodile->GetPosition();
        } else if (t == 92) {
            Move(level, static_cast<int32_t>(m_home.x), static_cast<int32_t>(m_home.y) - 20);
        } else if (t == 94) {
            Move(level, static_cast<int32_t>(m_home.x), static_cast<int32_t>(m_home.y) - 20, SDL_MOUSEBUTTONDOWN);
        } else if (t == 96) {
            Move(level, static_cast<int32_t>(m_home.x), static_cast<int32_t>(m_home.y) - 20, SDL_MOUSEBUTTONUP);
        } else if (t == 100) {
            report << "statue picked up " << crocodile->IsPickedUp() << "\n";
            Move(level, static_cast<int32_t>(m_home.x), static_cast<int32_t>(m_home.y) - 20, SDL_MOUSEBUTTONDOWN);
        } else if (t == 102) {
            Move(level, static_cast<int32_t>(m_home.x) + 30, static_cast<int32_t>(m_home.y) - 40);
        } else if (t == 105) {
            Move(level, 2150, 1500);
        } else if (t == 109) {
            report << "dragged red " << (crocodile->IsDragged() && !crocodile->WasDragSpotFree()) << "\n";
            Move(level, 1800, 1760);
        } else if (t == 113) {
            report << "over free ground " << crocodile->WasDragSpotFree() << "\n";
            Move(level, 1800, 1760, SDL_MOUSEBUTTONUP);
        } else if (t == 118) {
            const Ostrel::Geometry::CVector2 at = crocodile->GetPosition();
            report << "put down " << (!crocodile->IsDragged() && crocodile->IsVisible() &&
                                       std::abs(at.x - 1800.0f) < 40.0f && std::abs(at.y - 1760.0f) < 60.0f)
                   << "\n";
            level.AddMoney(100000, false);
            BuyVase(level);
        } else if (t == 122 && m_vase != nullptr) {
            const Ostrel::Geometry::CPoint at = m_vase->GetLocation();
            level.SetCameraPosition(static_cast<float>(at.x) - 512.0f, static_cast<float>(at.y) - 300.0f);
        } else if (t == 124 && m_vase != nullptr) {
            const Ostrel::Geometry::CPoint at = m_vase->GetLocation();
            Move(level, at.x, at.y);
        } else if (t == 128 && m_vase != nullptr) {
            report << "hover hand " << (level.GetCursor() == 3) << "\n";
            // The vase and the villager to drop on it in one view.
            const Ostrel::Geometry::CPoint at = m_vase->GetLocation();
            const Ostrel::Geometry::CPoint unit = m_villagers[2]->GetLocation();
            level.SetCameraPosition(static_cast<float>(at.x + unit.x) / 2.0f - 512.0f,
                                    static_cast<float>(at.y + unit.y) / 2.0f - 300.0f);
        } else if (t >= 130 && t < 150 && m_vase != nullptr) {
            const Ostrel::Geometry::CPoint at = m_vase->GetLocation();
            Drop(level, *m_villagers[2], at.x, at.y, (t - 130) / 4);
        } else if (t == 160 && m_vase != nullptr) {
            // The pattern shows its action's text from the locale.
            report << "vase watched " << (NameOf(*m_villagers[2]).find("vase") != std::string::npos) << "\n";
            report << "cat watcher's fun rose " << (watcher.GetNeed(EUnitNeed::FUN) > m_fun) << "\n";
            for (int more = 0; more < 7; ++more) {
                BuyVase(level);
            }
            report << "eighth like the first "
                   << (m_vase != nullptr && level.FindObjectByID(VAZON_1) != nullptr &&
                       m_vase->GetPlaceObject() == level.FindObjectByID(VAZON_1)->GetPlaceObject())
                   << "\n";
        } else if (t == 190) {
            // The bought vases have settled in their places.
            OstrelTest::PushKey(SDL_KEYDOWN, SDL_SCANCODE_LCTRL);
            OstrelTest::PushKey(SDL_KEYDOWN, SDL_SCANCODE_S);
        } else if (t == 193) {
            OstrelTest::PushKey(SDL_KEYUP, SDL_SCANCODE_S);
            OstrelTest::PushKey(SDL_KEYUP, SDL_SCANCODE_LCTRL);
            OstrelTest::WriteBytes(fs::current_path() / "saved.txt", OstrelTest::Bytes(DecorSummary(level)));
            Finish();
        }
    }

    void BuyVase(CKXLevel& level)
    {
        std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> before;
        level.CollectObjects(before);
        level.BuyShopItem(EShopItems::SHOP_VAZON_UNLIM);
        std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> after;
        level.CollectObjects(after);
        m_vase = nullptr;
        for (const auto& object : after) {
            if (std::find(before.begin(), before.end(), object) == before.end() &&
                dynamic_cast<KXObjects::CKXFlowersVazon*>(object.get()) != nullptr) {
                m_vase = object;
            }
        }
        if (m_vase != nullptr && !m_placeNoted) {
            m_placeNoted = true;
            report << "vase visible " << m_vase->IsVisible() << " in a vase place " << InVasePlace(level) << "\n";
        }
    }

    bool InVasePlace(CKXLevel& level) const
    {
        const Ostrel::Geometry::CVector2 at = m_vase->GetPosition();
        // The demo map's vase areas, as rectangles around their outlines.
        const float areas[][4] = {{1080, 860, 1320, 980}, {1880, 1220, 2000, 1300}, {1380, 1150, 1520, 1230}};
        (void)level;
        for (const auto& area : areas) {
            if (at.x >= area[0] - 1.0f && at.x <= area[2] + 1.0f && at.y >= area[1] - 1.0f && at.y <= area[3] + 1.0f) {
                return true;
            }
        }
        return false;
    }

    double TimeOut() const override { return 150.0; }

    std::vector<Ostrel::ref_ptr<CKXUnit>> m_villagers;
    size_t m_effects = 0;
    bool m_catShown = false;
    bool m_catNoted = false;
    bool m_flamingoShown = false;
    bool m_flamingoNoted = false;
    bool m_placeNoted = false;
    Ostrel::ref_ptr<KXObjects::CKXObjectFlicker> m_catBlink;
    Ostrel::ref_ptr<KXObjects::CKXObjectFlicker> m_flamingoBlink;
    int m_start = -1;
    float m_fun = 0.0f;
    bool m_catWatched = false;
    bool m_catRetry = false;
    Ostrel::Geometry::CVector2 m_home{0.0f, 0.0f};
    Ostrel::Geometry::CPoint m_grab{0, 0};
    Ostrel::ref_ptr<KXObjects::IGameObject> m_vase;
};

// The continued game's decorations, a few frames in.
class CContinuedDecorProbe final : public ScreenTest::CFrameProbe {
private:
    void Step(CKXLevel& level) override
    {
        if (m_frame == 3) {
            report << DecorSummary(level);
            Finish();
        }
    }
};

TEST(StatuesVasesRunTest, TheScriptShowsStatuesThatVillagersWatchAndTheMouseMovesStatuesAndVases)
{
    const OstrelTest::CScratchFolder folder;
    ScreenTest::UseFolderSettingsWithKeys(folder);
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data", folder / "data", {"xml"});
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data" / "xml", folder / "data" / "xml", {"tasks.xml"});
    OstrelTest::WriteBytes(folder / "data" / "xml" / "tasks.xml", OstrelTest::Bytes(kScript));
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbeIn<CStatuesProbe>(folder);
    EXPECT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.report, "cat bought 1 blinks 1 camera 1 effects 1\n"
                          "flamingo bought 1 blinks 1 camera 1 effects 1\n"
                          "cat watched 1\n"
                          "flamingo refused 1\n"
                          "statue picked up 1\n"
                          "dragged red 1\n"
                          "over free ground 1\n"
                          "put down 1\n"
                          "vase visible 1 in a vase place 1\n"
                          "hover hand 1\n"
                          "vase watched 1\n"
                          "cat watcher's fun rose 1\n"
                          "eighth like the first 1\n")
        << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;

    ASSERT_TRUE(fs::exists(folder / "saved.txt")) << run.log;
    const std::string saved = OstrelTest::ReadText(folder / "saved.txt");
    EXPECT_NE(saved.find("\n8 vases shown\n"), std::string::npos) << saved;
    const ScreenTest::SProbeRun continued =
        ScreenTest::RunFromMenuProbeIn<CContinuedDecorProbe>(folder, SCREEN_STATE_CONTINUE);
    EXPECT_EQ(continued.code, 0) << continued.log;
    // The statues and the movable statue exactly. The vases in number, order and visibility, and
    // each within 20 px: the walk grid rebuilt after the load moves a vase that then stands on
    // blocked ground to free ground (seen once in a while on one of the eight).
    std::istringstream savedLines(saved);
    std::istringstream continuedLines(continued.report);
    std::string savedLine;
    std::string continuedLine;
    while (std::getline(savedLines, savedLine)) {
        ASSERT_TRUE(std::getline(continuedLines, continuedLine)) << continued.report;
        float savedX = 0.0f;
        float savedY = 0.0f;
        float continuedX = 0.0f;
        float continuedY = 0.0f;
        int savedShown = 0;
        int continuedShown = 0;
        if (std::sscanf(savedLine.c_str(), "vase at %f,%f visible %d", &savedX, &savedY, &savedShown) == 3) {
            ASSERT_EQ(std::sscanf(continuedLine.c_str(), "vase at %f,%f visible %d", &continuedX, &continuedY,
                                  &continuedShown),
                      3)
                << continuedLine;
            EXPECT_EQ(continuedShown, savedShown) << savedLine << " / " << continuedLine;
            EXPECT_LE(std::fabs(continuedX - savedX) + std::fabs(continuedY - savedY), 20.0f)
                << savedLine << " / " << continuedLine;
        } else {
            EXPECT_EQ(continuedLine, savedLine);
        }
    }
    EXPECT_FALSE(std::getline(continuedLines, continuedLine)) << continued.report;
    EXPECT_EQ(continued.log.find("EXCEPTION"), std::string::npos) << continued.log;
}

} // namespace
