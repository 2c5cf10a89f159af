/*
 * Tests the instance marker, a named marker that one process can acquire alone, several can join,
 * and any can probe. MarkerHolder runs the hold_instance_marker helper next to the test program
 * through posix_spawn, with pipes on its stdin and stdout, reads the one status line it prints
 * after trying for the marker, and kills it with SIGKILL to stand for a crash. The fixture points
 * VARDUN_RUNTIME_DIR into a temporary folder, so each test's markers stay apart. The tests check
 * release on the holder's death, joiners blocking acquirers, refused names, and the marker
 * directory's location and mode.
 */
#include "platform/instance_marker.h"

#include "platform/file_system.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The process environment, passed whole to the helper so it sees the same VARDUN_RUNTIME_DIR the
// fixture set.
extern char** environ;

namespace {

// The folder of this test program, where its tree keeps the helper (each
// tree's, though both link the same compiled cases).
std::string programDirectory() { return platform::parentDirectory(platform::executablePath()); }

// Another process running tests/programs/hold_instance_marker.cpp.
class MarkerHolder {
public:
    // Both pipes are close-on-exec, so only the ends dup2'd onto the child's stdin and stdout
    // reach it; the parent then closes those ends, so a read of the child's output ends when the
    // child exits. If a pipe cannot be made the constructor returns early with m_pid at -1, so
    // started() is false.
    MarkerHolder(const char* mode, const std::string& name)
    {
        std::string program = programDirectory() + "/hold_instance_marker";
        int toChild[2];
        int fromChild[2];
        if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
        char* argv[] = { program.data(), const_cast<char*>(mode), const_cast<char*>(name.c_str()), nullptr };
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(toChild[0]);
        close(fromChild[1]);
        m_input = toChild[1];
        m_output = fromChild[0];
    }

    // Kills first, so the child is waited for before its pipes are closed.
    ~MarkerHolder()
    {
        kill();
        if (m_input >= 0)
            close(m_input);
        if (m_output >= 0)
            close(m_output);
    }

    // The line the holder printed once it tried for the marker, or empty
    // after ten seconds of silence.
    std::string report()
    {
        std::string line;
        pollfd wanted { m_output, POLLIN, 0 };
        // Reads until a newline arrives; each poll waits up to 10000 ms, and a read of 0 or an
        // error ends the loop with whatever came so far.
        while (line.find('\n') == std::string::npos && poll(&wanted, 1, 10000) == 1) {
            char chunk[64];
            ssize_t got = read(m_output, chunk, sizeof chunk);
            if (got <= 0)
                break;
            line.append(chunk, size_t(got));
        }
        return line;
    }

