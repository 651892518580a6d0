/*
 * Holds the per-bitmap and per-sprite state between the document and the renderer. An entry
 * decodes its packed image, then the alpha, into one bitmap, makes a texture from it and has the
 * file recompute the coordinates of its pieces. Pieces reach their document rectangle through
 * frame and index, so a rectangle clamped during decoding is what the coordinates are later
 * computed from. Entries keep plain pointers to pieces and records, whose addresses must therefore
 * stay fixed.
 */
#include "engine/sprite/SprFileRecords.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/graphics/DeviceObject.h"
#include "engine/sprite/SprFile.h"
#include "engine/sdk/anim/SprPacked.h"
#include "engine/sprite/Sprite.h"

namespace Ostrel::Graphics::SprFile {

namespace {

constexpr uint32_t OPAQUE_BLACK = 0xFF000000u;
// Goes into the request's alphaBits when the document bitmap has no profile.
constexpr int32_t DEFAULT_TEXTURE_FORMAT = 8;

} // namespace

const AnimSDK::CAnimFramePiece& CFramePiece::GetDocumentPiece() const
{
    return frame->GetDocumentFrame().m_pieces[static_cast<size_t>(pieceIndex)];
}

CFrameRecord::CFrameRecord(AnimSDK::CAnimSprite::CAnimSpriteFrame& frame) : m_frame(&frame)
{
    // The vector gets its final size here and never grows, which keeps the piece pointers held by
    // bitmap entries valid.
    m_pieces.resize(frame.m_pieces.size());
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        m_pieces[i].pieceIndex = static_cast<int32_t>(i);
        m_pieces[i].frame = this;
    }
}

CSpriteRecord::CSpriteRecord(AnimSDK::CAnimSprite& sprite, CSprFile& file) : m_sprite(&sprite), m_file(&file) {}

CSpriteRecord::~CSpriteRecord()
{
    delete m_cachedSprite;
}

CFrameRecord& CSpriteRecord::AddFrame(AnimSDK::CAnimSprite::CAnimSpriteFrame& frame)
{
    // Frames are held by pointer because their pieces point back to them; growing the vector does
    // not move them.
    m_frames.push_back(std::make_unique<CFrameRecord>(frame));
    return *m_frames.back();
}

ref_ptr<AnimSDK::CAnimBitmap> CAnimSDKSprFile::CreateBitmap()
{
    // CSprFile::Build binds an entry only to a CAnimSDKBitmap, so the document has to create that
    // type.
    return ref_ptr<AnimSDK::CAnimBitmap>(new CAnimSDKBitmap(this));
}

CBitmapEntry::CBitmapEntry(CSprFile& file, int position)
    : m_file(&file), m_pixels(new CBitmap), m_name(FormatString("%s.%i", file.GetName().c_str(), position))
{
}

CBitmapEntry::~CBitmapEntry()
{
    // The document bitmap may be gone already or bound to another entry by now; its back pointer
    // is cleared only when it still names this one.
    if (CAnimSDKBitmap* bitmap = m_documentBitmap.get(); bitmap != nullptr && bitmap->GetEntry() == this) {
        bitmap->SetEntry(nullptr);
    }
}

void CBitmapEntry::Bind(CAnimSDKBitmap& bitmap)
{
    m_documentBitmap = &bitmap;
    bitmap.SetEntry(this);
    m_bound = true;
}

void CBitmapEntry::AddUser(CSpriteRecord& record, CFramePiece& piece)
{
    m_pieces.push_back(&piece);
    // Comparing with the last user is enough because Build walks the pieces sprite by sprite:
    // pieces of A, A, B give three pieces and the users A, B.
    if (m_users.empty() || m_users.back() != &record) {
        m_users.push_back(&record);
    }
}

void CBitmapEntry::GetTextureOptions(bool& optionA, bool& optionB) const
{
    // For a bitmap no sprite uses, any_of gives false and all_of gives true, so A is off and B is
    // on.
    optionA = std::any_of(m_users.begin(), m_users.end(),
                          [](const CSpriteRecord* user) { return user->GetDocumentSprite().m_optionBit1; });
    optionB = std::all_of(m_users.begin(), m_users.end(),
                          [](const CSpriteRecord* user) { return user->GetDocumentSprite().m_optionBit0; });
}

void CBitmapEntry::ReadPackedImage(CAbstractFile& file, int32_t position, int32_t size, bool alpha)
{
    // Position and size come from the document, so the range is checked before seeking or reading;
    // a bad range fails with the same message as a failed decode.
    const bool inFile = AnimSDK::IsPackedRangeInFile(file, position, size);
    if (inFile) {
        file.Seek(position, SEEK_ORIGIN_BEGIN);
    }
    if (alpha) {
        if (!inFile) {
            throw CException("Unable to load bitmap Alpha");
        }
        CMemoryFile packed(file, size);
        if (!m_pixels->LoadAlpha(packed)) {
            throw CException("Unable to load bitmap Alpha");
        }
        return;
    }
    if (!inFile) {
        ThrowException("ERROR: Unable to load bitmap: \"%s\"", m_name.c_str());
    }
    CMemoryFile packed(file, size);
    if (!m_pixels->Load(packed)) {
        ThrowException("ERROR: Unable to load bitmap: \"%s\"", m_name.c_str());
    }
}

