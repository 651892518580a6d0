#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Ostrel {
class CXMLNode;
}

namespace KXXMLScript {

class CXMLScript;

// The formula parser of one script: muparser with the game's functions ("def", "trig", "var",
// "shop_price", "shop_tp", "s_price", "s_tp", "round", "int"), the operators LT, LE, GT, GE and the
// values E_MONEY and E_TP. muparser computes in double; the game's values are floats, so every
// result and every callback argument passes through float.
class CScriptParser {
public:
    CScriptParser();
    ~CScriptParser();
    CScriptParser(const CScriptParser&) = delete;
    CScriptParser& operator=(const CScriptParser&) = delete;

    // E_MONEY and E_TP, refreshed at the start of every script update.
    void SetLevelValues(float money, float techpoints) noexcept;
    // Sets the formula and evaluates it. A muparser error is CException "ExpressionCalc unhandled
    // Exception occur: %s in Line: %i, Col: %i"; the game functions' own exceptions pass unchanged.
    float Evaluate(const std::string& formula, int32_t line, int32_t column);

private:
    struct SImpl;
    std::unique_ptr<SImpl> m_impl;
};

// A numeric script parameter: a constant, or a formula evaluated whenever the value is asked for.
class CScriptExpression {
public:
    CScriptExpression() = default;
    explicit CScriptExpression(float constant) noexcept : m_constant(constant) {}

    // Reads the attribute: "exp:" and a formula (evaluated once at once, so that an error shows
    // while the script loads), else a number read from the start of the text (a text with no
    // leading number reads 0). False, changing nothing, when the attribute is absent or empty.
    // Errors are script errors with the element's line.
    bool Read(const Ostrel::CXMLNode& element, const char* attribute, CXMLScript* script);
    float Evaluate() const;

    // A constant that counts as read.
    void SetConstant(float value) noexcept
    {
        m_read = true;
        m_constant = value;
        m_text.clear();
    }

    bool IsRead() const noexcept { return m_read; }
    // The number read; for a formula the value last set, not its result.
    float GetConstant() const noexcept { return m_constant; }
    bool IsFormula() const noexcept { return !m_text.empty(); }
    const std::string& GetText() const noexcept { return m_text; }

private:
    bool m_read = false;
    CXMLScript* m_script = nullptr;
    float m_constant = 0.0f;
    std::string m_text;
    int32_t m_line = -1;
    int32_t m_column = -1;
};

} // namespace KXXMLScript
