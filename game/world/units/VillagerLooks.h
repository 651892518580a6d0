#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/reflection/Geometry.h"
#include "engine/sprite/SprFile.h"

namespace Ostrel {
class CArchive;
class CRandomGenerator;
namespace Graphics {
class CSpriteBatch;
class CSprite;
} // namespace Graphics
} // namespace Ostrel

class CKXUnit;

namespace KXObjects {

// Four float channels in 0..1 packed as red, green, blue, alpha bytes (red lowest), each
// trunc(255 x value) after the channel is clamped to 0..1; NaN counts as 0.
uint32_t PackColorFloats(float red, float green, float blue, float alpha) noexcept;
// An opaque packed colour of hue, saturation and lightness (all 0..1, hue in turns).
uint32_t PackHSL(float hue, float saturation, float lightness) noexcept;

// Body scale from age: grown-ups full size, children smaller, babies a little larger than children.
float BodyScaleForAge(int32_t age) noexcept;
// The head keeps more of its size than the body.
float HeadScaleForAge(int32_t age) noexcept;

// The carried item's sprite name, empty for nothing, the dummy and an unknown item.
const char* CarriedItemSpriteName(int32_t carryItem) noexcept;

// How a unit looks: a paper doll of body, trousers, shirt, bag, head and hair (or hat) layers,
// chosen and tinted at random when the unit is made and drawn every frame in the pose the owner
// writes before the draw.
class CKXUnitRender {
public:
    static constexpr int32_t kChunkId = 52957;
    static constexpr uint32_t kWhite = 0xFFFFFFFFu;
    // Used when the level provides no hair colours.
    static constexpr uint32_t kDefaultHairColor = 0xFF30507Fu;

    // What the owner hands over before each draw.
    struct SPose {
        int32_t activity = 0;
        float lookAngle = 0.0f;
        int32_t carryItem = 0;
        bool arrow = false;
        float shadowOffset = 0.0f;
        int32_t sector = 0;
        bool mirrored = false;
        bool inside = false;
    };

    // One queued layer, as a test reads it back.
    struct SLayerDraw {
        std::string sprite;
        int32_t frame = 0;
        float x = 0.0f;
        float y = 0.0f;
        float scale = 1.0f;
        uint32_t color = kWhite;
        uint32_t flags = 0;
    };

    struct SSpriteNames {
        std::string body;
        std::string shirt;
        std::string trousers;
        std::string bag;
    };

    // Chooses the look with the program-wide generator, in the fixed order of draws.
    explicit CKXUnitRender(CKXUnit* unit);
    virtual ~CKXUnitRender() = default;
    CKXUnitRender(const CKXUnitRender&) = delete;
    CKXUnitRender& operator=(const CKXUnitRender&) = delete;

    // Plain chunk 52957: the styles, the look seed and the four colours. The bag and the body
    // scale are not stored.
    virtual void Serialize(Ostrel::CArchive& archive);

    SSpriteNames GetSpriteNames(int32_t activity) const;
    // The body layers' names of a look with these styles (a bag style below 0: no bag).
    static SSpriteNames SpriteNamesFor(bool male, int32_t activity, int32_t carryItem, int32_t shirtStyle,
                                       int32_t trousersStyle, int32_t bagStyle);
    // Every name the looks take from the unit sprite file, for both sexes and every activity, carry
    // and style the construction can choose, each once.
    static std::vector<std::string> AllSpriteNames();
    // Draws the unit with its feet at (x, y).
    void Draw(Ostrel::Graphics::CSpriteBatch& batch, int32_t x, int32_t y);
    Ostrel::Geometry::CVector2 GetHeadPoint(int32_t x, int32_t y) const;
    void DrawHead(Ostrel::Graphics::CSpriteBatch& batch, int32_t x, int32_t y);
    void DrawShadow(Ostrel::Graphics::CSpriteBatch& batch, int32_t x, int32_t y);
    void DrawCarriedItem(Ostrel::Graphics::CSpriteBatch& batch, int32_t x, int32_t y, int32_t frame, bool flip);
    // The head frame of a look angle: 24 frames of 15 degrees, clockwise from looking up.
    static int32_t HeadFrame(float lookAngle) noexcept;

    // The customer's colour draws, in this order.
    void PickCustomerHairColor();
    void PickCustomerBagColor();
    void PickCustomerClothesColor();
    // Standing, facing the viewer, empty hands: the menus' portrait.
    void SetPortraitPose() noexcept;
    // From the owner's current age.
    void UpdateScale();