void CBitmapEntry::LoadPixels(CArchive& archive)
{
    CAnimSDKBitmap* bitmap = m_documentBitmap.get();
    if (bitmap == nullptr) {
        return;
    }
    CAbstractFile& file = archive.GetStream();
    file.Seek(bitmap->m_imagePosition, SEEK_ORIGIN_BEGIN);
    // Clearing comes before the test below, so calling this on an entry that wants no texture is
    // the way to drop its pixels.
    m_pixels->Clear();
    if (!m_wantsTexture) {
        return;
    }
    if (bitmap->m_ImagePackSize != 0) {
        ReadPackedImage(file, bitmap->m_imagePosition, bitmap->m_ImagePackSize, false);
        const int32_t width = m_pixels->GetWidth();
        const int32_t height = m_pixels->GetHeight();
        // The document rectangle follows the decoded size: with left 10 and an image 64 wide,
        // right becomes 74.
        bitmap->m_right = bitmap->m_left + width;
        bitmap->m_bottom = bitmap->m_top + height;
        // Rectangles beyond the image would sample outside the texture.
        for (CFramePiece* piece : m_pieces) {
            // Writes to the document piece itself, reached through the frame because
            // GetDocumentPiece is const. It must happen before CreateTexture, which derives the
            // coordinates from these edges.
            piece->frame->GetDocumentFrame().m_pieces[static_cast<size_t>(piece->pieceIndex)].ClampToImage(width,
                                                                                                            height);
        }
    }
    // Alpha is loaded into the same bitmap as the colours, so it comes second.
    if (bitmap->m_alphaPackSize != 0) {
        ReadPackedImage(file, bitmap->m_alphaPosition, bitmap->m_alphaPackSize, true);
    }
}

void CBitmapEntry::FillBlack()
{
    m_pixels->FreePixels();
    m_pixels->Create(m_pixels->GetWidth(), m_pixels->GetHeight());
    uint8_t* pixels = m_pixels->GetPixels();
    // The count is in 32-bit pixels: a buffer of 32 bytes gets 8 writes.
    const size_t count = m_pixels->GetPixelsSize() / sizeof(uint32_t);
    for (size_t i = 0; i < count; ++i) {
        std::memcpy(pixels + i * sizeof(uint32_t), &OPAQUE_BLACK, sizeof(uint32_t));
    }
}

bool CBitmapEntry::CreateTexture()
{
    if (!m_wantsTexture) {
        ReleaseTexture();
        return true;
    }
    // An existing texture is kept, so repeated calls, as for a file listed twice in a set, do no
    // further work.
    if (HasLiveTexture()) {
        return true;
    }
    bool optionA = false;
    bool optionB = true;
    GetTextureOptions(optionA, optionB);
    STextureRequest request;
    request.name = m_name.c_str();
    request.mipmap = optionA;
    request.freeAfterUpload = optionB;
    request.alphaBits = DEFAULT_TEXTURE_FORMAT;
    request.colorDither = 0;
    request.alphaDither = 0;
    const CAnimSDKBitmap* bitmap = m_documentBitmap.get();
    if (bitmap != nullptr && bitmap->m_profile != nullptr) {
        request.alphaBits = bitmap->m_profile->m_TextureFormat;
        request.colorDither = static_cast<int32_t>(bitmap->m_profile->m_TextureDitherColor);
        request.alphaDither = static_cast<int32_t>(bitmap->m_profile->m_TextureDitherAlpha);
    }
    m_texture = m_file->GetTextures().Create(m_pixels, request);
    CHardwareTexture* hardwareTexture = m_texture ? m_texture->GetHardwareTexture() : nullptr;
    if (hardwareTexture == nullptr) {
        return false;
    }
    const ref_ptr<CBitmap>& system = hardwareTexture->GetBitmap();
    // Uses the size of the texture's own bitmap, not that of the decoded pixels; without one, 0 by
    // 0 makes the coordinates 0.
    m_file->UpdatePieceUVs(*this, system ? system->GetWidth() : 0, system ? system->GetHeight() : 0);
    return true;
}

void CBitmapEntry::ReleaseTexture()
{
    // The file's texture list holds the texture as well, so it is removed there before this
    // reference goes. Decoded pixels are left alone.
    if (m_texture) {
        m_file->GetTextures().Remove(m_texture.get());
    }
    m_texture.reset();
}

} // namespace Ostrel::Graphics::SprFile
