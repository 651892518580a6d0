// A unit's wishes: the kinds that make a wish and the frame each gets, the newest shown and an
// older one coming back, need wishes ending on the need, removal by serial id, and the food wish
// answering the eating telegram.
#include <gtest/gtest.h>

#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TelegramDispatcher.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "game/world/units/UnitWishes.h"

namespace {

using KXBaloon::CBaseBaloon;
using Ostrel::ref_ptr;

class WishesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CPatternRegistry::Instance().Clear();
        m_unit = new CKXUnit(&m_level);
        m_unit->Init(&m_level, nullptr, 5001);
        for (int32_t need = 0; need < EUnitNeed::COUNT; ++need) {
            m_unit->SetShownNeed(need, 1.0f);
            m_unit->SetNeed(need, 1.0f);
        }
    }
    void TearDown() override
    {
        m_unit->Shutdown();
        CPatternRegistry::Instance().Clear();
    }

    CKXUnitWishes& Wishes() { return *m_unit->GetWishes(); }
    // The wish whose balloon the unit's display shows.
    CBaseWish* Shown()
    {
        for (const ref_ptr<CBaseWish>& wish : Wishes().GetWishes()) {
            if (wish->GetBalloon() != nullptr && Wishes().GetDisplay().IsCurrent(wish->GetBalloon())) {
                return wish.get();
            }
        }
        return nullptr;
    }

    CKXLevel m_level{nullptr, nullptr};
    ref_ptr<CKXUnit> m_unit;
};

