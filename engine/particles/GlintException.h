#pragma once

#include <cstdint>
#include <string>

// Errors of the particle runtime. They derive from no engine exception on purpose: the application's
// guarded calls turn them into an engine exception with the same message.
namespace GlintParticles {

class CGlintException {
public:
    explicit CGlintException(std::string message) : m_message(std::move(message)) {}
    virtual ~CGlintException() = default;

    const char* GetMessage() const noexcept { return m_message.c_str(); }

private:
    std::string m_message;
};

namespace GlintGraphics {

// A failure of the drawing device, with the device's negative result code.
class CGlintGraphicsException : public CGlintException {
public:
    CGlintGraphicsException(std::string message, int32_t code) : CGlintException(std::move(message)), m_code(code) {}

    int32_t GetCode() const noexcept { return m_code; }

private:
    int32_t m_code;
};

} // namespace GlintGraphics

} // namespace GlintParticles
