#include "engine/graphics/TextureManager.h"

#include <algorithm>
#include <atomic>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/Graphics.h"

namespace Ostrel::Graphics {

namespace {

uint64_t NextTextureSerial() noexcept
{
    static std::atomic<uint64_t> s_serial{0};
    return s_serial.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

CTexture::CTexture(ref_ptr<CHardwareTexture> hardwareTexture, CTextureManager* manager) noexcept
    : m_hardwareTexture(std::move(hardwareTexture)), m_manager(manager), m_serial(NextTextureSerial())
{
}

CTextureManager::~CTextureManager()
{
    ReleaseAll();
}

ref_ptr<CTexture> CTextureManager::Create(const ref_ptr<CBitmap>& image, const STextureRequest& request)
{
    if (request.name != nullptr) {
        const std::string_view name(request.name);
        for (SEntry& entry : m_entries) {
            if (!entry.name.IsEmpty() && entry.name.View() == name) {
                ++entry.useCount;
                return ref_ptr<CTexture>(new CTexture(entry.hardwareTexture, this));
            }
        }
    }
    STextureDescription description;
    description.image = image;
    description.mipmap = request.mipmap;
    description.freeAfterUpload = request.freeAfterUpload;
    description.alphaBits = request.alphaBits;
    description.colorDither = request.colorDither;
    description.alphaDither = request.alphaDither;
    description.spare = request.spare;
    description.name = request.name;
    ref_ptr<CHardwareTexture> hardwareTexture = m_graphics.CreateHardwareTexture(description);
    if (!hardwareTexture || hardwareTexture->GetRefCount() <= 0) {
        throw CException("TextureManager : Create : FAILED");
    }
    m_entries.push_back(SEntry{hardwareTexture, CString(request.name), 1});
    return ref_ptr<CTexture>(new CTexture(std::move(hardwareTexture), this));
}

void CTextureManager::Release(ref_ptr<CHardwareTexture> hardwareTexture)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const SEntry& entry) {
        return entry.hardwareTexture == hardwareTexture;
    });
    if (found != m_entries.end() && --found->useCount <= 0) {
        m_entries.erase(found);
    }
}

void CTextureManager::ReleaseAll()
{
    for (const SEntry& entry : m_entries) {
        LogWriteLine("~TextureManager : TEXTURE NO DELETED : Name = '%s', RefCount = %d",
                     entry.name.IsEmpty() ? "<null>" : entry.name.c_str(), entry.useCount);
    }
    m_entries.clear();
}

int32_t CTextureManager::GetUseCount(const CHardwareTexture* hardwareTexture) const noexcept
{
    for (const SEntry& entry : m_entries) {
        if (entry.hardwareTexture.get() == hardwareTexture) {
            return entry.useCount;
        }
    }
    return 0;
}

ref_ptr<CTexture> CTextureList::Create(const ref_ptr<CBitmap>& image, const STextureRequest& request)
{
    ref_ptr<CTexture> texture = m_graphics.GetTextureManager()->Create(image, request);
    m_textures.push_back(texture);
    return texture;
}

void CTextureList::GiveBack(CTexture& texture)
{
    ref_ptr<CHardwareTexture> hardwareTexture = std::move(texture.m_hardwareTexture);
    if (hardwareTexture && texture.m_manager != nullptr) {
        texture.m_manager->Release(std::move(hardwareTexture));
    }
}

void CTextureList::Remove(CTexture* texture)
{
    const auto found = std::find(m_textures.begin(), m_textures.end(), texture);
    if (found == m_textures.end()) {
        return;
    }
    const ref_ptr<CTexture> removed = *found;
    m_textures.erase(found);
    // A back end that holds back its draws draws those with the texture while it still has one.
    m_graphics.Device().OnTextureChanging(removed->GetHardwareTexture());
    GiveBack(*removed);
}

void CTextureList::Clear()
{
    if (!m_textures.empty()) {
        m_graphics.Device().OnTextureChanging(nullptr);
    }
    for (const ref_ptr<CTexture>& texture : m_textures) {
        GiveBack(*texture);
    }
    m_textures.clear();
}

} // namespace Ostrel::Graphics
