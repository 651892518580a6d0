#pragma once

#include <cstdint>
#include <span>

#include "engine/reflection/StartupRegistration.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/level/TrafficShow.h"
#include "game/world/objects/GamePlaceObject.h"

class CKXUnit;

namespace KXObjects {

// The places that answer a villager's need for clothes, coffee, play, food and water: each gives
// a villager sent to it one behaviour pattern, or has it say why not. The coffee machine and the
// fast-food stall show what every customer pays as rising money signs.

// The cloakroom building: villagers build it, then adults dress up in it.
class CKXCloakroom : public CKXBuilding {
public:
    static constexpr int32_t kSaveChunkId = 0x1C01;

    // The building's defaults with the cloakroom's build volume as the defines hold it now.
    CKXCloakroom();

    // The build pattern while under construction; a child says it needs nothing; an adult raises
    // the cloakroom's level event and dresses up. Taken in every case.
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    // The building's record, then an empty chunk 0x1C01.
    void Serialize(Ostrel::CArchive& archive) override;
};

// What the two machines share: hidden until bought, shown as a translucent preview while their
// shop item is on sale, a wish icon as their standing balloon, and an empty record of their own.
class CKXServiceMachine : public CGamePlaceObject {
public:
    static constexpr int32_t kSaveChunkId = 0x0123;

    // The preview's alpha while the shop item is on sale; the wish whose icon the balloon shows.
    CKXServiceMachine(float previewAlpha, int32_t wish);

    // A preview at the machine's alpha while its shop item can be bought, whole once bought.
    void Draw() override;
    void Start() override;
    // Not dragging: hides the villager balloon the level shows and takes the hover quietly.
    bool OnMouseOver(bool dragging) override;
    // The placed object's record, then an empty chunk 0x0123.
    void Serialize(Ostrel::CArchive& archive) override;

    float GetPreviewAlpha() const noexcept { return m_previewAlpha; }

private:
    float m_previewAlpha;
    int32_t m_wish;
};

// The coffee machine: adults drink a cup the village pays for, and the price rises over it.
class CKXCoffeMachine final : public CKXServiceMachine {
public:
    static constexpr float kPreviewAlpha = 0.7f;
    static constexpr int32_t kAdultAge = 18;
    // Above this share of the coffee's effect left the villager has only just drunk.
    static constexpr float kRecentCoffeeShare = 0.8f;

    CKXCoffeMachine();

    void DrawOverlay() override;
    void Update(float dt, float time) override;
    // Message 81 raises a money sign of its amount.
    bool HandleTelegram(CTelegram* telegram) override;
    // The money signs rise from the machine's centre.
    void Start() override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    // The signs and their font go with the level: the object may outlive the renderer.
    void OnShutdown() override;

    CKXTrafficShowMoney& GetMoneyShow() noexcept { return moneyShow; }

private:
    CKXTrafficShowMoney moneyShow;
};

// The game machine: every villager sent to it plays; the first raises the machine's level event.
class CKXGameMachine final : public CKXServiceMachine {
public:
    static constexpr float kPreviewAlpha = 0.5f;

    CKXGameMachine();

    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
};

// The fast-food stall: villagers build it, then eat at it; each paid meal rises as a money sign
// at the layout's point "traffic_pos".
class CKXFastFood final : public CKXBuilding {
public:
    static constexpr int32_t kSaveChunkId = 0x0123;

    // Hidden and hoverable, with the stall's build volume as the defines hold it now.
    CKXFastFood();

    void DrawOverlay() override;
    void Update(float dt, float time) override;
    // Message 81 raises a money sign of its amount; every other goes to the building.
    bool HandleTelegram(CTelegram* telegram) override;
    // Throws the layout's exception when "traffic_pos" is missing or no point; the stall then
    // shows no signs.
    void Start() override;
    // The build pattern while under construction, else the eating pattern; taken in every case.
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    // The building's record, then an empty chunk 0x0123; another id read there throws the
    // engine's exception with an empty message.
    void Serialize(Ostrel::CArchive& archive) override;
    // The signs and their font go with the level, then the building's shutdown.
    void OnShutdown() override;

    CKXTrafficShowMoney& GetMoneyShow() noexcept { return moneyShow; }

private:
    CKXTrafficShowMoney moneyShow;
};

// A place to drink water: every villager sent to it drinks.
class CKXWaterDrinkPlace final : public CGamePlaceObject {
public:
    static constexpr int32_t kSaveChunkId = 0x0123;

    CKXWaterDrinkPlace();

    // Its view does not animate.
    void Update(float dt, float time) override;
    void Start() override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    // The placed object's record, then an empty chunk 0x0123; another id read there throws the
    // engine's exception with an empty message.
    void Serialize(Ostrel::CArchive& archive) override;
};

// The registration rows of the five classes, each known to the registry as a game object alone.
std::span<const Ostrel::Reflection::SStartupRegistration> GetServiceStallTypeRegistrations();

} // namespace KXObjects
