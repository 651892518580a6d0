/*
 * Turns a parsed sprite document into engine records and keeps their textures usable across device
 * resets. Read loads the document, Build makes an entry per bitmap and a record per sprite and
 * links pieces to the entry they are cut from, and the entries then decode pixels and make
 * textures. Making a texture calls back into UpdatePieceUVs, which writes coordinates into the
 * linked pieces. Records and entries point into the document, so it is loaded before them and
 * destroyed after them.
 */
#include "engine/sprite/SprFile.h"

#include <algorithm>

#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/DeviceObject.h"
#include "engine/sprite/Sprite.h"

namespace Ostrel::Graphics::SprFile {

CSprFile::CSprFile(CGraphics& graphics, const char* name)
    : m_openName(name), m_graphics(&graphics), m_textures(graphics)
{
    SetName(NormalizeFileName(name));
    m_document = std::make_unique<CAnimSDKSprFile>(GetName());
}

CSprFile::~CSprFile()
{
    m_textures.Clear();
    m_bitmapEntries.clear();
    // Deletes the cached sprites too, which sign off through RemoveLiveSprite; this has to precede
    // the loop below, which would otherwise delete them a second time.
    m_spriteRecords.clear();
    // What is left was made by CreateSprite for callers that did not give it back.
    const std::vector<CSprite*> remaining = std::move(m_liveSprites);
    // The list was moved out first, so a RemoveLiveSprite call made during a delete cannot change
    // the vector being walked.
    for (CSprite* sprite : remaining) {
        sprite->Unhook();
        delete sprite;
    }
    m_document.reset();
}

void CSprFile::Read(CArchive& archive, bool createTextures)
{
    m_document->Load(archive);
    // The entries that receive pixels exist only after Build, so it runs between the document and
    // the images.
    Build();
    if (createTextures) {
        LoadBitmapsAndCreateTextures(archive);
    }
}

void CSprFile::Build()
{
    for (int i = 0; i < m_document->GetBitmapCount(); ++i) {
        m_bitmapEntries.push_back(std::make_unique<CBitmapEntry>(*this, i));
        // A bitmap that is null or of another type leaves its entry unbound, but the entry stays
        // in the list so that positions keep matching the document's bitmap indices.
        auto* bitmap = dynamic_cast<CAnimSDKBitmap*>(m_document->GetBitmap(i).get());
        if (bitmap != nullptr) {
            m_bitmapEntries.back()->Bind(*bitmap);
        }
    }
    for (int j = 0; j < m_document->GetSpriteCount(); ++j) {
        AnimSDK::CAnimSprite& sprite = m_document->GetSprite(j);
        auto record = std::make_unique<CSpriteRecord>(sprite, *this);
        for (int f = 0; f < sprite.GetFrameCount(); ++f) {
            CFrameRecord& frame = record->AddFrame(sprite.GetFrame(f));
            for (int p = 0; p < frame.GetPieceCount(); ++p) {
                CFramePiece& piece = frame.GetPiece(p);
                const int32_t bitmapIndex = piece.GetDocumentPiece().m_bitmapIndex;
                // A piece whose index lies outside the entries, such as -1, is linked to none and
                // its texture coordinates stay 0.
                if (bitmapIndex >= 0 && bitmapIndex < GetBitmapEntryCount()) {
                    GetBitmapEntry(bitmapIndex).AddUser(*record, piece);
                }
            }
        }
        m_spriteRecords.push_back(std::move(record));
        // Of two equal names the first wins, because emplace does not overwrite: with sprites a,
        // b, a the name a finds record 0.
        m_spriteIndex.emplace(sprite.m_name, j);
    }
}

CSpriteRecord* CSprFile::FindSpriteRecord(const char* name) const
{
    const auto found = m_spriteIndex.find(CString(name));
    return found == m_spriteIndex.end() ? nullptr : m_spriteRecords[static_cast<size_t>(found->second)].get();
}

CSprite* CSprFile::GetSprite(const char* name, bool mustExist)
{
    CSpriteRecord* record = FindSpriteRecord(name);
    if (record == nullptr) {
        if (mustExist) {
            ThrowException("Can't find anim sprite '%s'", name != nullptr ? name : "");
        }
        return nullptr;
    }
    if (record->GetCachedSprite() != nullptr) {
        return record->GetCachedSprite();
    }
    CSprite* sprite = CreateSprite(*record);
    record->SetCachedSprite(sprite);
    return sprite;
}

CSprite* CSprFile::CreateSprite(CSpriteRecord& record)
{
    auto sprite = std::make_unique<CSprite>(*this, record);
    // The unique_ptr still owns the sprite here, so it is not leaked if the push throws.
    m_liveSprites.push_back(sprite.get());
    return sprite.release();
}

void CSprFile::RemoveLiveSprite(CSprite* sprite) noexcept
{
    const auto found = std::find(m_liveSprites.begin(), m_liveSprites.end(), sprite);
    if (found != m_liveSprites.end()) {
        m_liveSprites.erase(found);
    }
}

bool CSprFile::CreateTextures()
{
    LogWriteLine("Create Textures: \"%s\"", GetName().c_str());
    bool allCreated = true;
    for (const std::unique_ptr<CBitmapEntry>& entry : m_bitmapEntries) {
        // CreateTexture stands left of && so that it runs for every entry: results true, false,
        // true give false, yet the third texture is made.
        allCreated = entry->CreateTexture() && allCreated;
    }
    return allCreated;
}

bool CSprFile::LoadBitmapsAndCreateTextures(CArchive& archive)
{
    const CLogSection section(FormatString("Create textures: \"%s\"", GetName().c_str()), 2);
    bool allCreated = true;
    for (const std::unique_ptr<CBitmapEntry>& entry : m_bitmapEntries) {
        entry->LoadPixels(archive);
        allCreated = entry->CreateTexture() && allCreated;
    }
    return allCreated;
}

void CSprFile::Reload(ProgressCallback callback, void* context, int first)
{
    CFile file;
    if (!file.Open(m_openName.c_str())) {
        ThrowException("Unable to open .spr file '%s'", m_openName.c_str());
    }
    CArchive archive(file, false);
    for (int i = 0; i < GetBitmapEntryCount(); ++i) {
        if (callback != nullptr) {
            // With first 10 and three entries the callback gets 10, 11 and 12.
            callback(context, first + i);
        }
        CBitmapEntry& entry = GetBitmapEntry(i);
        if (entry.IsBound()) {
            entry.LoadPixels(archive);
        } else if (!entry.HasPixels()) {
            // An unbound entry has no image in the file, so black stands in; pixels it still holds
            // are kept.
            entry.FillBlack();
        }
        if (entry.HasLiveTexture() && entry.GetTexture()->GetHardwareTexture() != nullptr) {
            entry.GetTexture()->GetHardwareTexture()->Restore();
            bool optionA = false;
            bool optionB = false;
            entry.GetTextureOptions(optionA, optionB);
            // The same option sets freeAfterUpload when the texture is made, so the pixels are
            // dropped again here, after Restore.
            if (optionB) {
                entry.GetPixels()->FreePixels();
            }
        }
    }
    file.Close();
}

void CSprFile::ReleaseTextures()
{
    for (const std::unique_ptr<CBitmapEntry>& entry : m_bitmapEntries) {
        entry->ReleaseTexture();
    }
}

void CSprFile::UpdatePieceUVs(CBitmapEntry& entry, int32_t textureWidth, int32_t textureHeight)
{
    // An entry held by another file is ignored.
    const bool owned = std::any_of(m_bitmapEntries.begin(), m_bitmapEntries.end(),
                                   [&](const std::unique_ptr<CBitmapEntry>& held) { return held.get() == &entry; });
    if (!owned) {
        return;
    }
    // A texture without pixels has no texel size: its pieces get coordinates 0 instead of infinities.
    const float inverseWidth = textureWidth > 0 ? 1.0f / static_cast<float>(textureWidth) : 0.0f;
    const float inverseHeight = textureHeight > 0 ? 1.0f / static_cast<float>(textureHeight) : 0.0f;
    // Document rectangles are in pixels and are divided by the texture's size, which may exceed
    // the image's: a right edge of 100 in a texture 128 wide gives 0.78125.
    for (CFramePiece* piece : entry.GetPieces()) {
        const AnimSDK::CAnimFramePiece& source = piece->GetDocumentPiece();
        piece->textureWidth = textureWidth;
        piece->textureHeight = textureHeight;
        piece->inverseWidth = inverseWidth;
        piece->inverseHeight = inverseHeight;
        piece->leftU = static_cast<float>(source.m_left) * inverseWidth;
        piece->topV = static_cast<float>(source.m_top) * inverseHeight;
        piece->rightU = static_cast<float>(source.m_right) * inverseWidth;
        piece->bottomV = static_cast<float>(source.m_bottom) * inverseHeight;
    }
}

} // namespace Ostrel::Graphics::SprFile
