/*
 * Connects the reading windows to the world's container and object events and to the map packets.
 * ReadingWindowServices owns four installed objects through Objects: two listeners for board and
 * message events, and two services for the map item's windows and the course map. Building it also
 * registers the server window packet handlers. The installed objects last exactly as long as the
 * ReadingWindowServices object, which installReadingWindowServices hands to the program services.
 */
#include "windows/reading_window_services.h"

#include "gump/gump_manager.h"
#include "net/client_packets.h"
#include "protocol/world_packet_windows.h"
#include "windows/bulletin_board.h"
#include "windows/course_map.h"
#include "windows/program_services.h"
#include "windows/server_window_packets.h"
#include "windows/window_packets.h"
#include "world/container_item.h"
#include "world/world_services.h"

#include <array>

namespace {

// The request byte sent for each message that enters an open board's container.
constexpr uint8_t kRequestSummary = 4;

// findBoardOfMessage fills `line` when it finds a board showing the message; if no open board
// shows it, nothing changes.
void removePostingLine(const Item& message)
{
    BBLineGump* line = nullptr;
    if (BulletinBoardGump* board = findBoardOfMessage(message.serial, line))
        board->onLineRemoved(line);
}

class ReadingContainerViews final : public ContainerViews {
public:
    // Only a container with an open board window that is not already closing sends a request. A
    // packet that does not fit the 16-byte buffer fails to build and is not sent.
    void itemEntered(ContainerItem& container, Item& item) override
    {
        BulletinBoardGump* board = findBulletinBoard(container.serial);
        if (board && !board->isClosing()) {
            std::array<uint8_t, 16> storage {};
            PacketBuffer packet(storage.data(), storage.size());
            if (buildBulletinBoardRequestPacket(packet, kRequestSummary, container.serial, item.serial))
                sendWindowPacket(packet);
        }
    }
    // A board already closing is left alone, so it is not closed a second time; boardGoing runs
    // before closeGump.
    void containerDestroyed(ContainerItem& container) override
    {
        if (BulletinBoardGump* board = findBulletinBoard(container.serial); board && !board->isClosing()) {
            board->boardGoing();
            closeGump(board);
        }
    }
};

class ReadingObjectViews final : public ObjectViews {
public:
    // Leaving the world and being destroyed both take the message's posting line off its board.
    void objectLeftWorld(Item& item) override
    {
        removePostingLine(item);
    }
    void objectDestroyed(Item& item) override
    {
        removePostingLine(item);
    }
};

class CourseMapViews final : public MapWindows {
public:
    // True while any course window is open for this map's serial.
    bool isOpenFor(const MapItem& map) override { return findCourseGump(map.serial) != nullptr; }
    void closeFor(MapItem& map) override
    {
        // More than one window may be open for the same serial, so the loop runs until none is
        // found; each closeGump must remove the window from what findCourseGump searches, or the
        // loop never ends.
        while (CourseGump* window = findCourseGump(map.serial))
            closeGump(window);
    }
};

// The course map a map packet (0x90) opens.
class CourseMaps final : public CourseMapWindows {
public:
    // The first four values of `area` go as one group and the last two separately.
    void openCourseMap(uint32_t serial, uint16_t art, const std::array<uint16_t, 6>& area) override
    {
        ::openCourseMap(serial, art, { area[0], area[1], area[2], area[3] }, area[4], area[5]);
    }
};

} // namespace

// Each member stays installed for as long as this struct lives.
struct ReadingWindowServices::Objects {
    InstalledListener<ContainerViews, ReadingContainerViews> containers;
    InstalledListener<ObjectViews, ReadingObjectViews> objects;
    InstalledService<MapWindows, CourseMapViews> maps;
    InstalledService<CourseMapWindows, CourseMaps> courseMaps;
};

ReadingWindowServices::ReadingWindowServices()
    : m_objects(std::make_unique<Objects>())
{
    // Registering here puts the packet handlers in place whenever the services exist, in tests as
    // well as in the program.
    registerServerWindowHandlers();
}

ReadingWindowServices::~ReadingWindowServices() = default;

void installReadingWindowServices()
{
    installProgramServices<ReadingWindowServices>();
}

void uninstallReadingWindowServices() { uninstallProgramServices<ReadingWindowServices>(); }
