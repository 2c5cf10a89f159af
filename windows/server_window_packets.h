#pragma once
// The server packets that open or feed the reading windows: book headers
// (0x93, 0xD4) and pages (0x66), the bulletin board (0x71), signs (0x8B),
// help texts (0xB7), the quest arrow (0xBA), course-map pins (0x56) and web
// pages for the desktop's browser (0xA5). Each handler reads its whole
// packet with the checked reader and acts only when every field was there;
// a packet about an unknown object changes nothing. Main thread only.

#include <cstdint>
#include <string>

void handleBookHeader(const uint8_t* packet);
void handleBookHeaderText(const uint8_t* packet);
void handleBookPages(const uint8_t* packet);
void handleBulletinBoard(const uint8_t* packet);
void handleSign(const uint8_t* packet);
void handleHelpText(const uint8_t* packet);
void handleQuestPointer(const uint8_t* packet);
void handleMapPlot(const uint8_t* packet);
void handleOpenWebPage(const uint8_t* packet);

// The last web page a server had the browser open, and when. A server may
// send pages again and again; each opening starts a program, so the same
// page is not opened again within kSamePageMs of the last opening, and no
// page within kPageSpacingMs of it: what a burst sends past that is dropped
// on purpose.
struct ServerWebPages {
    static constexpr uint32_t kSamePageMs = 60000;
    static constexpr uint32_t kPageSpacingMs = 1000;
    std::string lastUrl;
    uint32_t lastOpenedAt { 0 };
    bool opened { false };
};
ServerWebPages& serverWebPages();

// Registers them with the dispatcher.
void registerServerWindowHandlers();
