// Every stream connection of the program, found where it reads a socket: a
// failure inside a pass (a reset after the last data, a send refused, a
// reconnect made at once) must hand on the whole messages that pass read
// before the connection drops them. Each reader is listed with the test
// that shows it does so against a peer that resets; a new reader fails here
// until it has a row and its test.

#include "program_sources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace {

struct StreamReader {
    const char* file;
    // "Suite, Name": the test of that reader's last messages before a reset.
    const char* test;
};

constexpr StreamReader kStreamReaders[] = {
    { "net/receive_decoder.cpp", "PeerGoing, IsALostConnectionAfterItsLastPackets" },
    { "messenger/messenger_connection.cpp",
        "ReconnectRule, LinesReceivedInAPassWhoseSendFailsAreHandledBeforeItReconnects" },
    { "windows/translation_client.cpp", "TranslationTest, AReplyThatCameBeforeAResetIsHandedOn" },
};

TEST(StreamReaders, EachHasATestOfItsLastMessagesBeforeAReset)
{
    const std::vector<program_sources::SourceLine> lines = program_sources::programLines();
    ASSERT_FALSE(lines.empty()) << "the build names no sources";
    std::set<std::string> found;
    for (const program_sources::SourceLine& line : lines) {
        if (!line.file.starts_with("platform/") && line.text.find("socketReceive(") != std::string::npos)
            found.insert(line.file);
    }
    std::set<std::string> listed;
    for (const StreamReader& reader : kStreamReaders)
        listed.insert(reader.file);
    EXPECT_EQ(found, listed) << "a stream reader without its row, or a row without its reader";

    for (const StreamReader& reader : kStreamReaders) {
        EXPECT_NE(program_sources::testSources(std::filesystem::path(reader.file).parent_path().string()).find(std::string("(") + reader.test + ")"), std::string::npos)
            << reader.file;
    }
}

} // namespace
