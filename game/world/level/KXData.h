#pragma once

#include <array>
#include <memory>

#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "engine/graphics/Font.h"
#include "engine/particles/ParticleFiles.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/sound/SampleBankPart.h"
#include "engine/sound/SamplePlayParams.h"
#include "engine/sprite/SprFileManager.h"
#include "game/world/level/SoundID.h"

namespace Ostrel::Graphics {
class CGraphics;
class CSprite;
} // namespace Ostrel::Graphics

namespace Ostrel::Sound {
class CSampleBank;
}

// The resource sets of the screens: the layouts, sprite files, fonts, particle files and the part
// of the sound bank that one screen uses, loaded at once or queued for the loading screen.
namespace KXData {

// What a resource set needs of the game's application.
class IDataApplication {
public:
    virtual ~IDataApplication() = default;

    // The renderer's back end; the sets' managers live on it.
    virtual Ostrel::Graphics::CGraphics& GetDataGraphics() = 0;
    // Null when the application has no sound bank.
    virtual Ostrel::Sound::CSampleBank* GetDataSoundBank() = 0;
    // The active language code, filled from the locale's active language when still empty.
    virtual Ostrel::CString GetLanguage() = 0;
    // The loading-screen loop over everything that any manager has queued.
    virtual void RunDataLoading() = 0;
};

class CKXCommonData;

// While set, Load stops after the declarations: the screen engine sets it while a part declares
// its set, so that one loading loop loads what several sets declared.
extern bool g_DeclareOnly;

class CKXData : public Ostrel::CReferenced, public Ostrel::CRefCounter<CKXData> {
public:
    static constexpr const char* FONT_SPRITE_FILE = "spr/fonts.spr";
    static constexpr const char* FONT_SPRITE_FILE_JP = "spr/fonts_jp.spr";

    // Delayed, without managers until Load.
    explicit CKXData(IDataApplication* application) noexcept : m_application(application) {}
    // Shares the other set's managers and sound part; everything stays loaded.
    CKXData(const CKXData& other) noexcept;
    CKXData& operator=(const CKXData&) = delete;
    // Silences the set's sound part (its music off, its effects stopped), releases everything and
    // forgets the data-cache entries whose sprite file has gone.
    ~CKXData() override;

    // Makes the managers that are missing or dead, declares the set's files, and loads them unless
    // g_DeclareOnly is set: a delayed set through the loading loop, another by making its sprite
    // textures.
    void Load();
    virtual void DeclareResources() {}

    void AddSprFile(const char* name);
    void AddPlaceFile(const char* name);
    void AddGlintFile(const char* name);
    // The cached font of that name, else built from the font sprite file with the locale's metrics
    // and cached under the name asked for.
    Ostrel::ref_ptr<Ostrel::Graphics::CFont> AddFont(const char* name);
    // The part of the application's sound bank; the first set that selects a part loads its sounds.
    void SetSampleBank(const char* name);

    Ostrel::ref_ptr<Ostrel::Graphics::CSprFileLocalManager> GetSprFileManager() const { return m_sprFiles; }
    Ostrel::ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFileLocalManager> GetPlaceFileManager() const
    {
        return m_placeFiles;
    }
    Ostrel::ref_ptr<Ostrel::Particles::CGlintFileLocalManager> GetGlintFileManager() const { return m_glintFiles; }
    // Null for a set without a sound part.
    Ostrel::ref_ptr<Ostrel::Sound::CSampleBankPart> GetSampleBank() const { return m_sampleBank; }

    // Any loaded place file's layer (case-insensitive). Throws CException "Couldn't find place file
    // '%s'" or "Can't find layer '%s' in place file '%s'".
    Ostrel::Graphics::PlaceFile::CPlaceLayer& FindPlaceLayer(const char* placeFile, const char* layer) const;
    // Any loaded sprite file, not counted. Throws CException "Couln't find spr file '%s'", or
    // "Couldn't find spr file '%s'" for one that is going.
    Ostrel::Graphics::SprFile::CSprFile* GetSprFile(const char* name) const;
    // The icon of "spr/product_icons.spr" named like the EWish value, which must exist.
    Ostrel::Graphics::CSprite* GetProductIcon(int32_t wish) const;

