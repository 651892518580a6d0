#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app_test_support.h"
#include "engine/app/EntryPoint.h"
#include "engine/app/Application.h"
#include "platform/SingleInstance.h"

// One running copy per user, checked with real processes: the lock is the system's, so only a
// second process shows that it holds.
namespace {

using Ostrel::Platform::CSingleInstanceLock;
using OstrelTest::CScratchFolder;
using OstrelTest::RunInChildProcess;

constexpr const char* kLockName = "Brindlemoor 2_GlobalMutex";

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_runtime);
        chmod(m_runtime.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
    }

    CScratchFolder m_folder;
    std::filesystem::path m_runtime = m_folder / "runtime";
};

// A process that takes the lock, says so through a pipe and then waits to be killed.
pid_t StartLockHolder()
{
    int ready[2];
    if (pipe(ready) != 0) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        CSingleInstanceLock lock;
        std::string error;
        const char answer = lock.Acquire(kLockName, error) == CSingleInstanceLock::EResult::Acquired ? 'y' : 'n';
        if (write(ready[1], &answer, 1) != 1) {
            std::_Exit(2);
        }
        for (;;) {
            pause();
        }
    }
    close(ready[1]);
    char answer = 0;
    const bool acquired = read(ready[0], &answer, 1) == 1 && answer == 'y';
    close(ready[0]);
    return acquired ? child : -1;
}

void KillHard(pid_t child)
{
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
}

TEST_F(SingleInstanceTest, SecondProcessSeesTheLockUntilTheFirstIsKilled)
{
    const pid_t holder = StartLockHolder();
    ASSERT_GT(holder, 0);
    CSingleInstanceLock lock;
    std::string error;
    EXPECT_EQ(lock.Acquire(kLockName, error), CSingleInstanceLock::EResult::HeldElsewhere);
    EXPECT_EQ(lock.Acquire("Another Game_GlobalMutex", error), CSingleInstanceLock::EResult::Acquired);

    KillHard(holder);
    EXPECT_EQ(lock.Acquire(kLockName, error), CSingleInstanceLock::EResult::Acquired) << error;
    EXPECT_TRUE(std::filesystem::exists(m_runtime / "Brindlemoor 2_GlobalMutex.lock"));
}

class CNamedApplication final : public Ostrel::CApplication {
public:
    CNamedApplication() { SetApplicationName("Brindlemoor 2"); }

    void Create() override { created = true; }
    void Execute() override {}
    void Destroy() override { Shutdown(true); }

    bool created = false;
};

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST_F(SingleInstanceTest, SecondStartSaysSoAndEndsAtOnceWithExitCodeZero)
{
    const pid_t holder = StartLockHolder();
    ASSERT_GT(holder, 0);
    // The running instance's log, which the second start appends to.
    const std::filesystem::path logPath = m_folder / "test_engine_app.log";
    std::ofstream(logPath) << "first instance line\n";
    const std::filesystem::path errorPath = m_folder / "stderr.txt";
    const int exitCode = RunInChildProcess([&] {
        if (chdir(m_folder.Path().c_str()) != 0 || freopen(errorPath.c_str(), "w", stderr) == nullptr) {
            return 90;
        }
        CNamedApplication application;
        const int code = Ostrel::RunApplication(application, 0, nullptr);
        return application.created ? 91 : code;
    });
    EXPECT_EQ(exitCode, 0) << "91: the second start ran";
    const std::string expected = "Brindlemoor 2 is already running for this user; this second start ends.";
    EXPECT_EQ(ReadText(errorPath), expected + "\n");
    const std::string log = ReadText(logPath);
    EXPECT_EQ(log.rfind("first instance line\n", 0), 0u) << "the log is appended to, not replaced";
    EXPECT_NE(log.find(expected), std::string::npos) << log;
    EXPECT_EQ(kill(holder, 0), 0) << "the first instance is left alone";
    KillHard(holder);

    const int afterExit = RunInChildProcess([&] {
        if (chdir(m_folder.Path().c_str()) != 0) {
            return 90;
        }
        CNamedApplication application;
        Ostrel::RunApplication(application, 0, nullptr);
        return application.created ? 0 : 92;
    });
    EXPECT_EQ(afterExit, 0) << "a killed first instance does not block the next start";
}

TEST_F(SingleInstanceTest, RuntimeFolderOpenToOthersIsNotUsed)
{
    chmod(m_runtime.c_str(), 0777);
    setenv("TMPDIR", m_folder.Path().c_str(), 1);
    const std::string folder = Ostrel::Platform::GetRuntimeFolder();
    EXPECT_EQ(folder, (m_folder / ("ostrel-runtime-" + std::to_string(getuid()))).string());
    struct stat status {};
    ASSERT_EQ(stat(folder.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    unsetenv("TMPDIR");
}

} // namespace
