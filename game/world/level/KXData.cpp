/*
 * Loads the resource sets of the game's screens and plays sounds from them. Load makes the local
 * managers a set lacks and calls its DeclareResources, which names the fonts, layouts, sprites,
 * particles and sound part it needs; then it either starts the application's delayed loading or
 * creates the textures at once. Built fonts are shared between sets through a common cache. A
 * second cache keeps single sprites by slot number, and every set that is destroyed releases its
 * own managers and then sweeps out the entries whose sprite file has gone.
 */
#include "game/world/level/KXData.h"

#include <strings.h>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/place/PlaceFile.h"
#include "engine/sound/SampleBank.h"
#include "engine/sprite/FontSprite.h"
#include "engine/sprite/SprFile.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/menu/FontRegistry.h"

namespace KXData {

using Ostrel::ref_ptr;
using Ostrel::ThrowException;
namespace Graphics = Ostrel::Graphics;
namespace PlaceFile = Ostrel::Graphics::PlaceFile;
namespace Sound = Ostrel::Sound;

bool g_DeclareOnly = false;
CKXCommonData* g_CommonData = nullptr;

namespace {

// Null must not reach a %s in the messages below, so it is turned into an empty text first.
const char* TextOrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

} // namespace

// A copy shares the managers and the sound part with its original, while its reference counter
// starts afresh instead of taking over the original's count.
CKXData::CKXData(const CKXData& other) noexcept
    : Ostrel::CReferenced(other)
    , Ostrel::CRefCounter<CKXData>()
    , m_application(other.m_application)
    , m_delayed(other.m_delayed)
    , m_placeFiles(other.m_placeFiles)
    , m_sprFiles(other.m_sprFiles)
    , m_glintFiles(other.m_glintFiles)
    , m_sampleBank(other.m_sampleBank)
{
}

CKXData::~CKXData()
{
    // Any set that goes, a temporary copy included, silences its part: the screen it served is
    // leaving.
    if (m_sampleBank != nullptr && m_sampleBank->GetRefCount() > 0) {
        m_sampleBank->PlayMusic(nullptr, 0, 0.0);
        m_sampleBank->GetDescription().StopAllFX();
    }
    m_sampleBank.reset();
    m_placeFiles.reset();
    m_sprFiles.reset();
    m_glintFiles.reset();
    m_application = nullptr;
    // The sweep must follow the resets above. An entry counts as valid while its sprite file is
    // still referenced, so sweeping first would keep entries whose files these resets are about to
    // release.
    SweepDataCache();
}

// Goes from the given part to its bank and stops the effects of every part in it, not only those
// of the part passed in. It makes no call for music.
void StopAllSounds(Sound::CSampleBankPart& part)
{
    for (const ref_ptr<Sound::CSampleBank::CSampleBankPartDesc>& bankPart : part.GetDescription().GetBank().GetParts()) {
        bankPart->StopAllFX();
    }
}

// The application must be set before this is called. A manager that is still referenced is kept,
// so loading a set again adds to the same one.
void CKXData::Load()
{
    Graphics::CGraphics& graphics = m_application->GetDataGraphics();
    if (m_placeFiles == nullptr || m_placeFiles->GetRefCount() < 1) {
        m_placeFiles = new PlaceFile::CPlaceFileLocalManager(graphics);
    }
    if (m_sprFiles == nullptr || m_sprFiles->GetRefCount() < 1) {
        m_sprFiles = new Graphics::CSprFileLocalManager(graphics);
    }
    if (m_glintFiles == nullptr || m_glintFiles->GetRefCount() < 1) {
        // An application without a particle library gets no local manager here. That matters only
        // to a set that declares particle files, because AddGlintFile throws without one.
        if (Ostrel::Particles::CGlintFileManager* particles = PlaceFile::GetPlaceFileManager(graphics)->GetParticleFiles()) {
            m_glintFiles = new Ostrel::Particles::CGlintFileLocalManager(*particles);
        }
    }
    DeclareResources();
    // With the flag up, neither the delayed loading nor the final texture pass runs.
    // DeclareResources has already done its work by then, including any textures that AddFont
    // created.
    if (g_DeclareOnly) {
        return;
    }
    // Read only after DeclareResources, so a set can still choose its way of loading while it
    // declares, as CDataLoadingPart does.
    if (m_delayed) {
        m_application->RunDataLoading();
    } else {
        m_sprFiles->CreateTextures();
    }
}

void CKXData::AddSprFile(const char* name)
{
    m_sprFiles->LoadSprFile(name, m_delayed);
}

void CKXData::AddPlaceFile(const char* name)
{
    m_placeFiles->LoadPlaceFile(name, m_delayed);
}

void CKXData::AddGlintFile(const char* name)
{
    if (m_glintFiles == nullptr) {
        ThrowException("Can't load particle file '%s': the application has no particle library", TextOrEmpty(name));
    }
    // The flag is fixed at true and does not follow m_delayed, as it does for sprite and layout
    // files.
    m_glintFiles->LoadGlintFile(name, true);
}

ref_ptr<Graphics::CFont> CKXData::AddFont(const char* name)
{
    const Ostrel::CString requested(TextOrEmpty(name));
    KXMenu::CFontCache& cache = KXMenu::GetFontCache();
    // A hit returns before the font's sprite file is added, so a set that asks for a font built
    // earlier does not add that file to its own manager.
    if (const auto found = cache.find(requested); found != cache.end()) {
        return found->second;
    }
    const char* sprFileName = FONT_SPRITE_FILE;
    const char* built = requested.c_str();
    if (m_application->GetLanguage().View() == "JP") {
        sprFileName = FONT_SPRITE_FILE_JP;
        // The Japanese sprite file has no white medium font: the plain one stands in for it.
        if (requested.View() == "middle_white") {
            built = "middle_font";
        }
    }
    AddSprFile(sprFileName);
    // The font is built from this file a few lines below, so a set that is not delayed creates the
    // textures now instead of waiting for the end of Load.
    if (!m_delayed) {
        m_sprFiles->CreateTextures();
    }
    const Ostrel::CLocaleManager* locales = CKXLocaleManager::GetInstance().GetLocaleManager();
    if (locales == nullptr) {
        ThrowException("ERROR: Can't find font '%s'", built);
    }
    const ref_ptr<Graphics::SprFile::CSprFile> file = m_sprFiles->GetSprFile(sprFileName);
    ref_ptr<Graphics::CFont> font = Graphics::CreateLocaleFont(m_application->GetDataGraphics(), *locales, *file, built);
    // Stored under the name asked for, not the one built. In Japanese a request for middle_white
    // builds middle_font but is kept as middle_white, so the next such request is a hit;
    // middle_font itself gets its own entry.
    cache[requested] = font;
    return font;
}

void CKXData::SetSampleBank(const char* name)
{
    Sound::CSampleBank* bank = m_application->GetDataSoundBank();
    if (bank == nullptr) {
        ThrowException("Can't find sound part '%s'", TextOrEmpty(name));
    }
    ref_ptr<Sound::CSampleBankPart> part = bank->GetPart(name);
    // Every part object lists the part's samples; the sample manager shares what an earlier set
    // loaded, so only the first set that selects a part decodes its sounds.
    part->GetDescription().LoadSamples(part->GetLocalManager(), m_delayed);
    part->SetLoaded(true);
    // Assigned last, so a throw while the part is fetched or loaded leaves the previous part in
    // place.
    m_sampleBank = std::move(part);
}

// The result is a reference, so a failure has to throw. A set that has no layout manager yet
// reports the file as missing, in the same way as an unknown name.
PlaceFile::CPlaceLayer& CKXData::FindPlaceLayer(const char* placeFile, const char* layer) const
{
    PlaceFile::CPlaceFile* file = m_placeFiles != nullptr ? m_placeFiles->GetPlaceFile(placeFile) : nullptr;
    if (file == nullptr) {
        ThrowException("Can't find place file '%s'", TextOrEmpty(placeFile));
    }
    PlaceFile::CPlaceLayer* found = file->FindLayer(layer);
    if (found == nullptr) {
        ThrowException("Can't find layer '%s' in place file '%s'", TextOrEmpty(layer), file->GetFileName().c_str());
    }
    return *found;
}

Graphics::SprFile::CSprFile* CKXData::GetSprFile(const char* name) const
{
    // Searches the manager of the application's graphics and not m_sprFiles, so a file loaded by
    // another set is found as well. An entry without references counts as missing.
    const ref_ptr<Graphics::CSprFileManager> manager = Graphics::GetSprFileManager(m_application->GetDataGraphics());
    const ref_ptr<Graphics::SprFile::CSprFile> found = manager->Find(TextOrEmpty(name));
    if (found == nullptr) {
        ThrowException("Couln't find spr file '%s'", TextOrEmpty(name));
    }
    if (found->GetRefCount() <= 0) {
        ThrowException("Couldn't find spr file '%s'", TextOrEmpty(name));
    }
    // The plain pointer holds no reference; the file lives on only while something else, such as a
    // loaded set, keeps it.
    return found.get();
}

Graphics::CSprite* CKXData::GetProductIcon(int32_t wish) const
{
    // The value's name in the wish table is also the sprite's name, so the two must match. The
    // sprite file has to be loaded already, or GetSprFile throws.
    return GetSprFile("spr/product_icons.spr")->GetSprite(EnumValueToName(GetWishTable(), wish), true);
}

// The common check for the calls that take an ESoundID. A set without a live part logs a warning
// and gives null, and the caller then does nothing, so a missing sound part never stops the game
// with an exception.
Sound::CSampleBankPart* CKXData::SoundPart(const char* operation, ESoundID id)
{
    const char* soundName = GetSoundIdName(id);
    if (m_sampleBank == nullptr || m_sampleBank->GetRefCount() <= 0) {
        Ostrel::LogError("WARNING: %s('%s'): the resource set has no sound part", operation, soundName);
        return nullptr;
    }
    return m_sampleBank.get();
}

void CKXData::PlaySound(ESoundID id)
{
    // The ref_ptr holds the part for the length of the call, even if m_sampleBank is changed
    // meanwhile. The methods below do the same.
    if (const ref_ptr<Sound::CSampleBankPart> part = SoundPart("PlaySound", id)) {
        part->PlayFX(GetSoundIdName(id));
    }
}

void CKXData::PlaySoundEx(ESoundID id)
{
    if (const ref_ptr<Sound::CSampleBankPart> part = SoundPart("PlaySoundEx", id)) {
        part->PlayFXLooped(GetSoundIdName(id));
    }
}

void CKXData::PlaySoundWithParams(ESoundID id, Sound::CSamplePlayParams params)
{
    if (const ref_ptr<Sound::CSampleBankPart> part = SoundPart("PlaySoundWithParams", id)) {
        part->PlayFXWithParams(GetSoundIdName(id), params);
    }
}

void CKXData::SetSoundVolumePan(ESoundID id, float volume, float pan)
{
    if (const ref_ptr<Sound::CSampleBankPart> part = SoundPart("SetSoundVolumePan", id)) {
        part->SetFXVolumePan(GetSoundIdName(id), volume, pan);
    }
}

void CKXData::StopSound(ESoundID id)
{
    if (const ref_ptr<Sound::CSampleBankPart> part = SoundPart("StopSound", id)) {
        part->StopFX(GetSoundIdName(id));
    }
}

bool CKXData::IsSoundPlaying(ESoundID id)
{
    const ref_ptr<Sound::CSampleBankPart> part = SoundPart("IsSoundPlaying", id);
    // Without a part the answer is false, but SoundPart still logs its warning each time this is
    // asked.
    return part != nullptr && part->IsFXPlaying(GetSoundIdName(id));
}

void CKXData::PlayMusic(ESoundID id)
{
    if (const ref_ptr<Sound::CSampleBankPart> part = SoundPart("PlayMusic", id)) {
        part->PlayMusic(GetSoundIdName(id), 0, -1.0);
    }
}

void CKXData::PlayMusicByName(const char* musicId)
{
    // The id comes as text, so the check is made here; SoundPart works from an ESoundID.
    if (m_sampleBank == nullptr || m_sampleBank->GetRefCount() <= 0) {
        Ostrel::LogError("WARNING: PlayMusicByName('%s'): the resource set has no sound part", TextOrEmpty(musicId));
        return;
    }
    const ref_ptr<Sound::CSampleBankPart> part = m_sampleBank;
    part->PlayMusic(musicId, 0, -1.0);
}

// --- The screens' sets -------------------------------------------------------------------------------------

void CKXCommonData::DeclareResources()
{
    SetSampleBank("common");
    for (const char* font : {"small_font", "simple_decor", "title_font", "middle_white", "middle_font"}) {
        AddFont(font);
    }
    AddSprFile("spr/cursors.spr");
    AddSprFile("spr/controls.spr");
    AddPlaceFile("place/CommonMenuDlg.place");
}

PlaceFile::CPlaceFile* CKXCommonData::GetPlaceFile(const char* name) const
{
    return GetPlaceFileManager()->GetPlaceFile(name);
}

void CBrandSplashData::DeclareResources()
{
    AddPlaceFile("place/brand.place");
}

void CDataLoadingPart::DeclareResources()
{
    // Must come before the Add calls, which read m_delayed as they run. Load reads it again
    // afterwards, so this set's textures are created at once and no delayed loading is started.
    SetDelayed(false);
    for (const char* font : {"simple_decor", "small_font", "middle_font"}) {
        AddFont(font);
    }
    AddPlaceFile("place/loading.place");
    // The loading screen must draw again first after the display was lost.
    PlaceFile::CPlaceFile* layout = GetPlaceFileManager()->GetPlaceFile("place/loading.place");
    // The sprite files are taken from the layout's own library, so the layout has to be added
    // first. Files that the set added through AddFont are not walked separately.
    for (const ref_ptr<Graphics::SprFile::CSprFile>& file : layout->GetSpriteLibrary().GetLocalManager().GetObjects()) {
        file->SetRestoreFirst(true);
    }
}

void CKXMainMenuData::DeclareResources()
{
    SetSampleBank("main_menu");
    AddPlaceFile("place/MainMenuDlg.place");
    AddPlaceFile("place/CommonMenuDlg.place");
    AddSprFile("spr/controls.spr");
}

void CKXGameData::DeclareResources()
{
    for (const char* font : {"numeric_font", "numeric_font_small", "title_font", "simple_decor", "middle_white"}) {
        AddFont(font);
    }
    SetSampleBank("game");
    for (const char* file :
         {"particles/unit_drop.pfx", "particles/game_effects.pfx", "particles/water_circles.pfx",
          "particles/shop_item_buy.pfx", "particles/hints.pfx", "particles/mole.pfx", "particles/talking.pfx",
          "particles/hog_snake.pfx", "particles/upgrade_buy.pfx", "particles/task_strike.pfx",
          "particles/worm_hit.pfx", "particles/collect_1.pfx", "particles/task_1.pfx", "particles/medical_1.pfx",
          "particles/hog_hint.pfx", "particles/customer_ticket.pfx", "particles/int_collect.pfx"}) {
        // The first of these throws when the application has no particle library, and the layouts
        // and sprites below are then not declared.
        AddGlintFile(file);
    }
    for (const char* file : {"place/GameMenus.place", "place/CommonMenuDlg.place", "place/KXPosHelper.place",
                             "place/LevelMap.place", "place/mole.place", "place/mini_map.place"}) {
        AddPlaceFile(file);
    }
    for (const char* file : {"spr/units.spr", "spr/objects.spr", "spr/cursors.spr", "spr/animals.spr",
                             "spr/controls.spr", "spr/game_shop.spr", "spr/game_menus.spr", "spr/terra.spr",
                             "spr/product_icons.spr", "spr/receipts.spr", "spr/int_collect.spr"}) {
        AddSprFile(file);
    }
    // Register looks its file up at once when the slot is empty, so these calls come after the
    // sprite files are added. spr/mini_map.spr is not in the list above: it has to be loaded some
    // other way by now for slot 1 to be filled.
    CDataCacheSprite::Register(0, "spr/units.spr", "unit_shadow");
    CDataCacheSprite::Register(1, "spr/mini_map.spr", "RED_CROSS_MINIMAP");
}

void CKXInterierData::DeclareResources()
{
    SetSampleBank("interier");
    AddSprFile("spr/interier.spr");
    AddSprFile("spr/int_collect.spr");
    AddPlaceFile("place/interier.place");
    for (const char* font : {"numeric_font", "numeric_font_small", "title_font", "simple_decor", "middle_white"}) {
        AddFont(font);
    }
    AddPlaceFile("place/GameMenus.place");
}

void CDataComixPart::DeclareResources()
{
    SetSampleBank("comix");
    AddFont("simple_decor");
    AddPlaceFile("place/comix_intro.place");
    AddPlaceFile("place/CommonMenuDlg.place");
}

void CDataFinalComixPart::DeclareResources()
{
    SetSampleBank("final_comix");
    AddFont("simple_decor");
    AddPlaceFile("place/comix_final.place");
    AddPlaceFile("place/CommonMenuDlg.place");
}

// Selects no sound part, so unless one is set elsewhere, sound calls on this set log a warning and
// play nothing.
void CKXHelpData::DeclareResources()
{
    AddPlaceFile("place/help.place");
    for (const char* font : {"numeric_font", "numeric_font_small", "title_font", "simple_decor", "middle_white"}) {
        AddFont(font);
    }
}

// --- The data cache ----------------------------------------------------------------------------------------

CDataCache& GetDataCache()
{
    // One cache for the whole program, made on first use.
    static CDataCache cache;
    return cache;
}

int CDataCacheSprite::Register(int slot, const char* sprFileName, const char* spriteName)
{
    std::unique_ptr<CDataCacheBase>& entry = GetDataCache().at(static_cast<size_t>(slot));
    // A filled slot is left alone, even when other names are passed, so declaring the game set
    // again keeps the first sprite. A slot can be filled anew only after it was swept or cleared.
    if (entry != nullptr) {
        return slot;
    }
    if (g_CommonData == nullptr) {
        ThrowException("Couln't find spr file '%s'", TextOrEmpty(sprFileName));
    }
    // Built aside and moved in at the end, so a throw during the look-up leaves the slot empty.
    auto cached = std::make_unique<CDataCacheSprite>();
    cached->sprite = g_CommonData->GetSprFile(sprFileName)->GetSprite(spriteName, true);
    cached->graphics = &g_CommonData->GetApplication()->GetDataGraphics();
    cached->sprFileName = sprFileName;
    cached->spriteName = spriteName;
    entry = std::move(cached);
    return slot;
}

bool CDataCacheSprite::IsValid() const
{
    if (graphics == nullptr) {
        return false;
    }
    // Looks the file up again by its name instead of touching the sprite, which may already have
    // gone with its file.
    const ref_ptr<Graphics::CSprFileManager> manager = Graphics::GetSprFileManager(*graphics);
    const ref_ptr<Graphics::SprFile::CSprFile> file = manager->Find(sprFileName);
    return file != nullptr && file->GetRefCount() > 0;
}

Graphics::CSprite* GetCachedSprite(int slot)
{
    const CDataCache& cache = GetDataCache();
    // The range test must come before the index, which is not checked. An empty slot and an entry
    // of another type also give null, through the cast.
    if (slot < 0 || slot >= CDataCacheSprite::SLOT_COUNT) {
        return nullptr;
    }
    const auto* entry = dynamic_cast<const CDataCacheSprite*>(cache[static_cast<size_t>(slot)].get());
    return entry != nullptr ? entry->sprite : nullptr;
}

void ClearDataCache()
{
    for (std::unique_ptr<CDataCacheBase>& entry : GetDataCache()) {
        entry.reset();
    }
}

// Entries are emptied in place and not removed, so slot numbers keep their meaning and Register
// can fill a swept slot again.
void SweepDataCache()
{
    for (std::unique_ptr<CDataCacheBase>& entry : GetDataCache()) {
        if (entry != nullptr && !entry->IsValid()) {
            entry.reset();
        }
    }
}

} // namespace KXData
