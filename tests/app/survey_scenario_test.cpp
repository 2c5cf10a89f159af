// The hardware survey in the running program: the real client starts
// headless on the sample data with the maker's key in its key store, surveys
// the machine at start-up and writes "metrics.txt"; a player logs in, and
// when the shard list arrives the test login server receives the metrics
// packet before the shard is chosen. The packet, the key store and the file
// must tell the same instance id, and the survey must have run to its end.
// A stage left by a run that died inside a probe stops every probe.

#include "app/hardware_survey.h"
#include "app/scenario_runner.h"
#include "app/survey_report.h"
#include "platform/clock.h"
#include "platform/headless/headless_window.h"
#include "platform/key_store.h"
#include "support/fast_clock.h"
#include "support/test_shard_server.h"
#include "support/window_input.h"
#include "support/world_player.h"

#include "headless_client_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <utility>

namespace {

using test::findGump;
using test::findMessage;

constexpr uint32_t kSurveySpeedUp = 10;
constexpr int32_t kSurveySettleUpdates = 6;

uint32_t metricsPacketLong(const std::vector<uint8_t>& packet, size_t at)
{
    return uint32_t(packet[at]) << 24 | uint32_t(packet[at + 1]) << 16 | uint32_t(packet[at + 2]) << 8 | packet[at + 3];
}

// The UTF-16 text of a packet field, up to its first zero unit.
std::string metricsPacketText(const std::vector<uint8_t>& packet, size_t at, size_t units)
{
    std::string text;
    for (size_t i = 0; i < units && (packet[at + 2 * i] || packet[at + 2 * i + 1]); ++i)
        text.push_back(packet[at + 2 * i + 1] ? '?' : char(packet[at + 2 * i]));
    return text;
}

// The processor makers' codes the record carries.
constexpr std::pair<std::string_view, uint8_t> kVendorCodes[] = { { "GenuineIntel", 2 }, { "AuthenticAMD", 3 },
    { "AMD ISBETTER", 3 }, { "CyrixInstead", 4 }, { "UMC UMC UMC ", 5 }, { "NexGenDriven", 6 }, { "CentaurHauls", 7 },
    { "RiseRiseRise", 8 }, { "GenuineTMx86", 9 } };

// What the machine says of itself, asked otherwise than the program asks:
// the system's release by uname, the processor by the kernel's own list and
// the memory by sysinfo.
struct MachineSays {
    uint32_t os[3] = {};
    uint32_t vendor = 1;
    uint32_t family = 0;
    uint32_t model = 0;
    uint32_t memoryMiB = 0;
};

std::string cpuinfoValue(const std::string& text, std::string_view name)
{
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + at, end - at);
        const size_t colon = line.find(':');
        if (line.starts_with(name) && colon != std::string_view::npos
            && line.substr(name.size(), colon - name.size()).find_first_not_of(" \t") == std::string_view::npos)
            return std::string(line.substr(std::min(colon + 2, line.size())));
        at = end + 1;
    }
    return {};
}

