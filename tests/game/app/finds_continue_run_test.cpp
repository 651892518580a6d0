// The things to find, split by a save: the real program on the demo data set with its own screens,
// a script of the test's own and SDL input, on the scripted clock. The coins, then the butterflies
// and the pieces of the collection show one by one, fading in, and are found by clicks with their
// signs; a piece left alone gets its hint after 300 s; a find_task hides the rings, and with three
// left their hint comes after 90 s; the branch takes its first cut and the cave explodes through
// its scene into rubble. Ctrl+S and a quit; a second start's Continue brings every set, the rings,
// the branch and the cave back as saved, and the game plays on: the last coins raise their event
// and the interior shows them, the rings' task is done, the branch falls and the rubble is cleared.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "game/app/KXEngine.h"
#include "game/world/decor/HiddenObjects.h"
#include "game/world/decor/LostObjectsMgr.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/TrafficShow.h"
#include "game/world/shop/InterierHost.h"
#include "game/world/shop/KXInterier.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/trash/CaveAndBranch.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/PlaceRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScriptedClockProbe.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

namespace fs = std::filesystem;
using KXObjects::CHiddenItem;
using KXObjects::CHiddenObjectsMgr;

// A count of 4 leaves 3 rings after one click, which is the number the first run waits for, and
// leaves those 3 for the continued run to finish.
constexpr const char* kFindsContinueScript = "<level><script>"
                                "<find_task layer=\"LostRings\" count=\"4\" item=\"FIND_RING\"/>"
                                "</script></level>";

// Null both when the level has no object with this id and when the object is of another type, so
// callers need one check for either case.
CHiddenObjectsMgr* Set(CKXLevel& level, int32_t id)
{
    return dynamic_cast<CHiddenObjectsMgr*>(level.FindObjectByID(id));
}

// Gives the first picture in list order that is shown and not yet found, or null. The pointer goes
// into the set's own list, so use it within the step; FindOne keeps the item's index instead.
const CHiddenItem* Waiting(const CHiddenObjectsMgr& set)
{
    for (const CHiddenItem& item : set.GetItems()) {
        if (item.shown && !item.found) {
            return &item;
        }
    }
    return nullptr;
}

// The found flag is not looked at: a found picture goes on counting as long as its shown flag
// stands. FindOne compares this number between steps to see how many pictures appeared.
int ShownCount(const CHiddenObjectsMgr& set)
{
    int shown = 0;
    for (const CHiddenItem& item : set.GetItems()) {
        shown += item.shown ? 1 : 0;
    }
    return shown;
}

// Gives -1 when there is no interior host or no such collection, so that a missing collection
// reads differently in the report from one with 0 found.
int32_t CollectionFound(int32_t collection)
{
    KXInterier::IInterierHost* host = KXInterier::IInterierHost::GetCurrent();
    const KXInterier::CBaseCollection* found = host != nullptr ? host->GetCollection(collection) : nullptr;
    return found != nullptr ? found->GetFoundCount() : -1;
}

// The finds' state as text lines, and its timers apart.
struct SFindsState {
    // Compared between the two runs character by character, so only values that must not move
    // between the save and the continued game belong here.
    std::string text;
    // Compared pair by pair with a tolerance. The position in the list is the only link to what a
    // value measures, so both runs have to push them in the same order.
    std::vector<float> timers;
};

