// The wait for the launcher on the machine's own process table: the test
// starts the launcher itself (a program file named as the launcher is), the
// system's table finds it by the name its executable has, asks it to end and
// forces it. Only the launchers this test started are shown to the wait, so
// that nothing else on the machine is ever signalled.

#include "data/post_patch.h"
#include "platform/clock.h"
#include "platform/process_table.h"
#include "support/fast_clock.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The program's time runs this many times faster than real time, so that
// the fifteen ticks pass in a second and a half.
constexpr uint32_t kSpeedUp = 10;

// The system's table, its listing narrowed to the test's own launchers; each
// request and force is noted and then carried out by the system's table.
class OwnLaunchers final : public platform::ProcessTable {
public:
    bool list(std::vector<platform::ProcessEntry>& out) override
    {
        std::vector<platform::ProcessEntry> all;
        const bool listed = m_system->list(all);
        out.clear();
        for (const platform::ProcessEntry& entry : all) {
            if (std::find(own.begin(), own.end(), entry.id) != own.end())
                out.push_back(entry);
        }
        return listed;
    }
    bool isRunning(int32_t id) override { return m_system->isRunning(id); }
    bool requestEnd(int32_t id) override
    {
        log.push_back("asked");
        return m_system->requestEnd(id);
    }
    bool forceEnd(int32_t id) override
    {
        log.push_back("forced");
        return m_system->forceEnd(id);
    }

    // The name the system's table gives the process, or "" when unlisted.
    std::string nameOf(int32_t id)
    {
        std::vector<platform::ProcessEntry> all;
        m_system->list(all);
        for (const platform::ProcessEntry& entry : all) {
            if (entry.id == id)
                return entry.executableName;
        }
        return {};
    }

    std::vector<int32_t> own;
    std::vector<std::string> log;

private:
    std::unique_ptr<platform::ProcessTable> m_system = platform::createSystemProcessTable();
};

struct LauncherRow {
    const char* name;
    // How long the launcher runs by itself (real seconds).
    const char* runs;
    // Whether it ignores a request to end.
    bool deaf;
    std::vector<std::string> log;
};

class LauncherOnTheSystemTable : public ::testing::TestWithParam<LauncherRow> {
protected:
    LauncherOnTheSystemTable()
    {
        std::filesystem::copy_file("/bin/sleep", m_directory.file("vo.exe"));
        std::filesystem::permissions(m_directory.file("vo.exe"), std::filesystem::perms::owner_all);
    }
    ~LauncherOnTheSystemTable() override
    {
        // A launcher the wait left running is the test's own to end.
        for (int32_t id : m_table.own) {
            if (m_table.isRunning(id))
                kill(pid_t(id), SIGKILL);
            m_table.isRunning(id);
        }
    }

    // Starts the launcher; true once the system's table names it so.
    bool start(const LauncherRow& row)
    {
        const std::string path = m_directory.file("vo.exe");
        const pid_t id = fork();
        if (id == 0) {
            if (row.deaf)
                signal(SIGTERM, SIG_IGN);
            execl(path.c_str(), path.c_str(), row.runs, static_cast<char*>(nullptr));
            _exit(127);
        }
        if (id < 0)
            return false;
        m_table.own.push_back(int32_t(id));
        // Until the child has become the launcher it carries this program's name.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (m_table.nameOf(int32_t(id)) != "vo.exe") {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    test::TempDir m_directory;
    OwnLaunchers m_table;
    test::FastClock m_clock { 0, kSpeedUp };
    platform::ScopedClock m_scoped { m_clock };
};

TEST_P(LauncherOnTheSystemTable, HasEndedWhenTheWaitReturns)
{
    const LauncherRow& row = GetParam();
    ASSERT_TRUE(start(row));
    PostPatchEnvironment environment { m_table, nullptr, m_directory.path() + "/" };
    EXPECT_TRUE(waitForLauncherExit(environment));
    EXPECT_EQ(m_table.log, row.log);
    EXPECT_FALSE(m_table.isRunning(m_table.own.front()));
}

const LauncherRow kLaunchers[] = {
    // Ends within the first of the fifteen ticks, in real time well before them all.
    { "EndingByItselfIsLeftAlone", "0.1", false, {} },
    { "ListeningIsAskedAndEnds", "600", false, { "asked" } },
    { "IgnoringTheRequestIsForced", "600", true, { "asked", "forced" } },
};

INSTANTIATE_TEST_SUITE_P(Launchers, LauncherOnTheSystemTable, ::testing::ValuesIn(kLaunchers),
    [](const ::testing::TestParamInfo<LauncherRow>& row) { return std::string(row.param.name); });

} // namespace
