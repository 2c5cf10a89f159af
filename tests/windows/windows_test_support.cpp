/*
 * Support for the window tests: WindowDesktop builds a desktop of fonts, an unconnected game
 * connection, the gump system and a 640x480 back buffer filled with a known pattern, then lets
 * tests move the pointer, press buttons and advance the clock as the program's input would.
 * Pointer calls go through gumpHitTest and the pointer's capture to the gumps' handlers in local
 * coordinates. Packets sent by the gumps stay queued and takePackets splits out those not yet
 * taken. Free helpers patch tile data, check drawn pixels, keep the settings file and find
 * clickable points on world objects.
 */
#include "windows/windows_test_support.h"
#include "data/client_file_path.h"
#include "data/config_file.h"

#include "fixtures/font_writers.h"
#include "gfx/colour_tables.h"
#include "gfx/gump_art.h"
#include "gump/desktop_file.h"
#include "net/game_connection.h"
#include "net/packet_table.h"
#include "text/ascii_font.h"
#include "text/text_surface.h"
#include "text/unicode_font.h"
#include "world/container_item.h"
#include "world/mobile.h"
#include "world/object_interaction.h"
#include "world/object_manager.h"
#include "world/cell_grid.h"
#include "world/world_screen.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace windows_test {

// Upper-case hex bytes joined by single spaces with none in front, e.g. {0x0A, 0xFF} gives "0A FF"
// and no bytes give "". Four chars fit " XX" and its terminator.
std::string hexOf(const Bytes& bytes)
{
    std::string text;
    char digits[4];
    for (uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, text.empty() ? "%02X" : " %02X", byte);
        text += digits;
    }
    return text;
}

// Tile data is applied in groups of 32, so the group's current records are copied and one is
// replaced. Graphic 70, for example, copies records 64 to 95, replaces slot 6 and applies group
// kFirstItemGroup + 2.
void setTileRecord(uint16_t graphic, const TileDataItem& record)
{
    TileDataItemGroup data;
    for (int32_t i = 0; i < 32; ++i)
        data.records[size_t(i)] = tileData().item((graphic / 32) * 32 + i);
    data.records[size_t(graphic % 32)] = record;
    ItemGroupChange change;
    tileData().applyItemGroup(TileData::kFirstItemGroup + graphic / 32, data, change);
}

// The layer is stored in the quality field.
TileDataItem tileRecord(uint32_t flags, int32_t layer, int32_t animation, uint8_t height)
{
    TileDataItem record;
    record.flags = flags;
    record.quality = uint8_t(layer);
    record.animationId = uint16_t(animation);
    record.height = height;
    record.weight = 255;
    return record;
}

// Counts pixels where the 565 drawing is not the 565 form of the 555 drawing, skipping pixels both
// drawings left as the world. Gives -1 when the sizes differ or when the 555 drawing changed no
// pixel, so an empty drawing cannot pass as zero differences.
int32_t pixelsOffThe565Form(
    const std::vector<uint16_t>& world, const std::vector<uint16_t>& as555, const std::vector<uint16_t>& as565)
{
    if (as555.size() != world.size() || as565.size() != world.size())
        return -1;
    int32_t off = 0;
    bool drawn = false;
    for (size_t i = 0; i < world.size(); ++i) {
        drawn = drawn || as555[i] != world[i];
        if (as555[i] == world[i] && as565[i] == world[i])
            continue;
        if (as565[i] != convert555To565(as555[i]))
            ++off;
    }
    return drawn ? off : -1;
}

// Snapshots vo.cfg on construction, or notes that it is absent.
KeptSettingsFile::KeptSettingsFile()
    : m_before(read())
{
}

KeptSettingsFile::~KeptSettingsFile()
{
    // Held values are written first, so that the restore below overwrites whatever they put in the
    // file.
    configFiles().writeHeldValues();
    if (m_before)
        std::ofstream(clientFilePath("vo.cfg"), std::ios::binary) << *m_before;
    else
        std::filesystem::remove(clientFilePath("vo.cfg"));
}

