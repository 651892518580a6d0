/*
 * Checks the values a new key starts with and what one key takes over from another. CopyFrom takes
 * the time and flags from any key it is given, but the value only from kinds the target accepts,
 * and its answer tells whether that happened. A false answer can therefore still leave a changed
 * target.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/Keys.h"

namespace Ostrel::Scene {
namespace {

TEST(KeysTest, NewKeysHoldTheirDefaults)
{
    const IBezFloatKey bezier;
    // The expected number is the float nearest to 0.3333, widened to double, so the comparison is
    // exact.
    EXPECT_EQ(static_cast<double>(bezier.inLength), 0.33329999446868896);
    EXPECT_EQ(static_cast<double>(bezier.outLength), 0.33329999446868896);
    EXPECT_EQ(bezier.inType, 0);
    EXPECT_EQ(bezier.outType, 0);
    EXPECT_EQ(bezier.value, 0.0f);
    EXPECT_EQ(bezier.inTangent, 0.0f);
    EXPECT_EQ(bezier.time, 0.0);
    EXPECT_EQ(bezier.flags, 0);
    EXPECT_TRUE(IStringKey{}.value.IsEmpty());
}

TEST(KeysTest, CopyFromAcrossKinds)
{
    auto linear = std::make_unique<ILinFloatKey>();
    linear->value = 4.0f;
    auto boolean = std::make_unique<IBoolFloatKey>();
    boolean->value = 2.5f;
    auto bezier = std::make_unique<IBezFloatKey>();
    bezier->value = 2.5f;
    bezier->inTangent = 1.0f;
    bezier->outType = 2;
    auto text = std::make_unique<IStringKey>();
    text->value = "on";
    auto plain = std::make_unique<IKey>();
    std::vector<IKey*> sources = {linear.get(), boolean.get(), bezier.get(), text.get(), plain.get()};
    // Each source gets its own time and flags, 1 and 32 for the first up to 5 and 36 for the last,
    // so a target shows which source it copied.
    for (size_t i = 0; i < sources.size(); ++i) {
        sources[i]->time = 1.0 + static_cast<double>(i);
        sources[i]->flags = 32 + static_cast<int32_t>(i);
    }

    struct SCase {
        const char* name;
        IKey* source;
        bool answer;
        float value; // the target's value afterwards (starting from 9)
    };
    // Linear and Bezier keys accept each other's values, but neither takes a boolean key's,
    // although that is a float too.
    const std::vector<SCase> toLinear = {{"linear", linear.get(), true, 4.0f},
                                         {"boolean", boolean.get(), false, 9.0f},
                                         {"bezier", bezier.get(), true, 2.5f},
                                         {"string", text.get(), false, 9.0f},
                                         {"plain", plain.get(), false, 9.0f}};
    // Clamping depends on the source: the same 2.5 becomes 1 from a boolean key and stays 2.5 from
    // a Bezier key. Linear keys are refused.
    const std::vector<SCase> toBoolean = {{"linear", linear.get(), false, 9.0f},
                                          {"boolean, clamped", boolean.get(), true, 1.0f},
                                          {"bezier, unclamped", bezier.get(), true, 2.5f},
                                          {"string", text.get(), false, 9.0f}};
    const std::vector<SCase> toBezier = {{"linear", linear.get(), true, 4.0f},
                                         {"boolean", boolean.get(), false, 9.0f},
                                         {"bezier", bezier.get(), true, 2.5f},
                                         {"string", text.get(), false, 9.0f}};
    // Takes a function that makes the target, so one check serves several key types and each case
    // starts from a fresh key.
    const auto check = [](auto makeTarget, const std::vector<SCase>& cases) {
        for (const SCase& c : cases) {
            auto target = makeTarget();
            target.value = 9.0f;
            EXPECT_EQ(target.CopyFrom(c.source), c.answer) << c.name;
            EXPECT_EQ(target.value, c.value) << c.name;
            // Time and flags are taken whatever the answer.
            EXPECT_EQ(target.time, c.source->time) << c.name;
            EXPECT_EQ(target.flags, c.source->flags) << c.name;
        }
    };
    check([] { return ILinFloatKey{}; }, toLinear);
    check([] { return IBoolFloatKey{}; }, toBoolean);
    check([] { return IBezFloatKey{}; }, toBezier);

    IBezFloatKey fromBezier;
    ASSERT_TRUE(fromBezier.CopyFrom(bezier.get()));
    EXPECT_EQ(fromBezier.inTangent, 1.0f);
    EXPECT_EQ(fromBezier.outType, 2);
    // A linear key has no tangents to give, so a tangent set beforehand must survive the copy.
    IBezFloatKey fromLinear;
    fromLinear.inTangent = 7.0f;
    ASSERT_TRUE(fromLinear.CopyFrom(linear.get()));
    EXPECT_EQ(fromLinear.inTangent, 7.0f); // the shape is kept

    IStringKey textTarget;
    EXPECT_TRUE(textTarget.CopyFrom(text.get()));
    EXPECT_STREQ(textTarget.value.c_str(), "on");
    EXPECT_FALSE(textTarget.CopyFrom(linear.get()));

    // The base key has no value of its own to match, so it answers true even for a string key.
    IKey base;
    EXPECT_TRUE(base.CopyFrom(text.get()));
    EXPECT_EQ(base.time, text->time);
    // A null source is the one case here where the time is not taken either.
    ILinFloatKey untouched;
    untouched.time = 5.0;
    EXPECT_FALSE(untouched.CopyFrom(nullptr));
    EXPECT_EQ(untouched.time, 5.0);
}

} // namespace
} // namespace Ostrel::Scene
