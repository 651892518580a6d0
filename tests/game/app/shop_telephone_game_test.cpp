// Shop purchases and the telephone in the real program on the demo data: a vase and a chicken bought
// through the level's telegram 48, then the shop's call opening the telephone dialog, whose radio
// campaign is ordered by an injected click on its order button.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "engine/controls/BaseControl.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "engine/sdk/place/PlaceDoc.h"
#include "engine/sdk/place/PlaceFileFactory.h"
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "game/world/farm/KXChick.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/Telegram.h"
#include "game/world/shop/KXShop.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

namespace fs = std::filesystem;

using OstrelTest::PushMouse;

// The index is the item's EShopItems value, and the shop takes over ownership of the new item. It
// is enabled from the start.
void AddItem(CKXShop& shop, int32_t index, int32_t price, bool unlimited)
{
    auto item = std::make_unique<CShopBaseItem>();
    item->price = price;
    item->unlimited = unlimited;
    item->enabled = true;
    shop.SetItem(index, std::move(item));
}

// The shop's table comes with the shop's own data; until then the probe puts in the three items
// the purchases need. The map holds the vases' models.
void PrepareTestData(CKXLevel& level)
{
    CKXShop& shop = *level.GetShop();
    // The prices reappear in the expected notes: chicken 15 and vase 20 make "paid 35", and the
    // free call plus the radio campaign make "paid 50".
    AddItem(shop, EShopItems::SHOP_ADS_CALL, 0, true);
    AddItem(shop, EShopItems::SHOP_ADS_RADIO, 50, false);
    AddItem(shop, EShopItems::SHOP_CHICKEN, 15, true);
    AddItem(shop, EShopItems::SHOP_VAZON_UNLIM, 20, true);
}

// Update drives three phases: 0 fills the shop and posts the two purchases, 1 waits until both
// goods are on the map and then makes the call, 2 clicks the order button in the telephone dialog.
// After Finish the phase is -1 and further updates do nothing but run the program.
class CShopProbe final : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        // The program steps first, so each phase looks at the outcome of what an earlier update
        // posted or pushed.
        CKXGameApplication::Update(time, step);
        if (m_phase < 0) {
            return;
        }
        if (time > 90.0) {
            Finish("timed out in phase " + std::to_string(m_phase));
            return;
        }
        CKXEngine* engine = GetEngine();
        // The cast gives null while the slot holds no game screen, and the probe then simply waits
        // for a later update.
        auto* game = engine != nullptr ? dynamic_cast<CKXGamePart*>(engine->GetPart(PART_SLOT_GAME)) : nullptr;
        const Ostrel::ref_ptr<CKXGameDesktop> desktop = game != nullptr ? game->GetGameDesktop() : nullptr;
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        // Nothing is counted or bought before the game screen is active and game time has begun to
        // run.
        if (desktop == nullptr || level == nullptr || !game->IsActive() || level->GetGameTime() <= 0.0f) {
            return;
        }
        KXData::CKXData* data = level->GetData();
        Ostrel::Controls::CBaseControl* dialog = desktop->FindChildByID(CKXGameDesktop::ID_TELEPHONE);
        // A dialog that is not there yet is waited for, with the 90 seconds above as the limit.
        if (dialog == nullptr) {
            return;
        }
        ++m_frames;
        switch (m_phase) {
        case 0: {
            // The items have to be in the shop before the telegrams ask for them, and the money is
            // read before either one is paid.
            PrepareTestData(*level);
            m_money = level->GetMoney();
            // The chicken first: its purchase scrolls the map to it, the vase then takes the camera.
            for (const int32_t item : {EShopItems::SHOP_CHICKEN, EShopItems::SHOP_VAZON_UNLIM}) {
                // The telegram carries the shop index as its user data, which tells the level what
                // to buy.
                level->PostTelegram(nullptr, level->GetLevelProvider().get(), KXObjects::ETelegramID::BUY_SHOP_ITEM,
                                    new KXObjects::CUserData(item), 0.0f);
            }
            m_phase = 1;
            break;
        }
        case 1: {
            // The bought vase is a copy of the model VAZON_1 under a new id.
            Ostrel::ref_ptr<KXObjects::IGameObject> vase;
            // Without the model no copy can be recognised, and the phase would wait until the time
            // limit.
            const KXObjects::IGameObject* model = level->FindObjectByID(VAZON_1);
            int chickens = 0;
            std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> objects;
            level->CollectObjects(objects);
            for (const auto& object : objects) {
                // Counts the chickens of the whole level with no earlier count subtracted, so the
                // expected "chickens 1" also says that there were none before.
                chickens += dynamic_cast<KXObjects::CKXChick*>(object.get()) != nullptr ? 1 : 0;
                // A copy is told by sharing the model's place object while being a different game
                // object.
                if (model != nullptr && object.get() != model && object->GetPlaceObject() == model->GetPlaceObject()) {
                    vase = object;
                }
            }
            // Both purchases must have arrived before anything is noted; until then the objects
            // are collected afresh each frame.
            if (vase == nullptr || chickens == 0) {
                break;
            }
            m_notes << "vase " << (vase->GetId() > LEVEL_OBJECT_ID_START ? "new id" : "fixed id") << " "
                    << (level->GetCameraTarget().GetObject() == vase.get() ? "followed" : "not followed") << "\n";
            m_notes << "chickens " << chickens << "\n";
            // Covers both purchases at once, since m_money dates from before the telegrams: 15 +
            // 20 = 35.
            m_notes << "paid " << m_money - level->GetMoney() << "\n";
            m_notes << "sound " << (data != nullptr && data->IsSoundPlaying(KXData::SHOP_BUY) ? "shop buy" : "none")
                    << "\n";
            // The shop's call opens the telephone; the camera lets the input go first.
            level->StopCameraFollow();
            // Starts a new count of the money, so the sum noted in phase 2 leaves out the vase and
            // the chicken.
            m_money = level->GetMoney();
            m_notes << "call " << (level->BuyShopItem(EShopItems::SHOP_ADS_CALL) ? "taken" : "refused") << "\n";
            m_notes << "ring " << (data != nullptr && data->IsSoundPlaying(KXData::TELEPHONE_ADS_CALL) ? "yes" : "no")
                    << "\n";
            m_phase = 2;
            // Phase 2 goes by exact frame numbers, so the count has to start again; its first
            // frame is number 1.
            m_frames = 0;
            break;
        }
        // Motion, press and release are sent on frames 3, 6 and 8, leaving updates between them
        // for the dialog to react. The dialog is looked at on frame 3 alone: if it is not open
        // then, no "dialog open" line is written and the comparison fails.
        case 2:
            // The dialog has been drawn once, so its buttons know the prices.
            if (m_frames == 3 && dialog->HasStyle(Ostrel::Controls::StyleVisible) && desktop->HasMenuState(SHOW_TELEPHONE_DLG)) {
                // The centre of the button in screen coordinates, kept in fields because the press
                // and the release come in later updates.
                const Ostrel::Controls::CRect rect = dialog->GetChildByID(1002)->GetScreenRect();
                m_x = (rect.left + rect.right) / 2;
                m_y = (rect.top + rect.bottom) / 2;
                m_notes << "dialog open, radio "
                        << (dialog->GetChildByID(1002)->HasStyle(Ostrel::Controls::StyleDisabled) ? "off" : "on")
                        << ", paused " << (level->IsPaused() ? "yes" : "no") << "\n";
                PushMouse(SDL_MOUSEMOTION, m_x, m_y);
            } else if (m_frames == 6) {
                PushMouse(SDL_MOUSEBUTTONDOWN, m_x, m_y);
            } else if (m_frames == 8) {
                PushMouse(SDL_MOUSEBUTTONUP, m_x, m_y);
            } else if (m_frames > 8 && level->GetEventFlag(ELevelEvent::ON_ADS_RADIO) != 0 &&
                       !desktop->HasMenuState(SHOW_TELEPHONE_DLG)) {
                // Noted only when the radio event is set and the telephone's menu state is gone.
                // The dialog's own visibility is written separately, so a dialog still drawn after
                // its state ended would show up as "open".
                m_notes << "radio ordered, paid " << m_money - level->GetMoney() << ", dialog "
                        << (dialog->HasStyle(Ostrel::Controls::StyleVisible) ? "open" : "closed") << "\n";
                Finish("done");
            } else if (m_frames > 200) {
                // A click that orders nothing ends the run after 200 frames, well before the
                // general time limit would normally be reached.
                Finish("no order");
            }
            break;
        default:
            break;
        }
    }

