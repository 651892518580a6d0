#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace GlintParticles {

class CGlintReader;

// A scalar curve of an effect. Instances share their template's keys.
class CGlintCurve {
public:
    struct SKey {
        float time = 0.0f;
        float value = 0.0f;
        // Kept from the file; nothing reads them.
        uint32_t extra[5] = {};
    };

    CGlintCurve() = default;
    // A constant curve of one key.
    explicit CGlintCurve(float value);

    // A record without keys is refused (CGlintException): evaluation needs at least one.
    void Read(CGlintReader& reader);
    float Evaluate(float t) const noexcept;

    int32_t GetKeyCount() const noexcept { return m_keys ? static_cast<int32_t>(m_keys->size()) : 0; }
    bool IsSmooth() const noexcept { return m_smooth; }
    // True when Evaluate gives the same value at every time (a curve of one key or none).
    bool IsConstant() const noexcept { return !m_keys || m_keys->size() == 1; }

private:
    std::shared_ptr<const std::vector<SKey>> m_keys;
    bool m_smooth = false;
};

struct SColor {
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float alpha = 1.0f;
};

class CGlintColorCurve {
public:
    struct SKey {
        float time = 0.0f;
        SColor color;
    };

    void Read(CGlintReader& reader);
    SColor Evaluate(float t) const noexcept;

    int32_t GetKeyCount() const noexcept { return m_keys ? static_cast<int32_t>(m_keys->size()) : 0; }
    bool IsRandomPick() const noexcept { return m_randomPick; }
    // True when Evaluate gives the same colour at every time (a curve of one key or none).
    bool IsConstant() const noexcept { return !m_keys || m_keys->size() == 1; }

private:
    std::shared_ptr<const std::vector<SKey>> m_keys;
    int32_t m_repeatCount = 0;
    bool m_randomPick = false;
};

} // namespace GlintParticles
