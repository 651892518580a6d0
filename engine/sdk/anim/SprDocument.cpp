#include "engine/sdk/anim/SprDocument.h"

#include <algorithm>

#include "engine/foundation/Log.h"

namespace AnimSDK {

CSprFile::CSprFile(const Ostrel::CString& name) : m_Name(name), m_MaskManager(std::make_unique<CAnimMaskManager>())
{
    AddProfile("default profile");
}

CSprFile::~CSprFile()
{
    m_Sprites.clear();
    m_Bitmaps.clear();
    m_Profiles.clear();
    m_NameEntries.clear();
    m_MaskManager.reset();
}

CAnimSprite* CSprFile::CreateSprite(const Ostrel::CString& name)
{
    if (FindSprite(name.c_str()) != nullptr) {
        return nullptr;
    }
    CAnimSprite& sprite = AppendSprite();
    sprite.m_Name = name;
    return &sprite;
}

CAnimSprite& CSprFile::AppendSprite()
{
    m_Sprites.push_back(std::make_unique<CAnimSprite>(*this));
    return *m_Sprites.back();
}

Ostrel::ref_ptr<CAnimBitmap> CSprFile::CreateBitmap()
{
    return Ostrel::ref_ptr<CAnimBitmap>(new CAnimBitmap(this));
}

void CSprFile::Report(const char* text)
{
    Ostrel::LogError("%s", text);
}

void CSprFile::LoadImages(Ostrel::CAbstractFile& file)
{
    for (const Ostrel::ref_ptr<CAnimBitmap>& bitmap : m_Bitmaps) {
        bitmap->LoadImageFromSprFile(file);
    }
}

CSprProfile& CSprFile::AddProfile(const Ostrel::CString& name)
{
    int32_t id = m_FreeProfileIdBound;
    while (m_ProfilePositionsById.contains(id)) {
        ++id;
    }
    m_FreeProfileIdBound = id + 1;
    auto profile = std::make_unique<CSprProfile>();
    profile->m_Id = id;
    profile->m_Name = name;
    m_ProfilePositionsById[id].insert(GetProfileCount());
    m_Profiles.push_back(std::move(profile));
    return *m_Profiles.back();
}

void CSprFile::SetProfileId(int position, int32_t id)
{
    CSprProfile& profile = GetProfile(position);
    const auto old = m_ProfilePositionsById.find(profile.m_Id);
    if (old != m_ProfilePositionsById.end()) {
        old->second.erase(position);
        if (old->second.empty()) {
            if (profile.m_Id >= FIRST_PROFILE_ID && profile.m_Id < m_FreeProfileIdBound) {
                m_FreeProfileIdBound = profile.m_Id;
            }
            m_ProfilePositionsById.erase(old);
        }
    }
    profile.m_Id = id;
    m_ProfilePositionsById[id].insert(position);
}

CSprProfile* CSprFile::FindProfile(int32_t id) const
{
    const auto found = m_ProfilePositionsById.find(id);
    return found == m_ProfilePositionsById.end() ? nullptr : &GetProfile(*found->second.begin());
}

CAnimSprite* CSprFile::FindSprite(const char* name) const
{
    const std::string_view wanted = name != nullptr ? std::string_view(name) : std::string_view();
    for (const std::unique_ptr<CAnimSprite>& sprite : m_Sprites) {
        if (sprite->m_Name.View() == wanted) {
            return sprite.get();
        }
    }
    return nullptr;
}

void CSprFile::ClampPiecesToBitmap(const CAnimBitmap& bitmap, int32_t width, int32_t height)
{
    const auto found = std::find_if(m_Bitmaps.begin(), m_Bitmaps.end(),
                                    [&](const Ostrel::ref_ptr<CAnimBitmap>& held) { return held.get() == &bitmap; });
    if (found == m_Bitmaps.end()) {
        return;
    }
    const auto index = static_cast<int32_t>(found - m_Bitmaps.begin());
    for (const std::unique_ptr<CAnimSprite>& sprite : m_Sprites) {
        for (const std::unique_ptr<CAnimSprite::CAnimSpriteFrame>& frame : sprite->m_Frames) {
            for (CAnimFramePiece& piece : frame->m_Pieces) {
                if (piece.m_BitmapIndex == index) {
                    piece.ClampToImage(width, height);
                }
            }
        }
    }
}

} // namespace AnimSDK
