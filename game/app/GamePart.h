#pragma once

#include <memory>
#include <vector>

#include "engine/foundation/ObjectManager.h"
#include "engine/foundation/RefCounted.h"
#include "game/app/KXEngine.h"
#include "game/app/KXPart.h"
#include "game/world/objects/RenderOffset.h"

namespace KXData {
class CKXData;
class CKXGameData;
}

namespace Ostrel::Graphics {
class CGraphics;
}

namespace Ostrel::Graphics::PlaceFile {
class CPlaceFile;
}

namespace Ostrel::Controls {
class CBaseControl;
class CControlsManager;
}

class CGameLevelScreen;
class CKXGameDesktop;
class CKXLevel;

// The screen that runs a level: it owns the level, the in-game desktop with its dialogs, the
// layout they are built from and the game's resource set. It draws the level under the controls,
// shifted by the render offset with which the rain's thunder shakes the picture, and the level's
// overlay and the thunder's flash above them.
class CKXGamePart : public CKXPart, public IKXGameLevelStart {
public:
    static constexpr const char* MENUS_PLACE_FILE = "place/GameMenus.place";

    // Lets the loading screen build and load the level in four items: the level, then its load
    // steps 0, 1 and 2.
    class CGameDelayedLoader final : public Ostrel::IDelayedLoader {
    public:
        static constexpr int kItemCount = 4;

        explicit CGameDelayedLoader(CKXGamePart* part) noexcept : m_part(part) {}
        int GetCount() override { return kItemCount; }
        // Any other index does nothing.
        void LoadItem(int index) override;

    private:
        CKXGamePart* m_part;
    };

    explicit CKXGamePart(CKXEngine* engine);
    ~CKXGamePart() override;

    KXData::CKXData* GetData() override;
    // A delayed set: it only declares its files, which the loading loop loads.
    void CreateData() override;
    // Makes whatever no loading loop made, shows the desktop and becomes active once.
    void Activate() override;
    // Always true: quitting is the engine's and the desktop's business.
    bool Update(float step, float time) override;
    void Render() override;
    void RenderOverlay() override;
    // Frees the level, the desktop, the behaviour patterns and the resource set, in that order.
    void Deactivate() override;
    void OnActiveChanged(bool active) override;
    void OnVisibleChanged(bool visible) override;
    // The level hears whether the mouse is over the window.
    void OnMouseLeave() override;
    void OnMouseEnter() override;
    void OnResize(int width, int height) override;
    // Asks its level, whenever it holds one, to save; the level refuses unless a game runs. A
    // failure is only logged: nobody can be asked while the system suspends.
    void OnSuspend() override;
    void AddDelayedLoaders(std::vector<Ostrel::ref_ptr<Ostrel::IDelayedLoader>>& loaders) override;

    // The game's start on the level, for the engine; without a level nothing starts or loads.
    void StartNewGame() override;
    bool LoadGame() override;
    bool LoadBackupInPlace() override;
    KXSaveFiles::ERestoreResult RestoreBackupSave() override;
    bool HoldsPartlyReadSave() const override;
    // The desktop tells the player, or asks for the choice, once.
    void TellSaveRecovery(ESaveRecovery recovery) override;

    // The menus layout, the level and the desktop with its dialogs, bound to each other.
    void CreateLevel();

    CKXLevel* GetLevel() const noexcept { return m_level.get(); }
    Ostrel::ref_ptr<CKXGameDesktop> GetGameDesktop() const;
    Ostrel::Graphics::PlaceFile::CPlaceFile* GetMenusLayout() const noexcept { return m_menusLayout.get(); }
    SRenderOffset& GetRenderOffset() noexcept { return m_renderOffset; }

protected:
    // What the part takes from the engine and the application; tests put their own in place.
    // The game's resource set, delayed, for the engine's application.
    virtual Ostrel::ref_ptr<KXData::CKXData> MakeGameData();
    virtual Ostrel::Graphics::CGraphics* GetGraphics() const;
    virtual Ostrel::Controls::CControlsManager* GetControlsManager() const;
    // The common desktop, under which the game's desktop hangs.
    virtual Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> GetParentDesktop() const;
    // The level on the part's resource set and render offset.
    virtual std::unique_ptr<CKXLevel> MakeLevel(KXData::CKXData* data, SRenderOffset* renderOffset);

private:
    // Shows or hides the desktop by its visible style bit.
    void SetDesktopVisible(bool visible);

    Ostrel::ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFile> m_menusLayout;
    Ostrel::ref_ptr<CKXGameDesktop> m_desktop;
    // The screen the level reads its mouse and keys from; it outlives the level.
    std::unique_ptr<CGameLevelScreen> m_levelScreen;
    std::unique_ptr<CKXLevel> m_level;
    SRenderOffset m_renderOffset;
    Ostrel::ref_ptr<KXData::CKXData> m_gameData;
};

// The factory of the game part's slot.
Ostrel::ref_ptr<CKXPart> MakeGamePart(CKXEngine* engine);