MachineSays machineSays()
{
    MachineSays says;
    struct utsname names { };
    if (uname(&names) == 0)
        std::sscanf(names.release, "%u.%u.%u", &says.os[0], &says.os[1], &says.os[2]);
    std::ifstream in("/proc/cpuinfo");
    const std::string cpuinfo { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    for (const auto& [name, code] : kVendorCodes) {
        if (cpuinfoValue(cpuinfo, "vendor_id") == name)
            says.vendor = code;
    }
    // The kernel adds the extended family to a base family of 15; the record
    // takes the extended family's field sixteen times.
    const uint32_t family = uint32_t(std::stoul("0" + cpuinfoValue(cpuinfo, "cpu family")));
    says.family = family > 15 ? 15 + 16 * (family - 15) : family;
    says.model = uint32_t(std::stoul("0" + cpuinfoValue(cpuinfo, "model")));
    struct sysinfo memory { };
    if (sysinfo(&memory) == 0) {
        const uint64_t bytes = uint64_t(memory.totalram) * memory.mem_unit;
        says.memoryMiB = uint32_t((bytes + (4u << 20) - 1) / (4u << 20) * 4);
    }
    return says;
}

// "as the machine says", or both values.
std::string asTheMachineSays(const std::string& reported, const std::string& machine)
{
    return reported == machine ? "as the machine says" : reported + ", the machine says " + machine;
}

// Logs in, chooses the shard and closes the window at the character list.
class SurveyedLogin final : public ClientScenario {
public:
    void started(ClientSession& session) override
    {
        m_window = &static_cast<platform::HeadlessWindow&>(session.window);
    }
    void updated() override
    {
        switch (m_step) {
        case 0:
            if (!settled(findGump("MainMenu gump") && !findGump("Splash gump") && !findMessage()))
                return;
            test::clickAt(*m_window, 420, 357);
            test::typeText(*m_window, "tester\tsecret\r");
            m_step = 1;
            return;
        case 1:
            if (!settled(findGump("ShardList gump") != nullptr))
                return;
            std::fprintf(stderr, "shard list shown\n");
            test::clickAt(*m_window, 260, 104);
            m_step = 2;
            return;
        case 2:
            // The server reads the metrics packet before the shard choice
            // that sent it the character list.
            if (!settled(findGump("Login gump") != nullptr))
                return;
            m_window->postMessage({ platform::MessageKind::Close, 0, 0, 0, 0 });
            m_step = 3;
            return;
        default:
            return;
        }
    }

private:
    bool settled(bool shown)
    {
        m_settle = shown ? m_settle + 1 : 0;
        return m_settle > kSurveySettleUpdates;
    }

    platform::HeadlessWindow* m_window = nullptr;
    int32_t m_step = 0;
    int32_t m_settle = 0;
};

// `leftStage`, when not 0, is the stage an earlier run left in the key store
// when it died inside a probe.
[[noreturn]] void loginWithTheMakersKey(const fixture::ClientDirectory& client, uint32_t leftStage = 0)
{
    test::FastClock clock(5000, kSurveySpeedUp);
    platform::ScopedClock scopedClock(clock);
    platform::KeyStore store(client.root().file("config/registry.ini"));
    if (!store.createKey(kMakerKeyPath))
        _exit(4);
    if (leftStage && !store.writeDword(kMakerKeyPath, kHarvestStageValue, leftStage))
        _exit(4);
    platform::installKeyStore(&store);
    test::TestShardServer server;
    if (!server.isListening())
        _exit(3);
    SurveyedLogin scenario;
    const int code = test::runClientAgainstServer(server, client.path(), scenario);

    const std::vector<std::vector<uint8_t>>& reports = server.events().metricsReports;
    std::fprintf(stderr, "metrics packets: %zu\n", reports.size());
    uint32_t stage = 0xFFFFFFFF;
    uint32_t instance = 0;
    uint32_t lastSent = 0;
    store.readDword(kMakerKeyPath, kHarvestStageValue, stage);
    store.readDword(kMakerKeyPath, kInstanceIdValue, instance);
    store.readDword(kMakerKeyPath, kLastHarvestTimeValue, lastSent);
    if (reports.size() == 1 && reports[0].size() == kMetricsPacketLength) {
        const std::vector<uint8_t>& packet = reports[0];
        std::fprintf(stderr, "version %u, desktop %ux%ux%u, adapter %s, language %s, running %u, install flags %02x\n",
            packet[1], metricsPacketLong(packet, 36), metricsPacketLong(packet, 40), metricsPacketLong(packet, 44),
            metricsPacketText(packet, 52, 64).c_str(), metricsPacketText(packet, 196, 4).c_str(), packet[193],
            packet[195] & 0x0F);
        if (!leftStage) {
            const MachineSays says = machineSays();
            auto triple = [](uint32_t a, uint32_t b, uint32_t c) {
                return std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c);
            };
            std::fprintf(stderr, "system %s; processor %s; memory %s\n",
                asTheMachineSays(triple(metricsPacketLong(packet, 6), metricsPacketLong(packet, 10),
                                     metricsPacketLong(packet, 14)),
                    triple(says.os[0], says.os[1], says.os[2]))
                    .c_str(),
                asTheMachineSays(triple(packet[18], metricsPacketLong(packet, 19), metricsPacketLong(packet, 23)),
                    triple(says.vendor, says.family, says.model))
                    .c_str(),
                asTheMachineSays(std::to_string(metricsPacketLong(packet, 32)) + " MiB",
                    std::to_string(says.memoryMiB) + " MiB")
                    .c_str());
        }
        const std::string firstLine = "Instance Id: " + std::to_string(instance) + "\n\n";
        const bool agree = instance != 0 && metricsPacketLong(packet, 2) == instance
            && client.read("metrics.txt").starts_with(firstLine);
        std::fprintf(stderr, "instance id in packet, key store and file agree: %s\n", agree ? "yes" : "no");
    }
    std::fprintf(stderr, "stage %u, sent after the survey: %s\n", stage, lastSent >= instance ? "yes" : "no");
    std::fflush(nullptr);
    _exit(code);
}

class HeadlessSurvey : public app_test::HeadlessClientTest {
protected:
    HeadlessSurvey()
        : HeadlessClientTest("120000")
    {
    }
};

TEST_F(HeadlessSurvey, TheLoginServerHearsOfTheMachineWhenTheShardListArrives)
{
    EXPECT_EXIT(loginWithTheMakersKey(client), ::testing::ExitedWithCode(0),
        "shard list shown\n"
        "metrics packets: 1\n"
        "version 2, desktop 1280x1024x24, adapter Unknown, language enu, running 2, install flags 0e\n"
        "system as the machine says; processor as the machine says; memory as the machine says\n"
        "instance id in packet, key store and file agree: yes\n"
        "stage 0, sent after the survey: yes\n");
}

// A run that died inside the processor's probe (stage 29) left its stage: the
// next start runs no probe (no desktop, adapter, language or flags are
// known), the stage stays, and the packet carries it where an instance id
// would be.
TEST_F(HeadlessSurvey, AStageLeftByARunThatDiedStopsEveryProbe)
{
    EXPECT_EXIT(loginWithTheMakersKey(client, 29), ::testing::ExitedWithCode(0),
        "shard list shown\n"
        "metrics packets: 1\n"
        "version 2, desktop 0x0x0, adapter , language , running 0, install flags 00\n"
        "instance id in packet, key store and file agree: no\n"
        "stage 29, sent after the survey: yes\n");
}

} // namespace
