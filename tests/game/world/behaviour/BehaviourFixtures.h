#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "game/world/behaviour/Command.h"
#include "game/world/behaviour/Pattern.h"
#include "tests/support/MemoryFileBytes.h"

namespace BehaviourTest {

using CCallLog = std::vector<std::string>;

// A timed command that writes every call into a log.
class CLoggedCommand : public KXCommands::CBaseComand {
public:
    // The log is held by reference, so it must outlive the command.
    CLoggedCommand(CCallLog& log, std::string name, float duration)
        : CBaseComand(duration), m_log(log), m_name(std::move(name))
    {
    }

    void Start() override
    {
        CBaseComand::Start();
        m_log.push_back(m_name + ".Start");
    }
    bool Update(float dt, float t) override
    {
        // The base decides whether the command still runs; its answer is logged as 1 or 0 and
        // passed on unchanged.
        const bool running = CBaseComand::Update(dt, t);
        m_log.push_back(m_name + ".Update=" + (running ? "1" : "0"));
        return running;
    }
    void Stop() override
    {
        CBaseComand::Stop();
        m_log.push_back(m_name + ".Stop");
    }
    void Release() override
    {
        // Logged before the base call, so the entry does not rely on the object still existing
        // afterwards.
        m_log.push_back(m_name + ".Release");
        CBaseComand::Release();
    }
    bool OnTelegram(KXObjects::CTelegram* /*telegram*/) override
    {
        m_log.push_back(m_name + ".OnTelegram");
        return true;
    }

private:
    CCallLog& m_log;
    std::string m_name;
};

// A condition with a fixed answer.
class CFixedCondition : public KXCommands::BoolConditionBaseCmd {
public:
    CFixedCondition(CCallLog& log, std::string name, bool answer) : m_log(log), m_name(std::move(name)), m_answer(answer)
    {
    }

    bool Evaluate() override
    {
        m_log.push_back(m_name + ".Evaluate");
        return m_answer;
    }

private:
    CCallLog& m_log;
    std::string m_name;
    bool m_answer;
};

// A pattern whose Start builds what the test gives it; counts its own deletions.
class CTestPattern : public KXPatterns::CBasePattern {
public:
    using CBuilder = std::function<void(CTestPattern&)>;

    // With no builder Start adds nothing, and with a null counter deletions go uncounted. A
    // counter that is given must outlive the pattern.
    explicit CTestPattern(CBuilder builder = {}, int32_t id = 0, int* deletions = nullptr)
        : CBasePattern(id), m_builder(std::move(builder)), m_deletions(deletions)
    {
    }
    ~CTestPattern() override
    {
        if (m_deletions != nullptr) {
            ++*m_deletions;
        }
    }

    void Start() override
    {
        if (m_builder) {
            m_builder(*this);
        }
    }

private:
    CBuilder m_builder;
    int* m_deletions;
};

using OstrelTest::Bytes;

// Writes with the serializer into fresh bytes.
inline std::vector<uint8_t> Write(const std::function<void(Ostrel::CArchive&)>& serializer)
{
    // Declared before the archive, so the archive is destroyed first and never refers to a dead
    // file.
    Ostrel::CMemoryFile file;
    Ostrel::CArchive archive(file, true);
    serializer(archive);
    return Bytes(file);
}

} // namespace BehaviourTest
