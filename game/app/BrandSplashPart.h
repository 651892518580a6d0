#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>

#include "engine/foundation/String.h"
#include "game/app/KXPart.h"

namespace KXData {
class CBrandSplashData;
}

namespace Ostrel {
class CInputManager;
}

// One picture of the brand splash with its cross-fade.
struct SplashEntry {
    Ostrel::CString name;
    float shownTime = 0.0f;
    bool done = false;
    float fade = 0.0f;
    float fadeLength = 1.0f;
    float alphaAtFade0 = 0.0f;
    float alphaAtFade1 = 1.0f;
    float alpha = 0.0f;
    bool fadingIn = false;
    bool fadeRunning = false;
};

// What the splash's timing asks of its layout.
class ISplashLayout {
public:
    virtual bool HasLayer(const char* name) const = 0;
    // The length in seconds of the scene's animation of that name; none without one.
    virtual std::optional<double> GetAnimationLength(const char* name) const = 0;
    virtual void Animate(const char* name, double time) = 0;

protected:
    ~ISplashLayout() = default;
};

namespace BrandSplash {

inline constexpr std::size_t ENTRY_COUNT = 3;
using CEntries = std::array<SplashEntry, ENTRY_COUNT>;

// How long a picture without an animation shows.
inline constexpr float DEFAULT_SHOW_TIME = 2.5f;
// A skip ends a picture only once it has shown this long.
inline constexpr float MIN_SKIP_TIME = 0.5f;
// A picture with an animation shows for the animation's length less this.
inline constexpr double ANIMATION_TAIL = 1.0;

// Any of the 256 keys or the left mouse button went down since the previous poll; a held key or
// button counts only in the step it went down.
bool IsSkipPressed(Ostrel::CInputManager& input);

// "splash_1", "splash_2", "maker_splash", each with a one-second fade.
void NameEntries(CEntries& entries);

// One update step over the entries in showing order: each picture shows until its time is up or
// a skip comes after its first half second, then fades out (all but the last) while the next one
// fades in; later pictures wait for the current one. True when all are done.
bool AdvanceEntries(CEntries& entries, float dt, bool skipped, ISplashLayout& layout);

} // namespace BrandSplash

// The first screen: the three pictures of "place/brand.place" one after the other with
// cross-fades, each cut short by a key or a click, then the fade over to the main menu.
class CBrandSplashPart final : public CKXPart {
public:
    static constexpr const char* PLACE_FILE = "place/brand.place";

    explicit CBrandSplashPart(CKXEngine* engine);
    ~CBrandSplashPart() override;

    // Loads the set at once, hides the cursor and names the pictures.
    void Activate() override;
    // Throws CException "Couldn't find place file '%s'" without the layout.
    bool Update(float step, float time) override;
    // Black, then the pictures that show, the first on top. Throws like Update.
    void Render() override;
    // Deletes the set; the part stays active.
    void Deactivate() override;

    const BrandSplash::CEntries& GetEntries() const noexcept { return m_entries; }

private:
    std::unique_ptr<KXData::CBrandSplashData> m_data;
    BrandSplash::CEntries m_entries;
};

// The part factory of the engine's slot.
Ostrel::ref_ptr<CKXPart> MakeBrandSplashPart(CKXEngine* engine);
