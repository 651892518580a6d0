#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/reflection/StartupRegistration.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/GamePlaceObject.h"

class CHintText;

namespace KXXMLScript {
class IScriptDesktop;
}

namespace Ostrel::Graphics::PlaceFile {
class CPlaceLayer;
}

// A hint snake that runs round a piece of the screen instead of a map object: the outline is a
// spline of a GUI layout, and the snake is drawn above the controls by the hint-twist control. It
// is switched on and off like any placed object's hint, by its object id.
class CKXMenuHintTwist : public KXObjects::CGamePlaceObject {
public:
    CKXMenuHintTwist();

    // Binds the outline and reads "after_controls"; the twist keeps no place link and empty bounds,
    // so that the level never draws, picks or hovers it.
    void Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id) override;
    void Draw() override {}
    // The running snake at the draw position, in screen pixels.
    void DrawOverlay() override;
    // The snake without auto-draw: only DrawOverlay shows it.
    int32_t PlayHintEffect() override;

    bool IsDrawnAfterControls() const noexcept { return m_afterControls; }
    void SetDrawPosition(int32_t x, int32_t y) noexcept
    {
        m_drawX = x;
        m_drawY = y;
    }
    int32_t GetDrawX() const noexcept { return m_drawX; }
    int32_t GetDrawY() const noexcept { return m_drawY; }

private:
    bool m_afterControls = true;
    int32_t m_drawX = 0;
    int32_t m_drawY = 0;
};

// The level object 93: makes the twists from the layouts' twist layers when the level starts, draws
// those whose screen is open, and makes the level script's hint texts.
class CKXHintTwistManager : public KXObjects::IGameObject {
public:
    static constexpr const char* kGameTwistsFile = "place/GameMenus.place";
    static constexpr const char* kGameTwistsLayer = "HintTwists";
    static constexpr const char* kInterierTwistsFile = "place/interier.place";
    static constexpr const char* kInterierTwistsLayer = "InterHintTwists";

    CKXHintTwistManager();
    ~CKXHintTwistManager() override;

    // Both twist layers of the level's data set; a level without one (a test level) has no twists.
    void Start() override;
    void OnShutdown() override;

    // One twist per object of the layer, named by its ELevelObjectID. Throws "EnumName: %s. Not
    // Found!!!" for another name and the level's "AddObject: Object ID Duplicate" for a taken id;
    // an object that is no spline is left out with a warning.
    void LoadTwists(Ostrel::Graphics::PlaceFile::CPlaceLayer& layer);
    // The running twists whose screen is open, at the draw offset: the top panel's at the window's
    // top, the rest of the game screen's at the bottom panel, the others with the canvas.
    void DrawTwists();
    // Null when asked for none.
    Ostrel::ref_ptr<CHintText> CreateHintText(bool none);

    void SetDrawOffset(int32_t x, int32_t y) noexcept
    {
        m_offsetX = x;
        m_offsetY = y;
    }
    const std::vector<Ostrel::ref_ptr<CKXMenuHintTwist>>& GetTwists() const noexcept { return m_twists; }

private:
    std::vector<Ostrel::ref_ptr<CKXMenuHintTwist>> m_twists;
    int32_t m_offsetX = 0;
    int32_t m_offsetY = 0;
};

// The desktop the level's hints use: the script's, else the level's game desktop; null without one.
KXXMLScript::IScriptDesktop* GetHintDesktop(const CKXLevel* level);

// The vertical shift of a twist drawn at canvas offset oy: -oy on the top panel, +oy on the rest of
// the game screen, none elsewhere.
int32_t GetTwistPanelShift(int32_t id, int32_t oy) noexcept;
// Whether a running twist is drawn with these states on the desktop's stack.
bool IsTwistScreenOpen(int32_t id, const KXXMLScript::IScriptDesktop* desktop);

std::span<const Ostrel::Reflection::SStartupRegistration> GetHintTwistRegistrations();
