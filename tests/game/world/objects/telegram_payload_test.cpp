// Counted values and telegram payloads: the kinds, pointers at full width, typed payloads.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"

namespace {

using KXObjects::CTelegram;
using KXObjects::CUserData;
using KXObjects::CUserDataEx;
using Ostrel::ref_ptr;

struct SFoodPair {
    int32_t food = 0;
    int32_t count = 0;
};

TEST(UserDataTest, EachKindKeepsItsValueAndAPointerKeepsAllItsBits)
{
    EXPECT_EQ(CUserData().GetKind(), CUserData::kNone);
    EXPECT_EQ(CUserData(true).GetKind(), CUserData::kBool);
    EXPECT_TRUE(CUserData(true).GetBool());
    EXPECT_EQ(CUserData(int32_t{-1}).GetKind(), CUserData::kInt);
    EXPECT_EQ(CUserData(int32_t{-1}).GetInt(), -1);
    EXPECT_EQ(CUserData(2.75f).GetKind(), CUserData::kFloat);
    EXPECT_EQ(CUserData(2.75f).GetFloat(), 2.75f);
    EXPECT_EQ(CUserData(int32_t{224}, CUserData::kObject).GetKind(), CUserData::kObject);

    // An address above 4 GiB comes back whole.
    void* const high = reinterpret_cast<void*>(static_cast<uintptr_t>(0x00007F12345678F0ull));
    CUserData pointer(high);
    EXPECT_EQ(pointer.GetKind(), CUserData::kObject);
    EXPECT_EQ(pointer.GetPointer(), high);

    // A writer may reuse a value with another kind; writing the smaller value clears the rest.
    pointer.SetInt(5);
    EXPECT_EQ(pointer.GetInt(), 5);
    EXPECT_EQ(pointer.GetPointer(), reinterpret_cast<void*>(uintptr_t{5}));
    pointer.Clear();
    EXPECT_EQ(pointer.GetKind(), CUserData::kNone);

    // Live: held and carrying a value.
    const ref_ptr<CUserData> held(new CUserData(int32_t{1}));
    EXPECT_TRUE(held->IsLive());
    const ref_ptr<CUserData> empty(new CUserData);
    EXPECT_FALSE(empty->IsLive());
    EXPECT_FALSE(CUserData(int32_t{1}).IsLive());
}

TEST(UserDataTest, ATelegramHandsOutItsPayloadCountedAndTypedValuesByCopy)
{
    const ref_ptr<CUserData> pair(new CUserDataEx<SFoodPair>(SFoodPair{3, -1}));
    CTelegram telegram(nullptr, nullptr, 82, pair, 0.0f);
    {
        const ref_ptr<CUserData> payload = telegram.GetUserData();
        EXPECT_EQ(payload.get(), pair.get());
        EXPECT_EQ(pair->GetRefCount(), 3);
    }
    EXPECT_EQ(pair->GetRefCount(), 2);
    const SFoodPair value = telegram.GetUserDataValue<SFoodPair>();
    EXPECT_EQ(value.food, 3);
    EXPECT_EQ(value.count, -1);
    // Another type, or no payload at all, gives the type's default.
    EXPECT_EQ(telegram.GetUserDataValue<std::string>(), "");
    CTelegram bare(nullptr, nullptr, 1, nullptr, 0.0f);
    EXPECT_EQ(bare.GetUserData(), nullptr);
    EXPECT_EQ(bare.GetUserDataValue<SFoodPair>().food, 0);

    // A copy takes delay, parties, id and payload, but not the step.
    bare.SetStep(0.25f);
    bare.CopyFrom(telegram);
    EXPECT_EQ(bare.GetId(), 82);
    EXPECT_EQ(bare.GetUserData().get(), pair.get());
    EXPECT_EQ(bare.GetStep(), 0.25f);
    EXPECT_EQ(pair->GetRefCount(), 3);
}

} // namespace
