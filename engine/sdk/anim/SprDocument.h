#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "engine/sdk/anim/AnimBitmap.h"
#include "engine/sdk/anim/AnimMask.h"
#include "engine/sdk/anim/AnimSprite.h"
#include "engine/sdk/anim/SprProfile.h"

// The document of a `.spr` sprite file (magic "anim"): the packed images it cuts its sprites from,
// their packing profiles, the sprites with their frames and pieces, and the masks.
namespace AnimSDK {

class CSprReader;

class CSprFile {
public:
    static constexpr uint32_t MAGIC = 0x6D696E61;  // "anim"
    static constexpr uint32_t MAX_FILE_VERSION = 0x1060;
    static constexpr int32_t FIRST_PROFILE_ID = 1001;

    // Keeps the name, and makes the first profile, "default profile".
    explicit CSprFile(const Ostrel::CString& name);
    CSprFile(const CSprFile&) = delete;
    CSprFile& operator=(const CSprFile&) = delete;
    // Releases the sprites, the bitmaps, the profiles, the name entries and the masks, in that order.
    virtual ~CSprFile();

    // A new sprite at the end of the list, or null when one of that name exists.
    virtual CAnimSprite* CreateSprite(const Ostrel::CString& name);
    virtual Ostrel::ref_ptr<CAnimBitmap> CreateBitmap();
    // The document's messages; they go to the log.
    virtual void Report(const char* text);

    // Reads a whole file from the archive's position. Throws CException for a file that is not a
    // sprite file, of a newer version or damaged; what was read so far stays in the document.
    void Load(Ostrel::CArchive& archive);
    // Decodes the images of every bitmap, in order, from the open sprite file.
    void LoadImages(Ostrel::CAbstractFile& file);

    // A profile with the defaults and the lowest free id from 1001 up, appended.
    CSprProfile& AddProfile(const Ostrel::CString& name);
    // Gives the profile at the position another id.
    void SetProfileId(int position, int32_t id);
    // The first profile with the id, or null.
    CSprProfile* FindProfile(int32_t id) const;

    // The first sprite of exactly that name; no name matches the first sprite without one.
    CAnimSprite* FindSprite(const char* name) const;
    // Clamps the source rectangles of the pieces cut from the bitmap to its decoded size.
    void ClampPiecesToBitmap(const CAnimBitmap& bitmap, int32_t width, int32_t height);

    const Ostrel::CString& GetName() const noexcept { return m_name; }
    int GetSpriteCount() const noexcept { return static_cast<int>(m_sprites.size()); }
    CAnimSprite& GetSprite(int position) const { return *m_sprites[static_cast<size_t>(position)]; }
    int GetBitmapCount() const noexcept { return static_cast<int>(m_bitmaps.size()); }
    Ostrel::ref_ptr<CAnimBitmap> GetBitmap(int position) const { return m_bitmaps[static_cast<size_t>(position)]; }
    int GetProfileCount() const noexcept { return static_cast<int>(m_profiles.size()); }
    CSprProfile& GetProfile(int position) const { return *m_profiles[static_cast<size_t>(position)]; }
    const std::vector<CSprNameEntry>& GetNameEntries() const noexcept { return m_nameEntries; }
    const CAnimMaskManager& GetMaskManager() const noexcept { return *m_maskManager; }

private:
    friend class CSprReader;

    CAnimSprite& AppendSprite();

    Ostrel::CString m_name;
    std::vector<std::unique_ptr<CAnimSprite>> m_sprites;
    std::vector<Ostrel::ref_ptr<CAnimBitmap>> m_bitmaps;
    std::vector<std::unique_ptr<CSprProfile>> m_profiles;
    std::vector<CSprNameEntry> m_nameEntries;
    std::unique_ptr<CAnimMaskManager> m_maskManager;
    // Positions of the profiles by id, and a bound below which every id from 1001 is taken.
    std::map<int32_t, std::set<int>> m_profilePositionsById;
    int32_t m_freeProfileIdBound = FIRST_PROFILE_ID;
};

} // namespace AnimSDK