private:
    // Adds the outcome as the last line and writes the notes before asking the program to quit, so
    // shop.txt is also there after a failure.
    void Finish(const std::string& how)
    {
        m_notes << how << "\n";
        OstrelTest::WriteBytes(fs::current_path() / "shop.txt", OstrelTest::Bytes(m_notes.str()));
        m_phase = -1;
        RequestQuit();
    }

    std::ostringstream m_notes;
    int m_phase = 0;
    int m_frames = 0;
    // Money at the last starting point: first before the two telegrams, later before the call.
    int32_t m_money = 0;
    int m_x = 0;
    int m_y = 0;
};

TEST(ShopTelephoneGameTest, TelegramsBuyAVaseAndAChickenAndAClickOrdersARadioCampaign)
{
    const OstrelTest::CScratchFolder folder;
    ScreenTest::UseDemoData(folder);
    // The callback is empty because the probe writes its own notes inside the child; the parent
    // gets just the exit code, the log and the file.
    const int code = ScreenTest::RunNewGameInChild<CShopProbe>(folder, [](CShopProbe&) {});
    const std::string log = ScreenTest::LogOf(folder);
    EXPECT_EQ(code, 0) << log;
    const fs::path notes = folder / "shop.txt";
    // Ends the test with the child's log as the message if the probe never reached Finish.
    ASSERT_TRUE(fs::exists(notes)) << log;
    EXPECT_EQ(OstrelTest::ReadText(notes), "vase new id followed\n"
                                           "chickens 1\n"
                                           "paid 35\n"
                                           "sound shop buy\n"
                                           "call taken\n"
                                           "ring yes\n"
                                           "dialog open, radio on, paused yes\n"
                                           "radio ordered, paid 50, dialog closed\n"
                                           "done\n")
        << log;
    // Checked apart from the notes, as an exception could be logged in a run that still finishes
    // with the right text.
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
}

} // namespace