// Each set pushes the visible time of its waiting pictures and then its countdown; the rings' hint
// timer and the cave's remains follow. How many timers there are depends on the state, so a
// picture lost in the save shows up as a different count as well as a different letter.
SFindsState FindsState(CKXLevel& level)
{
    SFindsState state;
    std::ostringstream text;
    const std::pair<const char*, int32_t> sets[] = {{"coins", HIDDEN_COINS_MANAGER},
                                                    {"butterflies", HIDDEN_BUTTERFLY_MANAGER},
                                                    {"pieces", HIDDEN_COLLECTION_MANAGER}};
    for (const auto& [name, id] : sets) {
        const CHiddenObjectsMgr* set = Set(level, id);
        if (set == nullptr) {
            text << name << " missing\n";
            continue;
        }
        text << name << " found " << set->GetFoundCount() << ":";
        for (const CHiddenItem& item : set->GetItems()) {
            // Found is tested before shown, as a found picture may still have its shown flag. A
            // set with one picture found, one waiting and one not yet out reads " f s -".
            text << " " << (item.found ? 'f' : item.shown ? 's' : '-');
            if (item.shown && !item.found) {
                state.timers.push_back(item.visibleTime);
            }
        }
        text << "\n";
        state.timers.push_back(set->GetAppearCountdown());
    }
    if (const KXObjects::CLostObjectsMgr* search = ScreenTest::FindLostObjectsSearch(level)) {
        text << "rings left " << search->GetRemaining() << ", hint timer running " << search->GetHintTimer().running
             << "\n";
        state.timers.push_back(search->GetHintTimer().time);
    } else {
        text << "no rings\n";
    }
    // A missing branch adds no line at all, which makes the two texts differ. Its scene time goes
    // into the exact text and not among the timers, so it must come back unchanged.
    if (const auto* branch = dynamic_cast<KXObjects::CKXTreeBranch*>(level.FindObjectByID(TREE_BRANCH))) {
        text << "branch state " << branch->GetState() << ", cuts left " << branch->GetCutsLeft() << ", scene "
             << branch->GetSceneTime() << "\n";
    }
    if (const auto* cave = dynamic_cast<KXObjects::CKXCaveBlock*>(level.FindObjectByID(CAVE_TRASH))) {
        text << "cave state " << cave->GetState() << "\n";
        state.timers.push_back(cave->GetRemains());
    }
    state.text = text.str();
    return state;
}

// Text first, then one timer a line, into the working folder of the running program; the test
// picks the file up from its scratch folder. Timers are written with the stream's default six
// significant digits, which is ample for the tolerance they are compared with.
void WriteFindsState(const SFindsState& state, const char* name)
{
    std::ostringstream out;
    out << state.text;
    for (const float timer : state.timers) {
        out << timer << "\n";
    }
    OstrelTest::WriteBytes(fs::current_path() / name, OstrelTest::Bytes(out.str()));
}

// The reverse of WriteFindsState. A line is taken for a timer by its first character, a digit or a
// minus, so every text line FindsState writes has to begin with a word. "coins found 2: ..." stays
// text, "12.5" becomes a timer.
SFindsState ReadFindsState(const fs::path& file)
{
    SFindsState state;
    std::istringstream in(OstrelTest::ReadText(file));
    for (std::string line; std::getline(in, line);) {
        // The cast is needed because std::isdigit is undefined for a negative char value.
        if (!line.empty() && (std::isdigit(static_cast<unsigned char>(line[0])) != 0 || line[0] == '-')) {
            state.timers.push_back(std::stof(line));
        } else {
            state.text += line + "\n";
        }
    }
    return state;
}

// The player's moves shared by both runs: a set's waiting picture found by a click, a ring
// clicked, a cut of the branch; long waits go by on frames of ten update steps.
class CFindsRun : public ScreenTest::CPlaceRun {
public:
    // Read by CClocked to choose the length of a frame: long while the probe only waits, one
    // update step while it plays.
    bool IsWatching() const noexcept { return m_watching; }

protected:
    double TimeOut() const override { return 1800.0; }

    // The player moves on frames of one update step: once a wait is over, the rest of a long
    // frame's steps go by unplayed, so that the input the next steps push is read in between.
    void Step(CKXLevel& level) override
    {
        // Steps of one long frame read the same clock value, so a changed value marks a new frame,
        // and the difference is that frame's length. The first difference is taken from 0 and can
        // be large; phase 0 is exempt from the check below.
        const uint64_t now = ScreenTest::ScriptedMilliseconds();
        if (now != m_frameAt) {
            m_frameSpan = now - m_frameAt;
            m_frameAt = now;
        }
        // When a wait ends in the third step of a ten-step frame, the other seven return here
        // without reaching Play. The step count m_at stands still meanwhile, apart from a -1 being
        // raised to 0, so the timed moves do not run ahead of the input. While m_watching is set,
        // every step is played, and waits are measured to the step.
        if (!m_watching && m_frameSpan > ScreenTest::kStepMilliseconds && m_phase != 0) {
            m_at = std::max(m_at, 0);
            return;
        }
        CPlaceRun::Step(level);
    }

