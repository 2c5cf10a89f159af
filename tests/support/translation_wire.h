#pragma once
// The translation server's side of its wire, for the tests that play it on
// a TestServerPeer: a request as the client sends it, and an answer.

#include "support/test_server_peer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test {

// The next request the server got: its id and its text (a zero unit ends
// it, after the id and the two language words). False when none came.
inline bool receiveTranslationRequest(TestServerPeer& peer, int32_t& id, std::u16string& text, int32_t tries = 200)
{
    constexpr size_t kTextAt = 12;
    std::vector<uint8_t> bytes;
    for (int32_t wait = 0; wait < tries; ++wait) {
        const std::vector<uint8_t> some = peer.readAvailable(10);
        bytes.insert(bytes.end(), some.begin(), some.end());
        for (size_t at = kTextAt; at + 1 < bytes.size(); at += 2) {
            if (bytes[at] == 0 && bytes[at + 1] == 0) {
                id = int32_t(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t(bytes[3]) << 24);
                text.clear();
                for (size_t unit = kTextAt; unit < at; unit += 2)
                    text.push_back(char16_t(bytes[unit] | bytes[unit + 1] << 8));
                return true;
            }
        }
    }
    return false;
}

// The server's answer to request `id`: the id, two language words left
// empty, the text and its zero unit.
inline std::vector<uint8_t> translationReply(int32_t id, std::u16string_view text)
{
    std::vector<uint8_t> bytes { uint8_t(id), uint8_t(id >> 8), uint8_t(id >> 16), uint8_t(id >> 24) };
    bytes.resize(12, 0);
    for (char16_t unit : text) {
        bytes.push_back(uint8_t(unit));
        bytes.push_back(uint8_t(unit >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

} // namespace test
