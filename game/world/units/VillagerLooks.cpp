/*
 * Picks a unit's styles and colours at random when its render is made, then composes it on screen
 * each frame from tinted sprite layers. The owner writes the pose before Draw, which turns
 * activity, sector and progress into frame numbers and anchor points. Sprites turns the current
 * styles and pose into names and sprite pointers and keeps them until one of its keys changes. The
 * drawing helpers share that cache, the pose and the body scale, and most layers pass through
 * PushLayer, which can also note them in a trace. Serialize stores the styles and colours, not the
 * pose.
 */
#include "game/world/units/VillagerLooks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <set>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/PrimitiveBatch.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/image/ColorHSL.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/Sprite.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/units/KXUnit.h"

namespace KXObjects {

namespace {

using Ostrel::Graphics::SpriteMirrorX;
using Ostrel::Graphics::SpriteSnap;
using Ostrel::Graphics::SpriteLinearFilter;

// A draw of the program-wide generator as a fraction in [0, 1).
float Fraction(Ostrel::CRandomGenerator& random)
{
    return static_cast<float>(static_cast<double>(random.Next()) * (1.0 / 4294967296.0));
}

// trunc as the drawing rules use it, saturated to the int range.
int32_t Trunc(float value)
{
    // The test is negated so that NaN fails it too and ends up as 0. The limit of 2.0e9 lies below
    // 2^31, so the cast further down stays in range; 2.1e9 already gives INT32_MAX.
    if (!(std::fabs(value) < 2.0e9f)) {
        return value > 0.0f ? INT32_MAX : (value < 0.0f ? INT32_MIN : 0);
    }
    return static_cast<int32_t>(value);
}

// Sprites compares the returned pointer, not the text, so each word must stay a literal with a
// single return statement. Activities that share a word, 0 with 11 and 2 with 3, share their
// sprites as well.
const char* AnimationWord(int32_t activity, int32_t carryItem)
{
    switch (activity) {
    case 0:
    case 11:
        return "stay";
    case 1:
        return carryItem != ECarryItem::CARRY_NOTHING ? "carry" : "walk";
    case 2:
    case 3:
        return "work";
    case 4:
        return "rest";
    case 5:
        return "sandrest";
    case 6:
        return "restdoc";
    default:
        return "";
    }
}

// "<sex>_<layer>_<word>_<style as two digits>".
std::string LayerName(const char* sex, const char* layer, const char* word, int32_t style)
{
    // For example male, shirt, walk and style 3 give "male_shirt_walk_03".
    char name[96];
    std::snprintf(name, sizeof(name), "%s_%s_%s_%02i", sex, layer, word, style);
    return name;
}

std::string HeadName(bool male)
{
    return std::string(male ? "male" : "female") + "_head";
}

// "<sex>_hair_<style>", a hat for a customer.
std::string HairName(bool male, bool customer, int32_t style)
{
    char name[48];
    std::snprintf(name, sizeof(name), "%s_%s_%02i", male ? "male" : "female", customer ? "hat" : "hair", style);
    return name;
}

} // namespace

uint32_t PackColorFloats(float red, float green, float blue, float alpha) noexcept
{
    const auto channel = [](float value) -> uint32_t {
        // NaN fails the comparison and takes the 0 branch. A channel of 0.5 gives 127.5 and is cut
        // to 127, so (1, 0.5, 0, 1) packs to 0xFF007FFF.
        const float clamped = value >= 0.0f ? std::min(value, 1.0f) : 0.0f;
        return static_cast<uint32_t>(std::clamp(static_cast<int32_t>(255.0f * clamped), 0, 255));
    };
    return channel(red) | (channel(green) << 8) | (channel(blue) << 16) | (channel(alpha) << 24);
}

uint32_t PackHSL(float hue, float saturation, float lightness) noexcept
{
    float rgb[3] = {0.0f, 0.0f, 0.0f};
    // The call passes lightness ahead of saturation, the reverse of this function's own parameter
    // order. Only lightness is clamped here; callers keep hue and saturation in range.
    Ostrel::HSLToRGB(rgb, hue, std::clamp(lightness, 0.0f, 1.0f), saturation);
    return PackColorFloats(rgb[0], rgb[1], rgb[2], 1.0f);
}

// Under 3 gives 0.8, from 3 to 14 gives 0.65, and from 15 on 1.0. HeadScaleForAge uses the same
// age limits, so body and head change size at the same birthdays.
float BodyScaleForAge(int32_t age) noexcept
{
    if (age >= 15) {
        return 1.0f;
    }
    return age < 3 ? 0.8f : 0.65f;
}

// At age 10 the head is drawn at 0.8 on a body of 0.65. A result below 1 also makes DrawHead
// choose another sprite flag for the head.
float HeadScaleForAge(int32_t age) noexcept
{
    if (age >= 15) {
        return 1.0f;
    }
    return age < 3 ? 0.85f : 0.8f;
}

const char* CarriedItemSpriteName(int32_t carryItem) noexcept
{
    if (carryItem <= ECarryItem::CARRY_DUMMY) {
        return "";
    }
    const std::span<const char* const> names = GetCarrySpriteNames();
    // The range is tested before the entry is read, and a null entry in the table counts as no
    // sprite, so callers get an empty string and not a null pointer.
    if (static_cast<size_t>(carryItem) >= names.size() || names[static_cast<size_t>(carryItem)] == nullptr) {
        return "";
    }
    return names[static_cast<size_t>(carryItem)];
}

// Each look takes ten numbers from the shared generator, and a customer ten more. Adding, dropping
// or reordering a draw changes this look and whatever the program draws from the generator
// afterwards. A null unit is accepted and treated as a female adult who is no customer.
CKXUnitRender::CKXUnitRender(CKXUnit* unit) : m_unit(unit)
{
    Ostrel::CRandomGenerator& random = Ostrel::GetRandomGenerator();
    m_male = unit != nullptr && unit->IsMale();
    m_shirtStyle = static_cast<int32_t>(random.Next() % 5u);
    m_trousersStyle = static_cast<int32_t>(random.Next() % 5u);
    m_hairStyle = static_cast<int32_t>(random.Next() % 3u);
    m_lookSeed = static_cast<int32_t>(random.Next() % 1000u);

    CKXLevel* level = unit != nullptr ? unit->GetLevel() : nullptr;
    if (level != nullptr && !level->GetHairColors().empty()) {
        const std::vector<uint32_t>& colours = level->GetHairColors();
        // The colour follows from the look seed and costs no extra draw: seed 437 with 8 colours
        // takes entry 437 % 8 = 5.
        m_hairColor = colours[static_cast<size_t>(m_lookSeed) % colours.size()];
    } else {
        // A level file without hair colours would otherwise take a remainder by 0.
        Ostrel::LogMessage("WARNING: the level has no hair colours, a villager gets the default one");
        m_hairColor = kDefaultHairColor;
    }
    UpdateScale();

    const float shirtHue = Fraction(random);
    const float shirtSaturation = 0.9f + 0.1f * Fraction(random);
    // The shirt's lightness, 0.6 to 0.8, is also the base for the trousers, which stay within 0.1
    // of it. With 0.7 and a fraction of 0.25 the trousers get 0.7 + 0.05 - 0.1 = 0.65.
    const float lightness = 0.6f + 0.2f * Fraction(random);
    m_shirtColor = PackHSL(shirtHue, shirtSaturation, lightness);
    const float trousersHue = Fraction(random);
    const float trousersSaturation = 0.8f + 0.2f * Fraction(random);
    const float trousersLightness = std::clamp(lightness + (0.2f * Fraction(random) - 0.1f), 0.0f, 1.0f);
    m_trousersColor = PackHSL(trousersHue, trousersSaturation, trousersLightness);
    // Copied before the customer block, so a customer's spare colour keeps this first trousers
    // colour while the trousers themselves are recoloured below.
    m_spareColor = m_trousersColor;

    // Overwrites the hair, shirt and trousers colours chosen above. Other units keep bag style -1,
    // which leaves the bag layer out.
    if (IsCustomer()) {
        m_bagStyle = static_cast<int32_t>(random.Next() % 3u);
        PickCustomerHairColor();
        PickCustomerBagColor();
        PickCustomerClothesColor();
    }
}

bool CKXUnitRender::IsCustomer() const noexcept
{
    return m_unit != nullptr && m_unit->GetKind() == IGameObject::KIND_CUSTOMER;
}

// Gives a pale tint, lightness 0.8 to 1.0. HairName selects a hat for customers, so this colour
// ends up on the hat.
void CKXUnitRender::PickCustomerHairColor()
{
    Ostrel::CRandomGenerator& random = Ostrel::GetRandomGenerator();
    const float hue = Fraction(random);
    const float saturation = 0.6f + 0.2f * Fraction(random);
    const float lightness = 0.8f + 0.2f * Fraction(random);
    m_hairColor = PackHSL(hue, saturation, lightness);
}

void CKXUnitRender::PickCustomerBagColor()
{
    Ostrel::CRandomGenerator& random = Ostrel::GetRandomGenerator();
    const float hue = Fraction(random);
    const float saturation = 0.9f + 0.1f * Fraction(random);
    const float lightness = 0.7f + 0.1f * Fraction(random);
    m_bagColor = PackHSL(hue, saturation, lightness);
}

void CKXUnitRender::PickCustomerClothesColor()
{
    Ostrel::CRandomGenerator& random = Ostrel::GetRandomGenerator();
    const float hue = Fraction(random);
    const float saturation = 0.7f + 0.2f * Fraction(random);
    // The range is 0.1 to 0.2, so the clothes are dark, and the shirt and trousers share one
    // colour.
    const float lightness = 0.1f * (Fraction(random) + 1.0f);
    m_shirtColor = PackHSL(hue, saturation, lightness);
    m_trousersColor = m_shirtColor;
}

// The scale is a stored value and does not follow the age by itself: call this after the owner's
// age changes. DrawHead reads the age at each draw, so without the call only the head would change
// size. Without a unit, age 30 gives full size.
void CKXUnitRender::UpdateScale()
{
    m_scale = BodyScaleForAge(m_unit != nullptr ? m_unit->GetAge() : 30);
}

void CKXUnitRender::SetPortraitPose() noexcept
{
    // The whole pose is reset first, so an arrow, a shadow offset or the inside flag from earlier
    // use cannot show in the portrait. The angle of pi then selects head frame 12, half way round
    // the 24.
    m_pose = SPose{};
    m_pose.sector = 3;
    m_pose.lookAngle = std::numbers::pi_v<float>;
}

CKXUnitRender::SSpriteNames CKXUnitRender::SpriteNamesFor(bool male, int32_t activity, int32_t carryItem,
                                                           int32_t shirtStyle, int32_t trousersStyle, int32_t bagStyle)
{
    SSpriteNames names;
    const char* sex = male ? "male" : "female";
    // Only the body gets a name; the empty names of the other layers become null sprites in the
    // cache.
    if (activity == 8 || activity == 9) {
        names.body = "skeleton";
        return names;
    }
    const char* word = AnimationWord(activity, carryItem);
    names.body = std::string(sex) + "_body_" + word;
    // The setters accept any style, so the name takes it modulo 5 and drops the sign afterwards: 7
    // gives 02 and -7 gives 02 too. Taking the remainder first keeps abs away from INT32_MIN.
    names.shirt = LayerName(sex, "shirt", word, std::abs(shirtStyle % 5));
    names.trousers = LayerName(sex, "pants", word, std::abs(trousersStyle % 5));
    // The resting activities 4, 5 and 6 have no bag layer, even for a customer with a bag style.
    if (bagStyle >= 0 && activity != 4 && activity != 5 && activity != 6) {
        names.bag = LayerName(sex, "bag", word, bagStyle % 3);
    }
    return names;
}

CKXUnitRender::SSpriteNames CKXUnitRender::GetSpriteNames(int32_t activity) const
{
    return SpriteNamesFor(m_male, activity, m_pose.carryItem, m_shirtStyle, m_trousersStyle, m_bagStyle);
}

// Walks through the style combinations and lets the set drop repeats, so the result is also
// sorted. A new activity, word or style count has to be added to these loops as well as to the
// code that picks it. The shadow is absent because DrawShadow takes it from KXData and not from
// the unit sprite file.
std::vector<std::string> CKXUnitRender::AllSpriteNames()
{
    std::set<std::string> names;
    const auto add = [&names](const std::string& name) {
        if (!name.empty()) {
            names.insert(name);
        }
    };
    for (const bool male : {true, false}) {
        // Activities 7 and 10 draw no body, 8 nothing at all.
        for (const int32_t activity : {0, 1, 2, 3, 4, 5, 6, 9, 11}) {
            // One carried item is enough here, since AnimationWord only distinguishes nothing from
            // something.
            for (const int32_t carry : {ECarryItem::CARRY_NOTHING, ECarryItem::CARRY_APPLE}) {
                for (int32_t shirt = 0; shirt < 5; ++shirt) {
                    for (int32_t trousers = 0; trousers < 5; ++trousers) {
                        // Starts at -1 to include the look without a bag.
                        for (int32_t bag = -1; bag < 3; ++bag) {
                            const SSpriteNames layers = SpriteNamesFor(male, activity, carry, shirt, trousers, bag);
                            add(layers.body);
                            add(layers.shirt);
                            add(layers.trousers);
                            add(layers.bag);
                        }
                    }
                }
            }
        }
        add(HeadName(male));
        for (int32_t style = 0; style < 3; ++style) {
            add(HairName(male, false, style));
            add(HairName(male, true, style));
        }
    }
    add("unit_arrow");
    add("unit_arrow_hover");
    for (int32_t carry = 0; carry < static_cast<int32_t>(GetCarrySpriteNames().size()); ++carry) {
        add(CarriedItemSpriteName(carry));
    }
    return {names.begin(), names.end()};
}

// Returns a reference to the single cache entry, which a call with another key overwrites. Draw
// holds it while DrawCarriedItem and DrawHead call this again, which works because they pass the
// same activity and the pose does not change in between.
const CKXUnitRender::SSpriteCache& CKXUnitRender::Sprites(int32_t activity)
{
    CKXLevel* level = m_unit != nullptr ? m_unit->GetLevel() : nullptr;
    const Ostrel::ref_ptr<Ostrel::Graphics::SprFile::CSprFile> file =
        level != nullptr ? level->GetUnitSprites() : nullptr;
    const bool customer = IsCustomer();
    // The activity itself is not a key: the word stands for it, and the names depend on the
    // activity only through the word. Activities 8 and 9 need their own word because AnimationWord
    // does not know them.
    const char* word = activity == 8 || activity == 9 ? "skeleton" : AnimationWord(activity, m_pose.carryItem);
    SSpriteCache& cache = m_sprites;
    if (cache.valid && cache.file == file.get() && cache.male == m_male && cache.customer == customer &&
        cache.word == word && cache.carryItem == m_pose.carryItem && cache.shirtStyle == m_shirtStyle &&
        cache.trousersStyle == m_trousersStyle && cache.bagStyle == m_bagStyle && cache.hairStyle == m_hairStyle) {
        return cache;
    }
    // Stays false until every lookup is done, so if one throws, the half-filled entry is rebuilt
    // by the next call. Any new input to the names must be added both to the comparison above and
    // to the copies below.
    cache.valid = false;
    cache.file = file.get();
    cache.male = m_male;
    cache.customer = customer;
    cache.word = word;
    cache.carryItem = m_pose.carryItem;
    cache.shirtStyle = m_shirtStyle;
    cache.trousersStyle = m_trousersStyle;
    cache.bagStyle = m_bagStyle;
    cache.hairStyle = m_hairStyle;
    cache.names = GetSpriteNames(activity);
    cache.head = HeadName(m_male);
    cache.hair = HairName(m_male, customer, m_hairStyle);
    cache.carried = CarriedItemSpriteName(m_pose.carryItem);
    const auto find = [&file](const std::string& name) -> Ostrel::Graphics::CSprite* {
        // No file or an empty name gives null, which PushLayer notes in the trace but does not
        // draw.
        return file != nullptr && !name.empty() ? file->GetSprite(name.c_str(), true) : nullptr;
    };
    cache.body = find(cache.names.body);
    cache.shirt = find(cache.names.shirt);
    cache.trousers = find(cache.names.trousers);
    cache.bag = find(cache.names.bag);
    cache.headSprite = find(cache.head);
    cache.hairSprite = find(cache.hair);
    cache.carriedSprite = find(cache.carried);
    cache.valid = true;
    return cache;
}

Ostrel::Graphics::CSprite* CKXUnitRender::FindSprite(const std::string& name) const
{
    CKXLevel* level = m_unit != nullptr ? m_unit->GetLevel() : nullptr;
    const Ostrel::ref_ptr<Ostrel::Graphics::SprFile::CSprFile> file =
        level != nullptr ? level->GetUnitSprites() : nullptr;
    return file != nullptr ? file->GetSprite(name.c_str(), true) : nullptr;
}

void CKXUnitRender::PushLayer(Ostrel::Graphics::CSpriteBatch& batch, const std::string& name, int32_t frame, float x,
                              float y, float scale, uint32_t color, uint32_t flags)
{
    // This overload searches the file on each call. It serves names outside the cache, such as the
    // arrow; the doll's layers use the other one.
    PushLayer(batch, name, FindSprite(name), frame, x, y, scale, color, flags);
}

void CKXUnitRender::PushLayer(Ostrel::Graphics::CSpriteBatch& batch, const std::string& name,
                              Ostrel::Graphics::CSprite* sprite, int32_t frame, float x, float y, float scale,
                              uint32_t color, uint32_t flags)
{
    // Noted before the null test, so the trace is complete even when there is no sprite to draw.
    if (m_trace != nullptr) {
        m_trace->push_back({name, frame, x, y, scale, color, flags});
    }
    if (sprite == nullptr) {
        return;
    }
    // The frame is set on the sprite object itself, which keeps it from one draw to the next, so
    // it must be set before each layer is queued.
    sprite->SetFrameIndex(frame);
    batch.AddSpriteScaled(sprite, Ostrel::Geometry::CVector2{x, y}, scale, scale, Ostrel::CColor(color), flags);
}

void CKXUnitRender::DrawShadow(Ostrel::Graphics::CSpriteBatch& batch, int32_t x, int32_t y)
{
    // The offset is cut to whole pixels towards zero: 3.7 moves the shadow by 3 and -3.7 by -3.
    // The shadow is drawn at full size for children as well.
    const float shadowY = static_cast<float>(y) + static_cast<float>(Trunc(m_pose.shadowOffset));
    if (m_trace != nullptr) {
        m_trace->push_back({"unit_shadow", 0, static_cast<float>(x), shadowY, 1.0f, kWhite, 0});
    }
    if (Ostrel::Graphics::CSprite* shadow = KXData::GetCachedSprite(0)) {
        batch.AddSpriteScaled(shadow, Ostrel::Geometry::CVector2{static_cast<float>(x), shadowY}, 1.0f, 1.0f,
                              Ostrel::CColor(kWhite));
    }
    // Also sends off whatever was queued earlier, such as the item that Draw places before the
    // shadow in activities 2 and 3.
    batch.Flush(false);
}

void CKXUnitRender::DrawCarriedItem(Ostrel::Graphics::CSpriteBatch& batch, int32_t x, int32_t y, int32_t frame,
                                    bool flip)
{
    const SSpriteCache& sprites = Sprites(m_pose.activity);
    if (sprites.carried.empty()) {
        return;
    }
    const float s = m_scale;
    // At full scale the offsets are 75 and 40 + 80 = 120, the same as the body's anchor in Draw.
    // At 0.65 they are 48 and 40 + 36 = 76, each cut to whole pixels.
    PushLayer(batch, sprites.carried, sprites.carriedSprite, frame, static_cast<float>(x - Trunc(75.0f * s)),
              static_cast<float>(y - 40 - Trunc(123.0f * s - 43.0f)), s, kWhite, flip ? SpriteMirrorX : 0u);
}

int32_t CKXUnitRender::HeadFrame(float lookAngle) noexcept
{
    const float magnitude = std::fabs(lookAngle);
    if (!std::isfinite(magnitude)) {
        return 0;
    }
    // The factor is 24 frames per full turn and 0.5 rounds to the nearest frame: pi/2 gives 6.
    // Limiting the angle to 100 keeps the cast in range, and large angles stop at frame 23 instead
    // of wrapping.
    int32_t frame = std::min(static_cast<int32_t>(std::floor(std::min(magnitude, 100.0f) * 3.8197186f + 0.5f)), 23);
    // Negative angles count backwards, so -pi/2 gives 24 - 6 = 18. Frame 0 is left alone because
    // 24 would lie past the last frame.
    if (lookAngle < 0.0f && frame > 0) {
        frame = 24 - frame;
    }
    return frame;
}

// Uses the body scale, since the head must sit on the scaled body: a grown man standing has it at
// y - 68. Activities without a case return (x, y) itself.
Ostrel::Geometry::CVector2 CKXUnitRender::GetHeadPoint(int32_t x, int32_t y) const
{
    const float s = m_scale;
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    switch (m_pose.activity) {
    case 0:
    case 1:
    case 2:
    case 11:
        return {fx, fy - (m_male ? 66.0f : 64.0f) * s - 2.0f};
    case 3: {
        const float progress = m_unit != nullptr ? m_unit->GetProgress() : 0.0f;
        // The same frame number as Draw computes for activity 3; in frames 1 and 2 the head moves
        // 2 pixels right. Change both places together.
        const int32_t p = std::abs(Trunc(progress) % 4);
        return {p == 1 || p == 2 ? fx + 2.0f : fx, fy - (45.0f * s + 6.0f)};
    }
    case 4:
        return {fx + 9.0f, fy - 8.0f * s - 69.0f};
    case 5:
        return {fx + 10.0f, fy - 66.0f};
    case 6:
        return {fx + 20.0f, fy - 74.0f};
    default:
        return {fx, fy};
    }
}

void CKXUnitRender::DrawHead(Ostrel::Graphics::CSpriteBatch& batch, int32_t x, int32_t y)
{
    const float headScale = HeadScaleForAge(m_unit != nullptr ? m_unit->GetAge() : 30);
    const Ostrel::Geometry::CVector2 head = GetHeadPoint(x, y);
    const int32_t frame = HeadFrame(m_pose.lookAngle);
    const uint32_t headFlags = headScale < 1.0f ? SpriteLinearFilter : SpriteSnap;
    const SSpriteCache& sprites = Sprites(m_pose.activity);
    PushLayer(batch, sprites.head, sprites.headSprite, frame, head.x, head.y, headScale, kWhite, headFlags);
    // Hair shares the head's frame, point and scale so that the two line up, and it is queued
    // second so that it covers the head.
    PushLayer(batch, sprites.hair, sprites.hairSprite, frame, head.x, head.y, headScale, m_hairColor, SpriteSnap);
    batch.Flush(false);
}

void CKXUnitRender::DrawDebugMarker(Ostrel::Graphics::CSpriteBatch& batch, int32_t x, int32_t y)
{
    CKXLevel* level = m_unit != nullptr ? m_unit->GetLevel() : nullptr;
    if (level == nullptr || !level->IsDebugKeysOn()) {
        return;
    }
    if (m_trace != nullptr) {
        m_trace->push_back({"debug_marker", 0, static_cast<float>(x), static_cast<float>(y), 1.0f, 0xFFFF00FFu, 0});
    }
    // Drawn through its own batch, so the unit's sprites must be flushed beforehand to end up
    // below the marker; both paths in Draw do this. The result is a magenta block of three rows
    // with a white point at (x, y), added last.
    Ostrel::Graphics::CPrimitiveBatch points(batch.GetGraphics());
    points.SetFigureMode(Ostrel::Graphics::FigureSegments);
    const Ostrel::CColor magenta(0xFFFF00FFu);
    for (int32_t row = -1; row <= 1; ++row) {
        const float from[3] = {static_cast<float>(x - 1), static_cast<float>(y + row), 0.0f};
        const float to[3] = {static_cast<float>(x + 2), static_cast<float>(y + row), 0.0f};
        points.AddSegment(from, magenta, to, magenta);
    }
    const float from[3] = {static_cast<float>(x), static_cast<float>(y), 0.0f};
    const float to[3] = {static_cast<float>(x + 1), static_cast<float>(y), 0.0f};
    points.AddSegment(from, Ostrel::CColor(kWhite), to, Ostrel::CColor(kWhite));
    points.Flush();
}

void CKXUnitRender::Draw(Ostrel::Graphics::CSpriteBatch& batch, int32_t x, int32_t y)
{
    Ostrel::Graphics::CGraphics& graphics = batch.GetGraphics();
    graphics.RequestSwitch(Ostrel::Graphics::SwitchAlphaBlend, true);
    // The layers cover each other in the order they are queued, which a sorting batch would not
    // keep. Sorting is left off on return, so a caller that wants it must turn it on again.
    if (batch.IsSorting()) {
        batch.Flush(true);
        batch.SetSort(false);
    }
    const int32_t activity = m_pose.activity;
    if (activity == 8) {
        return;
    }
    const SSpriteCache& sprites = Sprites(activity);
    const SSpriteNames& names = sprites.names;
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    if (activity == 9) {
        Ostrel::Graphics::CSprite* skeleton = sprites.body;
        const int32_t frames = skeleton != nullptr && skeleton->GetFrameCount() > 0 ? skeleton->GetFrameCount() : 1;
        // Frame and mirroring come from the stored styles, so the same unit's remains look alike
        // in every frame. The frame count is at least 1 to avoid a remainder by 0.
        PushLayer(batch, names.body, skeleton, std::abs(m_hairStyle % frames), fx, fy, 1.0f, kWhite,
                  (m_shirtStyle & 1) != 0 ? SpriteMirrorX : 0u);
        batch.Flush(false);
        DrawDebugMarker(batch, x, y);
        return;
    }
    CKXLevel* level = m_unit != nullptr ? m_unit->GetLevel() : nullptr;
    if (m_pose.arrow) {
        const bool hover = level != nullptr && level->IsMouseDragging() && level->GetSelectedUnit() != nullptr &&
                           level->GetSelectedUnit().get() == m_unit;
        const Ostrel::Geometry::CVector2 head = GetHeadPoint(x, y);
        const float t = level != nullptr ? level->GetGameTime() : 0.0f;
        // The arrow swings 6 pixels up and down around a point 45 above the head point, driven by
        // the level's game time; without a level it stands still.
        PushLayer(batch, hover ? "unit_arrow_hover" : "unit_arrow", 0, head.x, head.y - 45.0f + 6.0f * std::sin(3.0f * t),
                  1.0f, kWhite, SpriteSnap);
        batch.Flush(false);
    }
    // Tested after the arrow, so a unit that is inside still shows its arrow but no shadow, body,
    // head or marker.
    if (m_pose.inside) {
        return;
    }
    const float s = m_scale;
    const uint32_t mirror = m_pose.mirrored ? SpriteMirrorX : 0u;
    // Places the point (75, 120) of the scaled frame on the feet, rounded to whole pixels. With x
    // = 200, y = 300 and scale 0.65 the anchor is (151, 222).
    const float anchorX = std::floor(fx - 75.0f * s + 0.5f);
    const float anchorY = std::floor(fy - 120.0f * s + 0.5f);
    // The queue order is the dressing order: body, trousers, shirt, bag. The body stays untinted,
    // and the bag is skipped without a name so that the trace gets no blank entry.
    const auto layers = [&](int32_t frame, float ax, float ay, uint32_t flags) {
        PushLayer(batch, names.body, sprites.body, frame, ax, ay, s, kWhite, flags);
        PushLayer(batch, names.trousers, sprites.trousers, frame, ax, ay, s, m_trousersColor, flags);
        PushLayer(batch, names.shirt, sprites.shirt, frame, ax, ay, s, m_shirtColor, flags);
        if (!names.bag.empty()) {
            PushLayer(batch, names.bag, sprites.bag, frame, ax, ay, s, m_bagColor, flags);
        }
    };
    const int32_t sector = m_pose.sector;
    const float progress = m_unit != nullptr ? m_unit->GetProgress() : 0.0f;
    switch (activity) {
    case 0:
    case 11:
        DrawShadow(batch, x, y);
        // Each sector has two frames, the first with an item and the second with empty hands:
        // sector 3 uses 6 or 7.
        layers(2 * sector + (m_pose.carryItem == ECarryItem::CARRY_NOTHING ? 1 : 0), anchorX, anchorY, mirror);
        DrawCarriedItem(batch, x + 3, y - 1, sector, m_pose.mirrored);
        break;
    case 1:
        DrawShadow(batch, x, y - 5);
        // Eight frames per sector, each lasting nine units of progress. Progress 50 gives 50 / 9 =
        // 5, and in sector 2 that is frame 5 + 16 = 21.
        layers(std::abs(Trunc(static_cast<float>(Trunc(progress)) / 9.0f)) % 8 + 8 * sector, anchorX, anchorY, mirror);
        DrawCarriedItem(batch, x, y, sector, m_pose.mirrored);
        break;
    case 2:
    case 3:
        // Queued before the body, so the item lies behind the worker.
        if (m_pose.carryItem != ECarryItem::CARRY_NOTHING) {
            DrawCarriedItem(batch, x, activity == 3 ? y + 25 : y, 0, false);
        }
        DrawShadow(batch, x, y);
        // Both activities share one set of sprites: activity 3 uses frames 0 to 3 and activity 2
        // frames 4 to 7. Progress 6 gives 2 or 6.
        layers(std::abs(Trunc(progress) % 4) + (activity == 3 ? 0 : 4), anchorX, anchorY, 0);
        break;
    case 4:
    case 5:
    case 6: {
        if (activity == 5) {
            DrawShadow(batch, x, y - Trunc(55.0f - 25.0f * s));
        }
        // Both stay 0 without a body sprite, so the anchor is then simply (x + 10, y - 60).
        int32_t width = 0;
        int32_t height = 0;
        if (Ostrel::Graphics::CSprite* body = sprites.body) {
            body->GetFrameSize(width, height, activity == 5 ? sector : 0);
        }
        // Resting bodies are centred on (x + 10, y - 60) by their frame size. The halving is a
        // whole-number division, so a width of 121 counts as 60.
        const float ax = fx - static_cast<float>(width / 2) * s + 10.0f;
        const float ay = fy - static_cast<float>(height / 2) * s - 60.0f;
        layers(activity == 5 ? sector : 0, ax, ay, SpriteSnap | (activity == 5 ? mirror : 0u));
        if (activity == 5) {
            DrawCarriedItem(batch, m_male ? x + 9 : x, y + 17, sector, true);
        }
        break;
    }
    default:
        break;
    }
    // Runs after the body layers so that the head covers them, and its flush lets the marker come
    // last.
    DrawHead(batch, x, y);
    DrawDebugMarker(batch, x, y);
}

void CKXUnitRender::Serialize(Ostrel::CArchive& archive)
{
    if (archive.IsWriting()) {
        archive.BeginChunk(Ostrel::CFileChunk(kChunkId, 0));
        // The order written here is the order of the indexes read back below; the two must change
        // together.
        for (int32_t* value : {&m_hairStyle, &m_lookSeed, &m_shirtStyle, &m_trousersStyle}) {
            archive.SerializeInt(*value);
        }
        for (uint32_t* colour : {&m_shirtColor, &m_trousersColor, &m_hairColor, &m_spareColor}) {
            auto stored = static_cast<int32_t>(*colour);
            archive.SerializeInt(stored);
        }
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = KXCommands::ChunkIO::ReadPlain(archive, kChunkId, "UnitRender: Serialize Error!");
    // All eight values are read into locals first, so a read that throws leaves the current look
    // untouched.
    int32_t values[8];
    for (int32_t& value : values) {
        value = archive.ReadInt32();
    }
    m_hairStyle = values[0];
    m_lookSeed = values[1];
    m_shirtStyle = values[2];
    m_trousersStyle = values[3];
    m_shirtColor = static_cast<uint32_t>(values[4]);
    m_trousersColor = static_cast<uint32_t>(values[5]);
    m_hairColor = static_cast<uint32_t>(values[6]);
    m_spareColor = static_cast<uint32_t>(values[7]);
    // The sex is not in the chunk and comes from the unit again, replacing an earlier SetMale. The
    // sprite cache needs no reset, because sex and styles are among its keys and the colours are
    // applied at draw time.
    m_male = m_unit != nullptr && m_unit->IsMale();
}

} // namespace KXObjects