    // The camera over the map point, then the mouse moved onto it once the view has followed.
    bool PointAt(CKXLevel& level, int32_t x, int32_t y)
    {
        // The move runs on m_at: the camera is set at 0, the mouse is moved at 3, and the result
        // is true from 6. Both actions test for an exact value, so a caller with a new target must
        // start m_at over. A point at 1000, 700 puts the camera at 488, 420.
        if (m_at == 0) {
            level.SetCameraPosition(static_cast<float>(x) - 512.0f, static_cast<float>(y) - 280.0f);
        }
        // The screen position is asked for only now, from the camera as it stands, and is not
        // assumed to be 512, 280. It is kept in m_point for Click.
        if (m_at == 3) {
            m_point = level.MapToScreen(x, y);
            ScreenTest::PushPlayerMouse(SDL_MOUSEMOTION, m_point.x, m_point.y);
        }
        return m_at >= 6;
    }

    // Presses and releases at the point the last PointAt stored, so PointAt must have passed its
    // step 3 for the current target first.
    void Click() const
    {
        ScreenTest::PushPlayerMouse(SDL_MOUSEBUTTONDOWN, m_point.x, m_point.y);
        ScreenTest::PushPlayerMouse(SDL_MOUSEBUTTONUP, m_point.x, m_point.y);
    }

    // One waiting picture of the set found as a player finds it: waits for one to show (never two
    // in one step), hovers it (the hand), clicks it. True once found; the sign's text then is in
    // `m_sign`.
    bool FindOne(CKXLevel& level, CHiddenObjectsMgr& set)
    {
        // Going from 2 shown to 3 is one picture appearing; from 2 to 4 marks two at once. A last
        // count of -1 means there is nothing to compare with yet, so the first look at a set is
        // not judged.
        const int shown = ShownCount(set);
        if (m_lastShown >= 0 && shown > m_lastShown + 1) {
            m_twoAtOnce = true;
        }
        m_lastShown = shown;
        // No picture is chosen yet. The long frames stay on only while none waits, and m_at goes
        // back to -1 so that the count passes 0 again, where PointAt sets the camera.
        if (m_item < 0) {
            const CHiddenItem* item = Waiting(set);
            m_watching = item == nullptr;
            m_at = -1;
            if (item == nullptr) {
                m_sawNone = true;
            } else {
                // The index is kept across steps and later used as the position in the set's list,
                // so the two must agree.
                m_item = item->index;
                // A picture that showed while none waited is seen in its first step.
                if (m_sawNone) {
                    // Judged only if an earlier step saw nothing waiting. A picture that was
                    // already out at the first look, such as one brought back by a save, may have
                    // any visible time and says nothing about the fade.
                    m_fadingIn = m_fadingIn && item->visibleTime < 1.0f;
                }
                m_sawNone = false;
            }
            return false;
        }
        // From here m_at is the timetable for one picture: aim in steps 0 to 7, click at 8, then
        // wait for the found flag until step 60. The mouse moves at 3, which leaves the game five
        // steps to change the cursor before it is read.
        const CHiddenItem& item = set.GetItems()[static_cast<size_t>(m_item)];
        if (m_at < 8) {
            PointAt(level, (item.rect.left + item.rect.right) / 2, (item.rect.top + item.rect.bottom) / 2);
            return false;
        }
        if (m_at == 8) {
            m_handOver = m_handOver && level.GetCursor() == 2;
            Click();
            return false;
        }
        // Past step 60 the run goes to the phase the probe named in m_giveUpPhase, and the line in
        // the report makes the test's comparison fail.
        if (!item.found) {
            if (m_at > 60) {
                report << "a click finds nothing\n";
                Next(m_giveUpPhase);
            }
            return false;
        }
        // Read in the step that first sees the picture found, so the last small sign in the list
        // is taken as the one for this find. An empty or absent list gives "none".
        const CKXShowTrafficBase* signs = level.GetSignList(CKXLevel::SIGNS_SMALL);
        m_sign = signs != nullptr && !signs->GetItems().empty() ? signs->GetItems().back().text.c_str() : "none";
        m_item = -1;
        m_at = -1;
        return true;
    }

    // The pictures' look as they showed and were found: one at a time, fading in, the hand over each.
    void ReportLook(const char* name)
    {
        // The marks gather over all finds of a set and are put back to their starting values here.
        // The last shown count must go back to -1 too, or the next set's first count would be
        // compared with this set's.
        report << name << ": one by one " << !m_twoAtOnce << ", fading in " << m_fadingIn << ", hand "
               << m_handOver << "\n";
        m_twoAtOnce = false;
        m_fadingIn = true;
        m_handOver = true;
        m_lastShown = -1;
    }

