// The level provider hands the level its own telegrams; the script provider offers them to the
// level script's command tree.
#include <gtest/gtest.h>

#include "game/world/level/KXLevel.h"
#include "game/world/objects/Telegram.h"
#include "game/world/script/KXLevelProvider.h"
#include "game/world/script/ScriptCommand.h"
#include "game/world/script/XMLScript.h"

namespace {

using Ostrel::ref_ptr;

TEST(LevelProviderTest, EveryTelegramGoesToTheLevelWhichTakesIt)
{
    CKXLevel level(nullptr, nullptr);
    const ref_ptr<KXObjects::CKXLevelProvider> provider(new KXObjects::CKXLevelProvider);
    const ref_ptr<KXObjects::CTelegram> telegram(new KXObjects::CTelegram(nullptr, provider.get(), 50, nullptr, -1.0f));
    // Without a level nothing takes it.
    EXPECT_FALSE(provider->HandleTelegram(telegram.get()));
    provider->Init(&level, nullptr, 149);
    for (const int32_t id : {21, 50, 66, 1000}) {
        const ref_ptr<KXObjects::CTelegram> sent(new KXObjects::CTelegram(nullptr, provider.get(), id, nullptr, -1.0f));
        EXPECT_TRUE(provider->HandleTelegram(sent.get())) << id;
    }
    // Unlike the object base, the provider is not removed by telegram 21.
    EXPECT_FALSE(provider->IsPendingRemoval());

}

// A command that takes the telegrams of one id.
class CTelegramTaker : public KXXMLScript::CBaseCmd {
public:
    CTelegramTaker(KXXMLScript::CCommandBlock* parent, int32_t id) : CBaseCmd(nullptr, parent), m_id(id) {}
    bool HandleTelegram(KXObjects::CTelegram* telegram) override
    {
        ++offered;
        return telegram->GetId() == m_id;
    }
    int offered = 0;

private:
    int32_t m_id;
};

TEST(LevelProviderTest, TheScriptProviderOffersTelegramsToTheScriptTree)
{
    const ref_ptr<KXObjects::CXMLScriptProvider> provider(new KXObjects::CXMLScriptProvider);
    const ref_ptr<KXObjects::CTelegram> telegram(new KXObjects::CTelegram(nullptr, provider.get(), 50, nullptr, -1.0f));
    EXPECT_FALSE(provider->HandleTelegram(telegram.get()));
    CKXLevel level(nullptr, nullptr);
    provider->Init(&level, nullptr, 200);
    EXPECT_FALSE(provider->HandleTelegram(telegram.get()));
    CXMLScript& script = *level.GetScript();
    auto first = std::make_unique<CTelegramTaker>(&script, 50);
    auto second = std::make_unique<CTelegramTaker>(&script, 51);
    CTelegramTaker& other = *second;
    script.AddChild(std::move(first));
    script.AddChild(std::move(second));
    EXPECT_TRUE(provider->HandleTelegram(telegram.get()));
    // Every child of the parallel root is asked, also after one took it.
    EXPECT_EQ(other.offered, 1);
    const ref_ptr<KXObjects::CTelegram> unknown(new KXObjects::CTelegram(nullptr, provider.get(), 52, nullptr, -1.0f));
    EXPECT_FALSE(provider->HandleTelegram(unknown.get()));
}

} // namespace
