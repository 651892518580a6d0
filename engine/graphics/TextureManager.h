#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "engine/graphics/DeviceObject.h"

// Images become device textures through the graphics' one texture manager, which shares a hardware
// texture between every request that names the same image and counts its users.
namespace Ostrel::Graphics {

class CGraphics;
class CTextureManager;

// What a texture is made with: the fields of the texture description apart from the image.
struct STextureRequest {
    // Textures requested without a name (null) are never shared.
    const char* name = nullptr;
    bool mipmap = false;
    bool freeAfterUpload = true;
    int32_t alphaBits = -1;
    int32_t colorDither = DitherPattern;
    int32_t alphaDither = DitherNo;
    int32_t spare = 0;
};

// A drawing handle on a shared hardware texture.
class CTexture : public CReferenced {
public:
    CTexture(ref_ptr<CHardwareTexture> hardwareTexture, CTextureManager* manager) noexcept;

    // Null once the texture was given back to its manager.
    CHardwareTexture* GetHardwareTexture() const noexcept { return m_hardwareTexture.get(); }
    CTextureManager* GetManager() const noexcept { return m_manager; }
    // A number given at creation, rising: sorting by it orders textures the same way in every run.
    uint64_t GetSerial() const noexcept { return m_serial; }

private:
    friend class CTextureList;

    ref_ptr<CHardwareTexture> m_hardwareTexture;
    CTextureManager* m_manager;
    uint64_t m_serial;
};

class CTextureManager : public CReferenced {
public:
    explicit CTextureManager(CGraphics& graphics) noexcept : m_graphics(graphics) {}
    CTextureManager(const CTextureManager&) = delete;
    CTextureManager& operator=(const CTextureManager&) = delete;
    ~CTextureManager() override;

    // A texture on the hardware texture of that name, or on a new one made from the image. Throws
    // "TextureManager : Create : FAILED" when the back end gives no texture.
    ref_ptr<CTexture> Create(const ref_ptr<CBitmap>& image, const STextureRequest& request);
    // Gives one use of the hardware texture back, with the reference that comes with it.
    void Release(ref_ptr<CHardwareTexture> hardwareTexture);
    // Reports every texture that was never given back, then frees them all.
    void ReleaseAll();

    int GetEntryCount() const noexcept { return static_cast<int>(m_entries.size()); }
    // The use count of the entry holding the hardware texture, or 0.
    int32_t GetUseCount(const CHardwareTexture* hardwareTexture) const noexcept;

private:
    struct SEntry {
        ref_ptr<CHardwareTexture> hardwareTexture;
        CString name;
        int32_t useCount = 0;
    };

    CGraphics& m_graphics;
    std::vector<SEntry> m_entries;
};

// The textures of one resource (a sprite file's images, a particle library's), given back together.
class CTextureList {
public:
    explicit CTextureList(CGraphics& graphics) noexcept : m_graphics(graphics) {}
    CTextureList(const CTextureList&) = delete;
    CTextureList& operator=(const CTextureList&) = delete;

    ref_ptr<CTexture> Create(const ref_ptr<CBitmap>& image, const STextureRequest& request);
    // Gives the texture back; the object stays valid for other holders but draws nothing.
    void Remove(CTexture* texture);
    void Clear();

    const std::vector<ref_ptr<CTexture>>& GetTextures() const noexcept { return m_textures; }

private:
    static void GiveBack(CTexture& texture);

    CGraphics& m_graphics;
    std::vector<ref_ptr<CTexture>> m_textures;
};

} // namespace Ostrel::Graphics