    // The first ring's place clicked. True once the click went.
    bool ClickRing(CKXLevel& level, KXObjects::CLostObjectsMgr& search)
    {
        // Aims at the first entry of the list, so the search must still have one. The result is
        // true at every step from 8 on; callers stop calling at 9, which makes it a single click.
        const KXObjects::SObjectRect ring = search.GetEntries()[0].item->GetBounds();
        if (m_at < 8) {
            PointAt(level, (ring.left + ring.right) / 2, (ring.top + ring.bottom) / 2);
            return false;
        }
        Click();
        return true;
    }

    // A cut of the lying branch under the hand. True once the click went.
    bool CutBranch(CKXLevel& level, KXObjects::CKXTreeBranch& branch)
    {
        // While the branch is not lying, or has a curve, m_at is held at -1. The aiming then
        // starts from the camera move once the branch can be cut, and the callers' give-up counts
        // do not run in the meantime.
        if (branch.GetState() != KXObjects::CKXTreeBranch::STATE_LYING || branch.HasCurve()) {
            m_at = -1;
            return false;
        }
        const KXObjects::SObjectRect bounds = branch.GetBounds();
        if (m_at < 8) {
            PointAt(level, (bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
            return false;
        }
        // Overwritten and not combined with earlier values, so the report speaks for the latest
        // cut alone.
        m_handOver = level.GetCursor() == 2;
        Click();
        return true;
    }

    // The appear intervals are set in the running process, so each of the two runs has to call
    // this for itself. The continued run does so only after its state is written out, which keeps
    // these changes out of the comparison.
    void Setup(CKXLevel& level)
    {
        m_villagers = ScreenTest::CollectVillagers(level);
        ScreenTest::HoldDecisionMaker(level);
        level.SendTelegramToId(nullptr, MOLE_MANAGER, 18, nullptr);
        level.SendTelegramToId(nullptr, WORM_MANAGER, 18, nullptr);
        for (const KXDef::EDefine define : {KXDef::HIDDEN_COINS_APPEAR_INTERVAL, KXDef::HIDDEN_BUTTERFLY_APPER_INTERVAL,
                                     KXDef::HIDDEN_COLLECTION_APPEAR_INTERVAL}) {
            CDef::Get(define).vectorX = 1.0f;
            CDef::Get(define).vectorY = 2.0f;
        }
    }

    bool m_watching = false;
    uint64_t m_frameAt = 0;
    uint64_t m_frameSpan = 0;
    // Index of the picture being hovered and clicked, or -1 while FindOne is looking for the next
    // one.
    int32_t m_item = -1;
    int m_lastShown = -1;
    bool m_twoAtOnce = false;
    bool m_sawNone = false;
    bool m_fadingIn = true;
    bool m_handOver = true;
    // Each probe has its own phase numbers, so Play sets this to its own DONE: 10 in the saving
    // run, 5 in the continued one.
    int m_giveUpPhase = 0;
    std::string m_sign;
    Ostrel::Geometry::CPoint m_point{0, 0};
};

// A probe on the scripted clock, its frames ten update steps long while it only watches.
template <typename TProbe>
class CClocked final : public ScreenTest::CFixedStepClock<TProbe> {
protected:
    // A change of IsWatching in the middle of a frame affects only later frames; CFindsRun::Step
    // drops what is left of the current long one. The this-> is needed because the base class
    // depends on the template parameter.
    uint64_t FrameMilliseconds() const override
    {
        return this->IsWatching() ? ScreenTest::kWatchFrameMilliseconds : ScreenTest::kStepMilliseconds;
    }
};

// Two coins, one ring and its hint, a cut, the explosion, the butterflies, five pieces and the
// sixth's hint; then Ctrl+S and the state as saved into "saved.txt".
class CFindsSaveProbe : public CFindsRun {
    // SETUP has to stay first: Step exempts phase 0 from its check for long frames.
    enum EPhase { SETUP, COINS, RING, RING_HINT, BRANCH, CAVE, BUTTERFLIES, PIECES, PIECE_HINT, SAVE, DONE };

    void Play(CKXLevel& level) override
    {
        m_giveUpPhase = DONE;
        // The objects are looked up anew in each step, so no pointer is kept from one step to the
        // next.
        CHiddenObjectsMgr* coins = Set(level, HIDDEN_COINS_MANAGER);
        CHiddenObjectsMgr* butterflies = Set(level, HIDDEN_BUTTERFLY_MANAGER);
        CHiddenObjectsMgr* pieces = Set(level, HIDDEN_COLLECTION_MANAGER);
        auto* branch = dynamic_cast<KXObjects::CKXTreeBranch*>(level.FindObjectByID(TREE_BRANCH));
        auto* cave = dynamic_cast<KXObjects::CKXCaveBlock*>(level.FindObjectByID(CAVE_TRASH));
        if (coins == nullptr || butterflies == nullptr || pieces == nullptr || branch == nullptr || cave == nullptr) {
            report << "a find is missing\n";
            Finish();
            return;
        }
        switch (static_cast<EPhase>(m_phase)) {
        case SETUP:
            if (m_at < 5) {
                return;
            }
            Setup(level);
            level.SetEventFlag(ELevelEvent::ALLOW_HIDDEN_COINS, 1);
            Next(COINS);
            return;
        case COINS:
            if (FindOne(level, *coins)) {
                report << "coin found: sign " << m_sign << "\n";
                // Stops at two of four, so that the save holds a set that is partly found.
                if (coins->GetFoundCount() == 2) {
                    ReportLook("coins");
                    Next(RING);
                }
            }
            return;
        case RING: {
            KXObjects::CLostObjectsMgr* search = ScreenTest::FindLostObjectsSearch(level);
            if (search == nullptr) {
                report << "no rings\n";
                Next(DONE);
            } else if (search->GetRemaining() == 3) {
                // The hint's wait is measured from the step that sees the count at 3, which can be
                // slightly after the ring was found. This is why a range around 90 is accepted.
                report << "a ring clicked: 3 left\n";
                m_hintFrom = level.GetGameTime();
                Next(RING_HINT);
            } else if (m_at < 9) {
                ClickRing(level, *search);
            } else if (m_at > 60) {
                report << "the ring is not found\n";
                Next(DONE);
            }
            return;
        }
        case RING_HINT: {
            const KXObjects::CLostObjectsMgr* search = ScreenTest::FindLostObjectsSearch(level);
            // Long frames while nothing is to be done. The wait is in game time: 90.2 passes, 88
            // or 92 reports 0, and past 200 without a hint the run gives up.
            m_watching = true;
            if (search->GetHintedItem() == nullptr) {
                if (level.GetGameTime() - m_hintFrom > 200.0f) {
                    report << "no ring hint\n";
                    Next(DONE);
                }
                return;
            }
            const float waited = level.GetGameTime() - m_hintFrom;
            report << "the rings' hint after 90 s: " << (waited >= 89.5f && waited < 91.0f) << "\n";
            // Cleared before the next phase, so that the rest of this long frame is skipped and
            // the branch is played on short frames.
            m_watching = false;
            Next(BRANCH);
            return;
        }
        case BRANCH:
            // CutBranch holds m_at back until the branch lies ready, so this step can come round
            // more than once and repeat the call.
            if (m_at == 0) {
                branch->SetActive(true);
            }
            // A count of 0 in m_cutsBefore means that none was noted yet, so the first step cannot
            // pass this test. If 3 was noted, the phase ends when 2 are left.
            if (branch->GetCutsLeft() < m_cutsBefore) {
                report << "a cut: " << branch->GetCutsLeft() << " left, hand " << m_handOver << "\n";
                Next(CAVE);
                return;
            }
            if (m_cutsBefore == 0) {
                m_cutsBefore = branch->GetCutsLeft();
            }
            // The second condition keeps the calls going until a click really went out. After that
            // the cut has until step 200 to show in the count.
            if (m_at < 9 || !m_clicked) {
                m_clicked = CutBranch(level, *branch);
            } else if (m_at > 200) {
                report << "the cut does not take\n";
                Next(DONE);
            }
            return;
        case CAVE:
            if (m_at == 0) {
                level.SetEventFlag(ELevelEvent::DO_CAVE_OPEN, 1);
            }
            // Opening and explosion are two separate events: the explosion is asked for only once
            // the cave reports itself opened.
            if (cave->GetState() == KXObjects::CKXCaveBlock::STATE_OPENED) {
                level.SetEventFlag(ELevelEvent::DO_CAVE_EXPLOSION, 1);
            }
            // Only the first exploding step is noted, and the sound is asked for in that same
            // step. If it is seen at step 40 and the rubble at 52, the scene took 12 steps, more
            // than the 10 required.
            if (cave->GetState() == KXObjects::CKXCaveBlock::STATE_EXPLODING && m_exploding < 0) {
                m_exploding = m_at;
                m_bang = level.GetData()->IsSoundPlaying(KXData::MINE_EXPLOSION);
            }
            if (cave->GetState() == KXObjects::CKXCaveBlock::STATE_RUBBLE) {
                // The scene's length, in update steps, against the one step of a map without it.
                report << "exploded through its scene " << (m_at - m_exploding > 10) << ", with its sound " << m_bang
                       << "\n";
                level.SetEventFlag(ELevelEvent::ALLOW_HIDDEN_BUTTERFLY, 1);
                Next(BUTTERFLIES);
            } else if (m_at > 600) {
                report << "no rubble\n";
                Next(DONE);
            }
            return;
        case BUTTERFLIES:
            if (FindOne(level, *butterflies)) {
                report << "butterfly found: sign " << m_sign << "\n";
                // The full set is found here, so both results of completing it are checked: the
                // level's event flag and the count in the interior.
                if (butterflies->GetFoundCount() == 4) {
                    ReportLook("butterflies");
                    report << "all butterflies: event " << static_cast<int>(level.GetEventFlag(ELevelEvent::ON_BUTTERFLY_COLLECTED))
                           << ", in the interior " << CollectionFound(EInterierItemID::BUTTERFLIES) << "\n";
                    level.SetEventFlag(ELevelEvent::ALLOW_HIDDEN_OBJECTS, 1);
                    Next(PIECES);
                }
            }
            return;
        case PIECES:
            if (FindOne(level, *pieces)) {
                report << "piece found: sign " << m_sign << "\n";
                // Five of six: the last piece is left alone on purpose, to wait for its hint and
                // to be in the save as shown but not found.
                if (pieces->GetFoundCount() == 5) {
                    ReportLook("pieces");
                    Next(PIECE_HINT);
                }
            }
            return;
        case PIECE_HINT: {
            m_watching = true;
            const CHiddenItem* left = Waiting(*pieces);
            // Goes on waiting both while the sixth piece has not come out and while it has no
            // hint. The limit of 1500 is the level's total game time, not time since this phase
            // began.
            if (left == nullptr || pieces->GetHintedItem() < 0) {
                if (level.GetGameTime() > 1500.0f) {
                    report << "no hint on the last piece\n";
                    Next(DONE);
                }
                return;
            }
            report << "the last piece hinted after waiting 300 s: " << (pieces->GetHintedItem() == left->index)
                   << " " << (left->visibleTime > CHiddenObjectsMgr::kHintAfter) << ", effect "
                   << (pieces->GetHintEffect() != 0) << "\n";
            m_watching = false;
            Next(SAVE);
            return;
        }
        case SAVE:
            // Control goes down before S and comes up after it, so that S is read with the
            // modifier held. The state is written at step 8, a few steps after the keys, so its
            // timers may be slightly ahead of those in the save.
            if (m_at == 2) {
                OstrelTest::PushKey(SDL_KEYDOWN, SDL_SCANCODE_LCTRL);
                OstrelTest::PushKey(SDL_KEYDOWN, SDL_SCANCODE_S);
            } else if (m_at == 4) {
                OstrelTest::PushKey(SDL_KEYUP, SDL_SCANCODE_S);
                OstrelTest::PushKey(SDL_KEYUP, SDL_SCANCODE_LCTRL);
            } else if (m_at == 8) {
                WriteFindsState(FindsState(level), "saved.txt");
                Next(DONE);
            }
            return;
        case DONE:
            Finish();
            return;
        }
    }

    float m_hintFrom = 0.0f;
    int32_t m_cutsBefore = 0;
    bool m_clicked = false;
    int m_exploding = -1;
    bool m_bang = false;
};

// The continued game's state at its first frame into "continued.txt"; then the last coins, the
// rings, the branch's last cuts and the rubble.
class CFindsContinueProbe : public CFindsRun {
    // LOOK has to be phase 0, which Step does not hold back on a long frame; the state must be
    // taken at the very first step.
    enum EPhase { LOOK, COINS, RINGS, BRANCH, CAVE, DONE };

    void Play(CKXLevel& level) override
    {
        m_giveUpPhase = DONE;
        CHiddenObjectsMgr* coins = Set(level, HIDDEN_COINS_MANAGER);
        auto* branch = dynamic_cast<KXObjects::CKXTreeBranch*>(level.FindObjectByID(TREE_BRANCH));
        auto* cave = dynamic_cast<KXObjects::CKXCaveBlock*>(level.FindObjectByID(CAVE_TRASH));
        if (coins == nullptr || branch == nullptr || cave == nullptr) {
            report << "a find is missing\n";
            Finish();
            return;
        }
        switch (static_cast<EPhase>(m_phase)) {
        case LOOK:
            // Taken before Setup changes anything. The left piece's visible time is part of the
            // comparison, while its hint is expected to be gone and to start anew.
            if (m_at == 0) {
                WriteFindsState(FindsState(level), "continued.txt");
                report << "the pieces' hint starts again " << (Set(level, HIDDEN_COLLECTION_MANAGER)->GetHintedItem() < 0)
                       << "\n";
            }
            if (m_at >= 5) {
                Setup(level);
                Next(COINS);
            }
            return;
        case COINS:
            if (FindOne(level, *coins)) {
                report << "coin found: sign " << m_sign << "\n";
                // The count includes the two coins found before the save, so only two more are
                // clicked in this run.
                if (coins->GetFoundCount() == 4) {
                    ReportLook("coins");
                    report << "all coins: event " << static_cast<int>(level.GetEventFlag(ELevelEvent::ON_COINS_COLLECTED))
                           << ", in the interior " << CollectionFound(EInterierItemID::COINS) << "\n";
                    Next(RINGS);
                }
            }
            return;
        case RINGS: {
            KXObjects::CLostObjectsMgr* search = ScreenTest::FindLostObjectsSearch(level);
            // No search means that the last ring was found. The task may take a little longer to
            // leave the list, so up to 100 steps are allowed before the result is reported as 0.
            if (search == nullptr) {
                if (level.GetTaskManager()->GetTaskCount() == 0 || ++m_gone > 100) {
                    report << "the rings' task done " << (level.GetTaskManager()->GetTaskCount() == 0) << "\n";
                    Next(BRANCH);
                }
                return;
            }
            // m_rings starts at -1, so the first step always comes in here. After that each ring
            // found restarts the aiming at step 0 for the next one, until the search itself is
            // gone.
            if (search->GetRemaining() != m_rings) {
                m_rings = search->GetRemaining();
                m_at = 0;
            }
            if (m_at < 9) {
                ClickRing(level, *search);
            } else if (m_at > 60) {
                report << "a ring is not found\n";
                Next(DONE);
            }
            return;
        }
        case BRANCH:
            // The end is read from the level's event and not from the cuts left, because the
            // branch still has its fall to go through after the last cut.
            if (level.GetEventFlag(ELevelEvent::WATERFALL_CAVE_OPENED) != 0) {
                report << "the branch fell: waterfall cave " << level.FindObjectByID(WATERFALL_CAVE)->IsVisible()
                       << ", figurine " << level.FindObjectByID(FIGURINE_5)->IsVisible() << "\n";
                Next(CAVE);
                return;
            }
            // Works like the rings' count: each cut that takes starts the aiming over, and a cut
            // that does not take within 400 steps ends the run.
            if (branch->GetCutsLeft() != m_cuts) {
                m_cuts = branch->GetCutsLeft();
                m_at = 0;
            }
            if (m_at < 9) {
                CutBranch(level, *branch);
            } else if (m_at > 400) {
                report << "the branch stays\n";
                Next(DONE);
            }
            return;
        case CAVE:
            if (m_at == 0) {
                // The villagers' visits are the trash run's: the rest at once.
                cave->SetRemains(0.0f);
            }
            if (cave->GetState() == KXObjects::CKXCaveBlock::STATE_CLEARED) {
                report << "the rubble cleared: camera locked " << level.IsCameraLocked() << "\n";
                Next(DONE);
            } else if (m_at > 100) {
                report << "the rubble stays\n";
                Next(DONE);
            }
            return;
        case DONE:
            Finish();
            return;
        }
    }

    int32_t m_rings = -1;
    int32_t m_cuts = -1;
    int m_gone = 0;
};

// Runs one probe in a child process. Its report is passed back through probe.txt, since the probe
// object lives in the child.
template <typename TProbe>
ScreenTest::SProbeRun RunFinds(const OstrelTest::CScratchFolder& folder, int state)
{
    ScreenTest::SProbeRun run;
    // Both runs use the same folder. Without this, a second run that ended before writing its
    // report would be judged by the first run's file instead of giving "none".
    fs::remove(folder / "probe.txt");
    run.code = ScreenTest::RunFromMenuInChild<CClocked<TProbe>>(
        folder, state,
        [&](CClocked<TProbe>& application) {
            OstrelTest::WriteBytes(folder / "probe.txt", OstrelTest::Bytes(application.report.str()));
        },
        ScreenTest::ProgramScreensFromNewGame());
    run.log = ScreenTest::LogOf(folder);
    run.report = fs::exists(folder / "probe.txt") ? OstrelTest::ReadText(folder / "probe.txt") : "none";
    return run;
}

TEST(FindsContinueRunTest, TheSetsTheRingsTheBranchAndTheCaveComeBackAsSavedAndPlayOn)
{
    const OstrelTest::CScratchFolder folder;
    ScreenTest::UseFolderSettingsWithKeys(folder);
    // Everything but the xml folder is linked, then everything in xml but tasks.xml, so that the
    // test's own script is written as a real file in the scratch folder and not through a link
    // into the shared demo data.
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data", folder / "data", {"xml"});
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data" / "xml", folder / "data" / "xml", {"tasks.xml"});
    OstrelTest::WriteBytes(folder / "data" / "xml" / "tasks.xml", OstrelTest::Bytes(kFindsContinueScript));

    const ScreenTest::SProbeRun run = RunFinds<CFindsSaveProbe>(folder, SCREEN_STATE_NEW_GAME);
    EXPECT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.report, "coin found: sign 1/4\n"
                          "coin found: sign 2/4\n"
                          "coins: one by one 1, fading in 1, hand 1\n"
                          "a ring clicked: 3 left\n"
                          "the rings' hint after 90 s: 1\n"
                          "a cut: 2 left, hand 1\n"
                          "exploded through its scene 1, with its sound 1\n"
                          "butterfly found: sign 1/4\n"
                          "butterfly found: sign 2/4\n"
                          "butterfly found: sign 3/4\n"
                          "butterfly found: sign 4/4\n"
                          "butterflies: one by one 1, fading in 1, hand 1\n"
                          "all butterflies: event 1, in the interior 4\n"
                          "piece found: sign 1/6\n"
                          "piece found: sign 2/6\n"
                          "piece found: sign 3/6\n"
                          "piece found: sign 4/6\n"
                          "piece found: sign 5/6\n"
                          "pieces: one by one 1, fading in 1, hand 1\n"
                          "the last piece hinted after waiting 300 s: 1 1, effect 1\n")
        << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
    // An assertion that stops the test, because the state file is read next and the second run
    // would have nothing to be compared with.
    ASSERT_TRUE(fs::exists(folder / "saved.txt")) << run.report << run.log;
    const SFindsState saved = ReadFindsState(folder / "saved.txt");

    // Started in the same folder, where the first run left its save, and from the menu's Continue
    // state.
    const ScreenTest::SProbeRun continued = RunFinds<CFindsContinueProbe>(folder, SCREEN_STATE_CONTINUE);
    EXPECT_EQ(continued.code, 0) << continued.log;
    ASSERT_TRUE(fs::exists(folder / "continued.txt")) << continued.report << continued.log;
    const SFindsState again = ReadFindsState(folder / "continued.txt");
    EXPECT_EQ(again.text, saved.text) << continued.log;
    // Must stop the test when it fails: the loop below indexes both lists by the length of the
    // saved one.
    ASSERT_EQ(again.timers.size(), saved.timers.size()) << again.text;
    // The continued game's first frame has run its timers on by a step or two.
    for (size_t index = 0; index < saved.timers.size(); ++index) {
        EXPECT_NEAR(again.timers[index], saved.timers[index], 0.5f) << index << "\n" << saved.text;
    }
    EXPECT_EQ(continued.report, "the pieces' hint starts again 1\n"
                                "coin found: sign 3/4\n"
                                "coin found: sign 4/4\n"
                                "coins: one by one 1, fading in 1, hand 1\n"
                                "all coins: event 1, in the interior 4\n"
                                "the rings' task done 1\n"
                                "the branch fell: waterfall cave 1, figurine 1\n"
                                "the rubble cleared: camera locked 1\n")
        << continued.log;
    EXPECT_EQ(continued.log.find("EXCEPTION"), std::string::npos) << continued.log;
}

} // namespace