    // Every layer drawn from now on is also noted here (null: none). Without a sprite file the
    // layers are noted and nothing is drawn.
    void SetTrace(std::vector<SLayerDraw>* trace) noexcept { m_trace = trace; }

    SPose& Pose() noexcept { return m_pose; }
    const SPose& Pose() const noexcept { return m_pose; }

    int32_t GetHairStyle() const noexcept { return m_hairStyle; }
    int32_t GetLookSeed() const noexcept { return m_lookSeed; }
    int32_t GetShirtStyle() const noexcept { return m_shirtStyle; }
    int32_t GetTrousersStyle() const noexcept { return m_trousersStyle; }
    int32_t GetBagStyle() const noexcept { return m_bagStyle; }
    uint32_t GetShirtColor() const noexcept { return m_shirtColor; }
    uint32_t GetTrousersColor() const noexcept { return m_trousersColor; }
    // The cloakroom dresses a villager anew; the render takes the styles modulo 5.
    void SetShirtStyle(int32_t style) noexcept { m_shirtStyle = style; }
    void SetTrousersStyle(int32_t style) noexcept { m_trousersStyle = style; }
    void SetShirtColor(uint32_t color) noexcept { m_shirtColor = color; }
    void SetTrousersColor(uint32_t color) noexcept { m_trousersColor = color; }
    uint32_t GetHairColor() const noexcept { return m_hairColor; }
    void SetHairColor(uint32_t color) noexcept { m_hairColor = color; }
    uint32_t GetSpareColor() const noexcept { return m_spareColor; }
    uint32_t GetBagColor() const noexcept { return m_bagColor; }
    bool IsMale() const noexcept { return m_male; }
    void SetMale(bool male) noexcept { m_male = male; }
    float GetScale() const noexcept { return m_scale; }

private:
    // The sprites of the current look, resolved once for the sex, the activity's animation word,
    // the styles and the carried item, and again only when one of them or the sprite file changes.
    struct SSpriteCache {
        bool valid = false;
        // Not held: the file goes with the renderer, which may go before the villager. The level
        // keeps its file for as long as its villagers are drawn.
        const Ostrel::Graphics::SprFile::CSprFile* file = nullptr;
        bool male = false;
        bool customer = false;
        const char* word = nullptr;
        int32_t carryItem = 0;
        int32_t shirtStyle = 0;
        int32_t trousersStyle = 0;
        int32_t bagStyle = -1;
        int32_t hairStyle = 0;
        SSpriteNames names;
        std::string head;
        std::string hair;
        std::string carried;
        Ostrel::Graphics::CSprite* body = nullptr;
        Ostrel::Graphics::CSprite* shirt = nullptr;
        Ostrel::Graphics::CSprite* trousers = nullptr;
        Ostrel::Graphics::CSprite* bag = nullptr;
        Ostrel::Graphics::CSprite* headSprite = nullptr;
        Ostrel::Graphics::CSprite* hairSprite = nullptr;
        Ostrel::Graphics::CSprite* carriedSprite = nullptr;
    };

    const SSpriteCache& Sprites(int32_t activity);
    bool IsCustomer() const noexcept;
    // A layer of the level's unit sprite file, which must hold it; null without a file.
    Ostrel::Graphics::CSprite* FindSprite(const std::string& name) const;
    void PushLayer(Ostrel::Graphics::CSpriteBatch& batch, const std::string& name, int32_t frame, float x, float y,
                   float scale, uint32_t color, uint32_t flags);
    void PushLayer(Ostrel::Graphics::CSpriteBatch& batch, const std::string& name, Ostrel::Graphics::CSprite* sprite,
                   int32_t frame, float x, float y, float scale, uint32_t color, uint32_t flags);
    void DrawDebugMarker(Ostrel::Graphics::CSpriteBatch& batch, int32_t x, int32_t y);

    CKXUnit* m_unit;
    int32_t m_hairStyle = 0;
    int32_t m_lookSeed = 0;
    int32_t m_shirtStyle = 0;
    int32_t m_trousersStyle = 0;
    int32_t m_bagStyle = -1;
    uint32_t m_shirtColor = kWhite;
    uint32_t m_trousersColor = kWhite;
    uint32_t m_hairColor = kWhite;
    uint32_t m_spareColor = kWhite;
    uint32_t m_bagColor = 0;
    bool m_male = false;
    float m_scale = 1.0f;
    SPose m_pose;
    std::vector<SLayerDraw>* m_trace = nullptr;
    SSpriteCache m_sprites;
};

} // namespace KXObjects