// Reads the whole file as bytes; nullopt when it cannot be opened.
std::optional<std::string> KeptSettingsFile::read()
{
    std::ifstream in(clientFilePath("vo.cfg"), std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Fonts 0 and 1 get the same face.
WindowDesktop::WindowDesktop()
{
    readAsciiFontFile();
    // Every test reads the same face: it is written once per program.
    static const std::string testFace = fixture::UnicodeFontWriter().addTestFace().bytes();
    unicodeFace = testFace;
    for (int32_t font = 0; font < 2; ++font)
        installUnicodeFont(font, reinterpret_cast<const uint8_t*>(unicodeFace.data()), unicodeFace.size());
    // A game connection that never connects: what is sent stays queued.
    createGameConnection();
    currentGameConnection()->setCompressed(true);
    gumpSystemStartup();
    // The buffer is created and drawn before it is attached as the screen, and the view is centred
    // on the screen's game size before the pattern is written.
    buffer.create(640, 480, BufferFormat::Rgb555);
    buffer.renderWorldDirtyRects(nullptr);
    gumpAttachBackBufferAsScreen(buffer);
    world.centreView(gumpScreen().gameWidth, gumpScreen().gameHeight);
    fillWorld();
}

// The drag state is reset so that a drag left by one test cannot reach the next.
WindowDesktop::~WindowDesktop()
{
    gumpSystemShutdown();
    gumpAttachBackBuffer(nullptr);
    setWorldBackBuffer(nullptr);
    destroyAllConnections();
    dragState() = DragState {};
    unloadUnicodeFonts();
    freeAsciiFonts();
}

// Pixel i gets (i * 13 + 7) & 0x7FFF, e.g. index 0 is 7 and index 1 is 20.
void WindowDesktop::fillWorld()
{
    // The pixels and their count are read once: this source is not optimised.
    uint16_t* const pixels = buffer.pixels();
    const int64_t count = buffer.pixelCount();
    for (int64_t i = 0; i < count; ++i)
        pixels[i] = uint16_t((i * 13 + 7) & 0x7FFF);
}

uint16_t WindowDesktop::screenPixel(int32_t x, int32_t y) const { return buffer.pixels()[buffer.ringIndex(x, y)]; }

// Recomputes fillWorld's pattern at the ring index, so it equals screenPixel wherever nothing was
// drawn over the world.
uint16_t WindowDesktop::worldPixel(int32_t x, int32_t y) const
{
    return uint16_t((buffer.ringIndex(x, y) * 13 + 7) & 0x7FFF);
}

std::vector<uint16_t> WindowDesktop::screenPicture() const { return fixture::unrollGameArea(buffer); }

// Null when the serial is not found or is not a mobile.
Mobile* WindowDesktop::addMobile(uint32_t serial, int32_t x, int32_t y, uint16_t body)
{
    onObjectPacket(serial, body, 0, 1, x, y, 0, 0, 0, 0);
    Item* found = findItemBySerial(serial);
    return found && found->isMobile() ? static_cast<Mobile*>(found) : nullptr;
}

Item* WindowDesktop::addItem(uint32_t serial, uint16_t graphic, int32_t x, int32_t y, uint16_t amount, uint16_t hue)
{
    onObjectPacket(serial, graphic, 0, amount, x, y, 0, 0, hue, kObjectLiftable);
    return findItemBySerial(serial);
}

Item* WindowDesktop::addToContainer(
    uint32_t serial, uint16_t graphic, int32_t x, int32_t y, uint32_t container, uint16_t amount, uint16_t hue)
{
    addItemToContainer(serial, graphic, 0, amount, x, y, container, hue);
    return findItemBySerial(serial);
}

Item* WindowDesktop::equip(uint32_t mobile, uint32_t serial, uint16_t graphic, int32_t layer, uint16_t hue)
{
    equipItemOnMobile(mobile, serial, graphic, layer, hue);
    return findItemBySerial(serial);
}

ContainerItem* WindowDesktop::playerBackpack()
{
    Item* backpack = player()->layerItem(Mobile::kBackpackLayer);
    if (!backpack)
        backpack = equip(player()->serial, 0x40000100, 0x0E75, Mobile::kBackpackLayer);
    return backpack && backpack->isContainer() ? static_cast<ContainerItem*>(backpack) : nullptr;
}

namespace {

void toLocal(CGump* gump, int32_t& x, int32_t& y) { gump->screenToLocal(x, y); }

} // namespace

// Order matters: the captured gump gets the drag first, then the old hover is left, the gump under
// the point is hovered and ticked, and the captured gump is ticked too.
void WindowDesktop::pointAt(int32_t x, int32_t y)
{
    pointer.x = x;
    pointer.y = y;
    if (CGump* held = pointer.capture; isValidGump(held)) {
        int32_t lx = x, ly = y;
        toLocal(held, lx, ly);
        held->onDrag(lx, ly);
    }
    CGump* current = gumpHitTest(x, y, nullptr, false);
    if (m_hovered && isValidGump(m_hovered) && m_hovered != current)
        m_hovered->onMouseLeave();
    m_hovered = current;
    gumpSetHovered(current);
    if (current && isValidGump(current)) {
        int32_t lx = x, ly = y;
        toLocal(current, lx, ly);
        current->onMouseOver(lx, ly);
        gumpHoverTick(current);
    }
    if (CGump* held = pointer.capture; isValidGump(held))
        gumpHoverTick(held);
}

// A press takes the capture from the hit test only when no valid gump holds it. captureChanges is
// compared around the handler to see whether the handler took the capture again.
void WindowDesktop::button(int32_t x, int32_t y, bool press, void (CGump::*handler)(int32_t, int32_t))
{
    pointer.x = x;
    pointer.y = y;
    if (press && !isValidGump(pointer.capture))
        pointer.capture = gumpHitTest(x, y, nullptr, true);
    if (CGump* held = pointer.capture; isValidGump(held)) {
        int32_t lx = x, ly = y;
        toLocal(held, lx, ly);
        const int32_t changes = pointer.captureChanges;
        (held->*handler)(lx, ly);
        // As the program's mouse buttons do: the release gives the capture
        // back unless the gump took it anew or keeps it (a held item, an
        // open list).
        if (!press && pointer.captureChanges == changes && pointer.capture == held && isValidGump(held)
            && !held->keepsPointerCapture())
            pointer.capture = nullptr;
    }
}

// The press point is stored after the handler runs, so the handler still sees the previous press.
void WindowDesktop::pressLeft(int32_t x, int32_t y)
{
    button(x, y, true, &CGump::onLeftDown);
    // The point of the last left press, kept after the press is handled.
    pointer.pressX = x;
    pointer.pressY = y;
}
void WindowDesktop::releaseLeft(int32_t x, int32_t y) { button(x, y, false, &CGump::onLeftUp); }
void WindowDesktop::pressRight(int32_t x, int32_t y) { button(x, y, true, &CGump::onRightDown); }
void WindowDesktop::releaseRight(int32_t x, int32_t y) { button(x, y, false, &CGump::onRightUp); }

// Points again at the same spot, so hover handling sees the new time.
void WindowDesktop::advance(uint32_t milliseconds)
{
    clock.advance(milliseconds);
    pointAt(pointer.x, pointer.y);
}

// A 50 by 20 control is clicked at local (25, 10), converted to screen.
void WindowDesktop::clickMiddle(CGump& control)
{
    int32_t x = control.width() / 2;
    int32_t y = control.height() / 2;
    control.localToScreen(x, y);
    pressLeft(x, y);
    releaseLeft(x, y);
}

// Hovers, presses, releases 40 ms later, waits 600 ms and hovers again at the same screen point.
void WindowDesktop::settledClick(CGump& window, int32_t x, int32_t y)
{
    window.localToScreen(x, y);
    pointAt(x, y);
    pressLeft(x, y);
    advance(40);
    releaseLeft(x, y);
    advance(600);
    pointAt(x, y);
}

// Walks only the top-level list through next().
int32_t topLevelCount(GumpKind kind)
{
    int32_t count = 0;
    for (CGump* gump = gumpListHead(); gump; gump = gump->next())
        count += gump->is(kind) ? 1 : 0;
    return count;
}

// Empty when the layout cannot be split; records that fail to decode are skipped.
std::vector<DesktopEntry> writtenDesktopRecords(uint8_t type)
{
    std::vector<DesktopEntry> found;
    DesktopFileImage image;
    if (!splitDesktopFile(desktopLayoutBytes(), image))
        return found;
    for (const DesktopRecord& record : image.records) {
        DesktopEntry read;
        if (record.type == type && decodeDesktopRecord(record, read))
            found.push_back(read);
    }
    return found;
}

// m_packetsTaken lasts across calls, so each call returns only packets queued since the last. A
// variable packet's length is big-endian in bytes 1 and 2, e.g. 0x00 0x0D gives 13. A zero length
// or a packet not yet fully queued stops the loop and leaves it for a later call.
std::vector<Bytes> WindowDesktop::takePackets()
{
    std::vector<Bytes> packets;
    const GameConnection* connection = currentGameConnection();
    if (!connection)
        return packets;
    const uint8_t* bytes = connection->queuedBytes();
    const uint32_t fill = connection->sendFill();
    while (m_packetsTaken < fill) {
        const uint8_t* packet = bytes + m_packetsTaken;
        uint32_t length = packetIsVariable(packet[0]) ? uint32_t(packet[1] << 8 | packet[2]) : packetFixedLength(packet[0]);
        if (length == 0 || m_packetsTaken + length > fill)
            break;
        packets.emplace_back(packet, packet + length);
        m_packetsTaken += length;
    }
    return packets;
}

// Scans the lower half of the object's screen rectangle row by row and converts each point to view
// coordinates. It returns the first point that picks this object; on failure x and y keep the last
// point tried.
bool pointOn(WorldObject& object, int32_t& x, int32_t& y)
{
    const WorldScreen& screen = worldScreen();
    const ScreenRect& r = object.screenRect;
    for (int32_t py = (r.top + r.bottom) / 2; py < r.bottom; ++py) {
        for (int32_t px = r.left; px < r.right; ++px) {
            x = px - screen.viewPixelX;
            y = py - screen.viewPixelY;
            if (worldCellGrid().pickAt(x, y, true) == &object)
                return true;
        }
    }
    return false;
}

} // namespace windows_test
