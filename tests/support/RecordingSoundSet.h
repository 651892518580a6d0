#pragma once

// The game's sound set as the widgets reach it, recording what they ask for: the sound ids in the
// order played, the effects and the language. The game's data set plays its sounds without a
// virtual seam, so the record sits where the widgets meet the game, the widget services. Header
// only: it needs the widget set, which a test program links when it includes this.

#include <functional>
#include <string>
#include <vector>

#include "game/menu/WidgetServices.h"

namespace OstrelTest {

class CRecordingSoundSet final : public KXMenu::IWidgetServices {
public:
    // Installs itself as the widget services until it goes. With `passOn`, every request goes on to
    // the services it replaced too (the game's own, in a run of the program), after being recorded.
    explicit CRecordingSoundSet(bool passOn = false) : m_previous(KXMenu::GetWidgetServices()), m_passOn(passOn)
    {
        KXMenu::SetWidgetServices(this);
    }
    ~CRecordingSoundSet() override
    {
        if (KXMenu::GetWidgetServices() == this) {
            KXMenu::SetWidgetServices(m_previous);
        }
    }
    CRecordingSoundSet(const CRecordingSoundSet&) = delete;
    CRecordingSoundSet& operator=(const CRecordingSoundSet&) = delete;

    void PlaySound(int32_t soundId) override
    {
        sounds.push_back(soundId);
        if (m_passOn && m_previous != nullptr) {
            m_previous->PlaySound(soundId);
        }
        if (afterPlay) {
            afterPlay(soundId);
        }
    }
    bool PlayEffect(const char* fileName, const char* emitterName, float x, float y) override
    {
        effects.push_back(std::string(fileName) + " " + emitterName + " " + std::to_string(static_cast<int>(x)) + " " +
                          std::to_string(static_cast<int>(y)));
        return m_passOn && m_previous != nullptr ? m_previous->PlayEffect(fileName, emitterName, x, y) : true;
    }
    Ostrel::CString GetActiveLanguage() override
    {
        return m_passOn && m_previous != nullptr ? m_previous->GetActiveLanguage() : language;
    }

    std::vector<int32_t> sounds;
    std::vector<std::string> effects;
    // The language without services to pass on to.
    Ostrel::CString language = "EN";
    // Runs after each sound was recorded (and passed on): a test looks at the player there.
    std::function<void(int32_t)> afterPlay;

private:
    KXMenu::IWidgetServices* m_previous;
    bool m_passOn;
};

} // namespace OstrelTest
