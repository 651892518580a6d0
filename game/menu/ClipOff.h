#pragma once

#include "engine/controls/DrawContext.h"

// Clipping off for pieces that may overhang the client rectangle (a button's frame, a stretched
// image); the context's state comes back when the scope ends.
class CClipOff {
public:
    explicit CClipOff(Ostrel::Controls::CDrawContext& context) : m_context(context), m_was(context.clipEnabled)
    {
        if (m_was) {
            m_context.clipEnabled = false;
            m_context.ApplyToDrawers();
        }
    }
    ~CClipOff()
    {
        if (m_was) {
            m_context.clipEnabled = true;
            m_context.ApplyToDrawers();
        }
    }
    CClipOff(const CClipOff&) = delete;
    CClipOff& operator=(const CClipOff&) = delete;

private:
    Ostrel::Controls::CDrawContext& m_context;
    bool m_was;
};