    // Sounds by id through the set's part. Without a part a call does nothing but log a warning;
    // an id outside ESoundID throws.
    void PlaySound(ESoundID id);
    void PlaySoundEx(ESoundID id);
    void PlaySoundWithParams(ESoundID id, Ostrel::Sound::CSamplePlayParams params);
    void SetSoundVolumePan(ESoundID id, float volume, float pan);
    void StopSound(ESoundID id);
    bool IsSoundPlaying(ESoundID id);
    // The track from its start.
    void PlayMusic(ESoundID id);
    // Null stops the music.
    void PlayMusicByName(const char* musicId);

    IDataApplication* GetApplication() const noexcept { return m_application; }
    bool IsDelayed() const noexcept { return m_delayed; }

protected:
    void SetDelayed(bool delayed) noexcept { m_delayed = delayed; }

private:
    // The part for a sound call, or null after the warning.
    Ostrel::Sound::CSampleBankPart* SoundPart(const char* operation, ESoundID id);

    IDataApplication* m_application;
    bool m_delayed = true;
    Ostrel::ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFileLocalManager> m_placeFiles;
    Ostrel::ref_ptr<Ostrel::Graphics::CSprFileLocalManager> m_sprFiles;
    Ostrel::ref_ptr<Ostrel::Particles::CGlintFileLocalManager> m_glintFiles;
    Ostrel::ref_ptr<Ostrel::Sound::CSampleBankPart> m_sampleBank;
};

// The bank part's StopAllSounds: stops every buffer of every effect of every part of the part's
// bank. The music is left to PauseMusic and ResumeMusic, which fade it.
void StopAllSounds(Ostrel::Sound::CSampleBankPart& part);

// The set that the screen engine makes once and keeps for the whole run.
class CKXCommonData final : public CKXData {
public:
    using CKXData::CKXData;
    void DeclareResources() override;
    // A loaded place file. Throws CException "Couldn't find place file '%s'".
    Ostrel::Graphics::PlaceFile::CPlaceFile* GetPlaceFile(const char* name) const;
};

// The common set, once the screen engine has loaded it; null before.
extern CKXCommonData* g_CommonData;

class CBrandSplashData final : public CKXData {
public:
    explicit CBrandSplashData(IDataApplication* application) noexcept : CKXData(application) { SetDelayed(false); }
    void DeclareResources() override;
};

class CDataLoadingPart final : public CKXData {
public:
    explicit CDataLoadingPart(IDataApplication* application) noexcept : CKXData(application) { SetDelayed(false); }
    void DeclareResources() override;
};

class CKXMainMenuData final : public CKXData {
public:
    using CKXData::CKXData;
    void DeclareResources() override;
};

class CKXGameData final : public CKXData {
public:
    using CKXData::CKXData;
    void DeclareResources() override;
};

class CKXInterierData final : public CKXData {
public:
    using CKXData::CKXData;
    void DeclareResources() override;
};

class CDataComixPart final : public CKXData {
public:
    using CKXData::CKXData;
    void DeclareResources() override;
};

class CDataFinalComixPart final : public CKXData {
public:
    using CKXData::CKXData;
    void DeclareResources() override;
};

class CKXHelpData final : public CKXData {
public:
    using CKXData::CKXData;
    void DeclareResources() override;
};

// An entry of the data cache: something kept ready for drawing without a look-up by name.
class CDataCacheBase {
public:
    virtual ~CDataCacheBase() = default;
    virtual bool IsValid() const = 0;
};

class CDataCacheSprite final : public CDataCacheBase {
public:
    static constexpr int SLOT_COUNT = 2;

    // Fills an empty slot with the sprite of that file (which must be loaded and hold the sprite);
    // a filled slot stays as it is. Returns the slot.
    static int Register(int slot, const char* sprFileName, const char* spriteName);

    // True while the sprite file is still loaded.
    bool IsValid() const override;

    Ostrel::Graphics::CSprite* sprite = nullptr;
    // Whose sprite-file manager tells whether the file is still loaded.
    Ostrel::Graphics::CGraphics* graphics = nullptr;
    // Static texts, not copied.
    const char* sprFileName = nullptr;
    const char* spriteName = nullptr;
};

using CDataCache = std::array<std::unique_ptr<CDataCacheBase>, CDataCacheSprite::SLOT_COUNT>;
CDataCache& GetDataCache();
// The sprite of a filled sprite slot, else null.
Ostrel::Graphics::CSprite* GetCachedSprite(int slot);
void ClearDataCache();
// Deletes every entry whose IsValid is false.
void SweepDataCache();

} // namespace KXData