TEST_F(WishesTest, EachKindMakesItsClassOfWishInItsFrame)
{
    enum EClass { NO_WISH, SAY, EAT_SOMETHING, NEED, SPRITE };
    const struct {
        int32_t kind;
        EClass made;
        int32_t frame;
    } cases[] = {
        {EWish::NONE, NO_WISH, -1},
        {EWish::WISH_TO_SAY, SAY, CBaseBaloon::kWishFrame},
        {EWish::WISH_TO_BUY_SOMETHING, NO_WISH, -1},
        {EWish::WISH_TO_EAT_SOMETHING, EAT_SOMETHING, CBaseBaloon::kWishFrame},
        {EWish::WISH_TO_DRINK, NEED, CBaseBaloon::kWishFrame},
        {EWish::WISH_TO_SING, NO_WISH, -1},
        {EWish::WISH_TO_SIT_ON_BENCH, SPRITE, CBaseBaloon::kCustomerFrame},
        {EWish::WISH_TO_LAY_ON_DAYBED, NEED, CBaseBaloon::kWishFrame},
        {EWish::WISH_TO_COMMUNICATE, NO_WISH, -1},
        {EWish::WISH_TO_BUILD, NO_WISH, -1},
        {EWish::WISH_TO_EAT, NEED, CBaseBaloon::kWishFrame},
        {EWish::WISH_MEDIKIT, NEED, CBaseBaloon::kWishFrame},
        {EWish::WISH_SAD, NEED, CBaseBaloon::kWishFrame},
        {EWish::WISH_TRASH_CLEAN, SPRITE, CBaseBaloon::kCustomerFrame},
        {EWish::WISH_SCIENTING, NO_WISH, -1},
        {EWish::WISH_FLOWER, NO_WISH, -1},
        {EWish::WISH_CUST_EMPTY_MARKET, SPRITE, CBaseBaloon::kCustomerFrame},
        {EWish::WISH_CUST_PRICE_HIGH, SPRITE, CBaseBaloon::kCustomerFrame},
        {EWish::WISH_QUESTION, NO_WISH, -1},
        {EWish::WISH_NOTE, SPRITE, CBaseBaloon::kWishFrame},
        {EWish::WISH_COFFE, SPRITE, CBaseBaloon::kCustomerFrame},
        {99, NO_WISH, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const size_t before = Wishes().GetWishes().size();
        const ref_ptr<CBaseWish> wish = Wishes().AddWish(7.0f, c.kind);
        if (c.made == NO_WISH) {
            EXPECT_EQ(wish, nullptr);
            EXPECT_EQ(Wishes().GetWishes().size(), before);
            continue;
        }
        ASSERT_NE(wish, nullptr);
        EXPECT_EQ(Wishes().GetWishes().size(), before + 1);
        EXPECT_EQ(Wishes().GetCurrentWish(), wish.get());
        EXPECT_FLOAT_EQ(wish->duration, 7.0f);
        ASSERT_NE(wish->GetBalloon(), nullptr);
        EXPECT_EQ(wish->GetBalloon()->GetFrame(), c.frame);
        const bool spriteBalloon = dynamic_cast<KXBaloon::CSpriteBaloon*>(wish->GetBalloon()) != nullptr;
        EXPECT_EQ(spriteBalloon, c.made != SAY);
        EXPECT_EQ(dynamic_cast<CWishToSay*>(wish.get()) != nullptr, c.made == SAY);
        EXPECT_EQ(dynamic_cast<CWishToEatSomething*>(wish.get()) != nullptr, c.made == EAT_SOMETHING);
        EXPECT_EQ(dynamic_cast<CWishToUnitNeed*>(wish.get()) != nullptr, c.made == NEED);
    }
    // Serial ids count up per unit.
    const std::vector<ref_ptr<CBaseWish>>& all = Wishes().GetWishes();
    for (size_t index = 1; index < all.size(); ++index) {
        EXPECT_EQ(all[index]->GetSerial(), all[index - 1]->GetSerial() + 1);
    }
}

TEST_F(WishesTest, TheNewestIsShownAndAnOlderOneComesBackWhenTheNewerEndsFirst)
{
    const ref_ptr<CBaseWish> line = Wishes().SayWish(10.0f, "Hello");
    EXPECT_EQ(line->text, "Hello");
    EXPECT_EQ(line->GetBalloon()->GetText(), "Hello");
    EXPECT_EQ(Wishes().GetDisplay().GetFadeTime(), 4.0f / 9.0f);
    Wishes().Update(0.0f);
    EXPECT_EQ(Shown(), line.get());

    const int32_t note = Wishes().AddSpriteWish(nullptr);
    CBaseWish* sprite = Wishes().FindWish(note);
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->duration, CKXUnitWishes::kSpriteWishSeconds);
    EXPECT_EQ(Wishes().GetCurrentWish(), sprite);
    // The line's balloon fades out; then the newer one pops in.
    Wishes().Update(0.1f);
    EXPECT_EQ(Wishes().GetDisplay().GetPending(), sprite->GetBalloon());
    Wishes().Update(0.5f);
    Wishes().Update(0.0f);
    EXPECT_EQ(Shown(), sprite);
    // The line keeps counting while it is not shown; removing the newer one brings it back.
    EXPECT_NEAR(line->elapsed, 0.6f, 1e-5f);
    EXPECT_TRUE(Wishes().RemoveWishById(note));
    EXPECT_FALSE(Wishes().RemoveWishById(note));
    EXPECT_EQ(Wishes().GetWishes().size(), 1u);
    for (int frame = 0; frame < 3; ++frame) {
        Wishes().Update(0.3f);
    }
    EXPECT_EQ(Shown(), line.get());
    EXPECT_EQ(Wishes().GetDisplay().GetCurrent()->GetText(), "Hello");
    // The line ends after its ten seconds.
    Wishes().Update(8.0f);
    EXPECT_EQ(Wishes().GetWishes().size(), 1u);
    Wishes().Update(1.0f);
    EXPECT_TRUE(Wishes().IsEmpty());
    EXPECT_EQ(Wishes().GetCurrentWish(), nullptr);
    EXPECT_EQ(Wishes().GetDisplay().GetCurrent(), nullptr);
}

