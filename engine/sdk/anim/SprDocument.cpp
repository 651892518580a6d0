/*
 * Owns everything a sprite document holds and hands out profile ids. Sprites, bitmaps and profiles
 * live in lists addressed by position; pieces name bitmaps by that position, while profiles are
 * also found by id through a map from id to positions. AddProfile and SetProfileId must keep that
 * map and the free-id bound in step with the list.
 */
#include "engine/sdk/anim/SprDocument.h"

#include <algorithm>

#include "engine/foundation/Log.h"

namespace AnimSDK {

CSprFile::CSprFile(const Ostrel::CString& name) : m_name(name), m_maskManager(std::make_unique<CAnimMaskManager>())
{
    AddProfile("default profile");
}

CSprFile::~CSprFile()
{
    // Users go before what they point at: frames refer to mask references and hold bitmaps, and
    // bitmaps point at profiles. Left to the language, members would go in reverse order of
    // declaration, masks first.
    m_sprites.clear();
    m_bitmaps.clear();
    m_profiles.clear();
    m_nameEntries.clear();
    m_maskManager.reset();
}

CAnimSprite* CSprFile::CreateSprite(const Ostrel::CString& name)
{
    if (FindSprite(name.c_str()) != nullptr) {
        return nullptr;
    }
    CAnimSprite& sprite = AppendSprite();
    sprite.m_name = name;
    return &sprite;
}

CAnimSprite& CSprFile::AppendSprite()
{
    m_sprites.push_back(std::make_unique<CAnimSprite>(*this));
    return *m_sprites.back();
}

Ostrel::ref_ptr<CAnimBitmap> CSprFile::CreateBitmap()
{
    return Ostrel::ref_ptr<CAnimBitmap>(new CAnimBitmap(this));
}

void CSprFile::Report(const char* text)
{
    // The text is passed as an argument, since a percent sign in a file's name would otherwise be
    // taken as a format.
    Ostrel::LogError("%s", text);
}

void CSprFile::LoadImages(Ostrel::CAbstractFile& file)
{
    for (const Ostrel::ref_ptr<CAnimBitmap>& bitmap : m_bitmaps) {
        bitmap->LoadImageFromSprFile(file);
    }
}

CSprProfile& CSprFile::AddProfile(const Ostrel::CString& name)
{
    int32_t id = m_freeProfileIdBound;
    while (m_profilePositionsById.contains(id)) {
        ++id;
    }
    m_freeProfileIdBound = id + 1;
    auto profile = std::make_unique<CSprProfile>();
    profile->m_id = id;
    profile->m_name = name;
    // GetProfileCount is the new profile's position only until the push_back below.
    m_profilePositionsById[id].insert(GetProfileCount());
    m_profiles.push_back(std::move(profile));
    return *m_profiles.back();
}

void CSprFile::SetProfileId(int position, int32_t id)
{
    CSprProfile& profile = GetProfile(position);
    const auto old = m_profilePositionsById.find(profile.m_id);
    if (old != m_profilePositionsById.end()) {
        old->second.erase(position);
        if (old->second.empty()) {
            // The last holder of an id frees it, so the bound drops back: after the first profile
            // goes from 1001 to 5, the next AddProfile gives 1001.
            if (profile.m_id >= FIRST_PROFILE_ID && profile.m_id < m_freeProfileIdBound) {
                m_freeProfileIdBound = profile.m_id;
            }
            m_profilePositionsById.erase(old);
        }
    }
    profile.m_id = id;
    m_profilePositionsById[id].insert(position);
}

CSprProfile* CSprFile::FindProfile(int32_t id) const
{
    const auto found = m_profilePositionsById.find(id);
    return found == m_profilePositionsById.end() ? nullptr : &GetProfile(*found->second.begin());
}

CAnimSprite* CSprFile::FindSprite(const char* name) const
{
    const std::string_view wanted = name != nullptr ? std::string_view(name) : std::string_view();
    for (const std::unique_ptr<CAnimSprite>& sprite : m_sprites) {
        if (sprite->m_name.View() == wanted) {
            return sprite.get();
        }
    }
    return nullptr;
}

void CSprFile::ClampPiecesToBitmap(const CAnimBitmap& bitmap, int32_t width, int32_t height)
{
    const auto found = std::find_if(m_bitmaps.begin(), m_bitmaps.end(),
                                    [&](const Ostrel::ref_ptr<CAnimBitmap>& held) { return held.get() == &bitmap; });
    // Bitmaps outside the list, such as the one each frame is made with, have no position that a
    // piece could name.
    if (found == m_bitmaps.end()) {
        return;
    }
    const auto index = static_cast<int32_t>(found - m_bitmaps.begin());
    for (const std::unique_ptr<CAnimSprite>& sprite : m_sprites) {
        for (const std::unique_ptr<CAnimSprite::CAnimSpriteFrame>& frame : sprite->m_frames) {
            for (CAnimFramePiece& piece : frame->m_pieces) {
                if (piece.m_bitmapIndex == index) {
                    piece.ClampToImage(width, height);
                }
            }
        }
    }
}

} // namespace AnimSDK