    // Kills the holder without letting it clean up, as a crash would.
    void kill()
    {
        // m_pid is -1 after a failed spawn or an earlier kill, so the destructor's kill after an
        // explicit one does nothing.
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        // Waits until the child has exited, so whatever the caller does next happens after its
        // death.
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    bool started() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
};

class InstanceMarkerTest : public ::testing::Test {
protected:
    test::TempDir m_runtime;
    // Declared after m_runtime, so the temporary folder exists before the variable names a path
    // inside it.
    test::ScopedEnvironment m_environment { "VARDUN_RUNTIME_DIR", m_runtime.file("markers").c_str() };
};

TEST_F(InstanceMarkerTest, AnotherProcessSeesTheMarkerUntilItsHolderDies)
{
    EXPECT_FALSE(platform::InstanceMarker::probe("Vardun Online"));

    MarkerHolder holder("acquire", "Vardun Online");
    ASSERT_TRUE(holder.started()) << "helper program missing from " << programDirectory();
    // The number after the word is the helper's existedBefore or othersHolding flag: 0 here, 1
    // when it is refused or joins after another.
    ASSERT_EQ(holder.report(), "held 0\n");

    EXPECT_TRUE(platform::InstanceMarker::probe("Vardun Online"));
    bool existedBefore = false;
    // Held by another process, the marker cannot be acquired, and join fails too while it is held
    // this way.
    EXPECT_EQ(platform::InstanceMarker::acquire("Vardun Online", existedBefore), nullptr);
    EXPECT_TRUE(existedBefore);
    bool othersHolding = false;
    EXPECT_EQ(platform::InstanceMarker::join("Vardun Online", othersHolding), nullptr);
    EXPECT_TRUE(othersHolding);
    // Other names are untouched.
    EXPECT_FALSE(platform::InstanceMarker::probe("VoPatchApp"));

    // SIGKILL gives the helper no chance to release anything, so the marker falls free only
    // through the process's death.
    holder.kill();
    EXPECT_FALSE(platform::InstanceMarker::probe("Vardun Online"));
    auto mine = platform::InstanceMarker::acquire("Vardun Online", existedBefore);
    EXPECT_NE(mine, nullptr);
    EXPECT_FALSE(existedBefore);
}

// A later start probes for the window of an earlier one while that one takes
// its marker: the probe must never make the taking fail, nor see a marker
// nobody holds.
TEST_F(InstanceMarkerTest, AProbeInAnotherProcessNeverStopsTheMarkerBeingTaken)
{
    MarkerHolder prober("probe", "VO");
    ASSERT_TRUE(prober.started());
    ASSERT_EQ(prober.report(), "probing 0\n");
    int refused = 0;
    int seenFree = 0;
    // Once the helper reports probing, this process takes and drops the marker 3000 times; mine is
    // destroyed at the end of each iteration, so each acquire starts with the marker free.
    for (int attempt = 0; attempt < 3000; ++attempt) {
        bool existedBefore = false;
        auto mine = platform::InstanceMarker::acquire("VO", existedBefore);
        refused += mine == nullptr;
        // While this process holds the marker a probe must see it; seenFree counts the holds a
        // probe missed.
        seenFree += mine != nullptr && !platform::InstanceMarker::probe("VO");
    }
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(seenFree, 0);
}

TEST_F(InstanceMarkerTest, AnotherProcessIsRefusedWhileThisOneHolds)
{
    bool existedBefore = true;
    auto mine = platform::InstanceMarker::acquire("VoClientApp", existedBefore);
    ASSERT_NE(mine, nullptr);
    EXPECT_FALSE(existedBefore);

    MarkerHolder holder("acquire", "VoClientApp");
    ASSERT_TRUE(holder.started());
    // The helper's acquire fails with existedBefore true, printed as "refused 1".
    EXPECT_EQ(holder.report(), "refused 1\n");

    // Releasing ours lets a fresh helper take the marker with existedBefore false.
    mine.reset();
    MarkerHolder second("acquire", "VoClientApp");
    EXPECT_EQ(second.report(), "held 0\n");
}

TEST_F(InstanceMarkerTest, JoinersCountEachOther)
{
    bool othersHolding = true;
    auto first = platform::InstanceMarker::join("report", othersHolding);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(othersHolding);

    MarkerHolder holder("join", "report");
    ASSERT_TRUE(holder.started());
    EXPECT_EQ(holder.report(), "held 1\n");

    // While anyone has joined, nobody can take the marker for itself.
    bool existedBefore = false;
    EXPECT_EQ(platform::InstanceMarker::acquire("report", existedBefore), nullptr);
    EXPECT_TRUE(existedBefore);

    // The helper still holds its join, so a new join by this process reports othersHolding true.
    first.reset();
    auto again = platform::InstanceMarker::join("report", othersHolding);
    EXPECT_NE(again, nullptr);
    EXPECT_TRUE(othersHolding);

    // With the helper killed and our join dropped, no joiner remains, so the next join finds
    // nobody.
    holder.kill();
    again.reset();
    auto alone = platform::InstanceMarker::join("report", othersHolding);
    EXPECT_NE(alone, nullptr);
    EXPECT_FALSE(othersHolding);
}

TEST_F(InstanceMarkerTest, UnusableNamesAreRefused)
{
    // The empty name, dot names and names with a slash fail in all three calls, and the flags,
    // which went in true, come back false.
    for (const char* name : { "", ".", "..", "../escape", "a/b" }) {
        bool flag = true;
        EXPECT_FALSE(platform::InstanceMarker::probe(name)) << name;
        EXPECT_EQ(platform::InstanceMarker::acquire(name, flag), nullptr) << name;
        EXPECT_FALSE(flag) << name;
        EXPECT_EQ(platform::InstanceMarker::join(name, flag), nullptr) << name;
        EXPECT_FALSE(flag) << name;
    }
}

TEST_F(InstanceMarkerTest, TheMarkerDirectoryIsPrivate)
{
    bool existedBefore = false;
    auto marker = platform::InstanceMarker::acquire("VoStarterApp", existedBefore);
    ASSERT_NE(marker, nullptr);
    // stat must find the directory after the acquire; only the permission bits are compared, 0700
    // meaning owner only.
    struct stat info { };
    ASSERT_EQ(stat(platform::instanceMarkerDirectory().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(InstanceMarkerDirectory, FollowsTheRuntimeDirectory)
{
    // Without the override the directory is a vardun folder under XDG_RUNTIME_DIR, and without
    // that /tmp/vardun- followed by the effective user id.
    test::ScopedEnvironment noOverride("VARDUN_RUNTIME_DIR", nullptr);
    {
        test::ScopedEnvironment runtime("XDG_RUNTIME_DIR", "/run/user/1234");
        EXPECT_EQ(platform::instanceMarkerDirectory(), "/run/user/1234/vardun");
    }
    test::ScopedEnvironment runtime("XDG_RUNTIME_DIR", nullptr);
    EXPECT_EQ(platform::instanceMarkerDirectory(), "/tmp/vardun-" + std::to_string(geteuid()));
}

TEST(InstanceMarkerDirectory, RefusesALinkInPlaceOfTheDirectory)
{
    test::TempDir base;
    // The runtime path is a symbolic link to a folder that exists, and acquire still fails on it.
    ASSERT_EQ(symlink(base.path().c_str(), base.file("link").c_str()), 0);
    test::ScopedEnvironment runtime("VARDUN_RUNTIME_DIR", base.file("link").c_str());
    bool existedBefore = false;
    EXPECT_EQ(platform::InstanceMarker::acquire("Vardun Online", existedBefore), nullptr);
}

} // namespace