TEST_F(WishesTest, ANeedWishEndsWhenItsNeedIsMet)
{
    const struct {
        int32_t kind;
        int32_t need;
        float unmet;
        float met;
    } cases[] = {{EWish::WISH_TO_DRINK, EUnitNeed::THIRST, 0.49f, 0.5f},
                 {EWish::WISH_TO_LAY_ON_DAYBED, EUnitNeed::TIRED, 0.49f, 0.5f},
                 {EWish::WISH_TO_EAT, EUnitNeed::HUNGRY, 0.49f, 0.5f},
                 {EWish::WISH_SAD, EUnitNeed::FUN, 0.2f, 0.5f},
                 {EWish::WISH_MEDIKIT, EUnitNeed::HEALTH, 0.79f, 0.8f}};
    m_unit->SetSick(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        m_unit->SetShownNeed(c.need, c.unmet);
        const ref_ptr<CBaseWish> wish = Wishes().AddWishById(c.kind);
        EXPECT_FLOAT_EQ(wish->duration, 30.0f);
        Wishes().Update(0.1f);
        EXPECT_EQ(Wishes().GetWishes().size(), 1u);
        m_unit->SetShownNeed(c.need, c.met);
        Wishes().Update(0.1f);
        EXPECT_TRUE(Wishes().IsEmpty());
        m_unit->SetShownNeed(c.need, 1.0f);
    }
    // A villager that is not sick has no use for medicine, however low its health.
    m_unit->SetSick(false);
    m_unit->SetShownNeed(EUnitNeed::HEALTH, 0.1f);
    Wishes().AddWishById(EWish::WISH_MEDIKIT);
    Wishes().Update(0.1f);
    EXPECT_TRUE(Wishes().IsEmpty());
}

TEST_F(WishesTest, TheFoodWishTakesTheEatingTelegramOfItsFoodOnly)
{
    const ref_ptr<CBaseWish> wish = Wishes().AddWish(30.0f, EWish::WISH_TO_EAT_SOMETHING);
    auto* food = dynamic_cast<CWishToEatSomething*>(wish.get());
    ASSERT_NE(food, nullptr);
    EXPECT_EQ(food->GetSprite(), nullptr);
    food->SetFoodItem(5);
    KXObjects::CTelegramDispatcher& dispatcher = m_level.GetTelegramDispatcher();
    const auto offer = [this](ref_ptr<KXObjects::CUserData> payload) {
        KXObjects::CTelegram telegram(m_unit.get(), m_unit.get(), KXObjects::ETelegramID::EAT_FROM_STORAGE,
                                      std::move(payload), 0.0f);
        return Wishes().OnTelegram(&telegram);
    };
    // Another food, a payload of another kind, or none: not taken.
    EXPECT_FALSE(offer(new KXObjects::CUserDataEx<int32_t>(4)));
    EXPECT_FALSE(offer(new KXObjects::CUserDataEx<float>(5.0f)));
    EXPECT_FALSE(offer(nullptr));
    EXPECT_EQ(dispatcher.GetQueuedCount(), 0u);
    EXPECT_TRUE(offer(new KXObjects::CUserDataEx<EFoodItem::EFoodItem>(static_cast<EFoodItem::EFoodItem>(5))));
    EXPECT_TRUE(wish->IsDone());
    EXPECT_EQ(dispatcher.GetQueuedCount(), 1u);
    Wishes().Update(0.1f);
    EXPECT_TRUE(Wishes().IsEmpty());
    // Only the food wish of the same food is the same wish.
    const ref_ptr<CWishToEatSomething> other(new CWishToEatSomething(&Wishes(), 99, 5));
    other->duration = 30.0f;
    other->done = true;
    EXPECT_TRUE(food->IsSameAs(*other));
    other->SetFoodItem(6);
    EXPECT_FALSE(food->IsSameAs(*other));
}

TEST_F(WishesTest, ErasingOutsideTheListAndRemovingAnUnknownIdChangeNothing)
{
    Wishes().AddWishById(EWish::WISH_SAD);
    Wishes().EraseWish(5);
    EXPECT_FALSE(Wishes().RemoveWishById(12345));
    EXPECT_EQ(Wishes().GetWishes().size(), 1u);
}

} // namespace
