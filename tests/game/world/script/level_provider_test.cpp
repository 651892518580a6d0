// The level provider hands the level its own telegrams; the script provider is a plain object.
#include <gtest/gtest.h>

#include "game/world/level/KXLevel.h"
#include "game/world/objects/Telegram.h"
#include "game/world/script/KXLevelProvider.h"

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

    const ref_ptr<KXObjects::CXMLScriptProvider> script(new KXObjects::CXMLScriptProvider);
    EXPECT_FALSE(script->HandleTelegram(telegram.get()));
}

} // namespace
