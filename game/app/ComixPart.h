#pragma once

#include <span>

#include "engine/foundation/RefCounted.h"
#include "game/app/ComixDesktop.h"
#include "game/app/KXPart.h"
#include "game/world/level/KXData.h"

// The intro comic, shown before a new game: its desktop runs the script, the part plays the
// layout's own animation and clears the screen under it.
class CKXComixPart : public CKXPart {
public:
    explicit CKXComixPart(CKXEngine* engine) : CKXPart(engine) {}
    ~CKXComixPart() override;

    // Loads the set, builds the desktop under the common desktop and shows the arrow cursor.
    void Activate() override;
    // Plays the layout's scene at the time since the first update.
    bool Update(float step, float time) override;
    // Black under the comic.
    void Render() override;
    // Destroys the desktop, then the set.
    void Deactivate() override;

    KXData::CKXData* GetComixData() const noexcept { return m_data.get(); }
    CKXComixDesktop* GetComixDesktop() const noexcept { return m_desktop.get(); }
    float GetStartTime() const noexcept { return m_startTime; }

private:
    Ostrel::ref_ptr<KXData::CKXData> m_data;
    Ostrel::ref_ptr<CKXComixDesktop> m_desktop;
    float m_startTime = -1.0f;
};

// The final comic, shown after the last level; its end continues the game.
class CFinalComixPart : public CKXPart {
public:
    // The final comic's desktop: its page fills the window, it has no skip button, and its own
    // script ends in the continued game.
    class CFinalComixDesktop : public CKXComixDesktop {
    public:
        static constexpr const char* FINAL_LAYOUT = "place/comix_final.place";

        explicit CFinalComixDesktop(CFinalComixPart* part) : CKXComixDesktop(nullptr, FINAL_LAYOUT), m_finalPart(part)
        {
        }

        void CreateComixControls(CKXEngine* engine, KXData::CKXData* data) override;
        std::span<const SStep> GetScript() const override;
        static std::span<const SStep> GetFinalScript();

        CFinalComixPart* GetFinalPart() const noexcept { return m_finalPart; }

    private:
        CFinalComixPart* m_finalPart;
    };

    explicit CFinalComixPart(CKXEngine* engine) : CKXPart(engine) {}
    ~CFinalComixPart() override;

    // Loads the set, builds the desktop under the common desktop and starts the main music.
    void Activate() override;
    bool Update(float step, float time) override;
    void Deactivate() override;

    KXData::CKXData* GetComixData() const noexcept { return m_data.get(); }
    CFinalComixDesktop* GetComixDesktop() const noexcept { return m_desktop.get(); }

private:
    Ostrel::ref_ptr<KXData::CKXData> m_data;
    Ostrel::ref_ptr<CFinalComixDesktop> m_desktop;
};

// The part factory table's rows of the two comics.
Ostrel::ref_ptr<CKXPart> MakeComixPart(CKXEngine* engine);
Ostrel::ref_ptr<CKXPart> MakeFinalComixPart(CKXEngine* engine);
