// The player's own windows over the sample world: the menubar and the
// actions it shares with the paperdoll, the profile window and its packet,
// the race change window, the hue control and the hue picker, and the
// equipment information popup.

#include "windows/windows_test_support.h"

#include "fixtures/language_files.h"
#include "fixtures/sample_status_art.h"
#include "gfx/colour_tables.h"
#include "gfx/gump_art.h"
#include "gfx/hue_table.h"
#include "gump/button.h"
#include "gump/entry_core.h"
#include "gump/gump_manager.h"
#include "gump/gump_painters.h"
#include "gump/hue_control.h"
#include "gump/input_control.h"
#include "gump/list_box.h"
#include "gump/thumb.h"
#include "gump/toggle_control.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "protocol/general_info_packet.h"
#include "protocol/protocol_handlers.h"
#include "support/png_writer.h"
#include "text/cliloc_table.h"
#include "text/text_surface.h"
#include "windows/equip_info_gump.h"
#include "windows/hue_gump.h"
#include "windows/menubar.h"
#include "windows/profile_gump.h"
#include "windows/race_change_gump.h"
#include "windows/radar_gump.h"
#include "windows/status_window_services.h"
#include "windows/text_window_services.h"
#include "windows/trade_window_services.h"
#include "windows/window_services.h"
#include "world/container_item.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace {

using windows_test::Bytes;
using windows_test::hexOf;

// A game session whose in-world answer each test can switch through its public flag; it always
// answers that the server sends no object property lists.
class InWorld final : public GameSession {
public:
    bool isInWorld() override { return inWorld; }
    bool hasObjectPropertyLists() override { return false; }
    // Starts true, so every OwnWindows test begins in the world; the menubar test sets it false to
    // see the bar draw nothing.
    bool inWorld = true;
};

// Fixture for all the windows below: the world is painted, a label table is installed for the
// windows' texts, and a status service and the in-world session live as long as the test.
class OwnWindows : public windows_test::WindowDesktop {
protected:
    OwnWindows()
    {
        // Paints the world first, so tests can compare a screen pixel with worldPixel to tell
        // whether a window covered it.
        fillWorld();
        // The labels and texts of these windows, as the sample data set has them.
        const std::string texts = fixture::clilocImage(fixture::sampleStatusMessages());
        // The table reads the sample messages from their byte image; setClilocTable takes
        // ownership, and getClilocString lookups in the tests read from it.
        auto table = std::make_unique<ClilocTable>();
        table->loadBytes(reinterpret_cast<const uint8_t*>(texts.data()), texts.size());
        setClilocTable(std::move(table));
    }
    // Uninstalls the table again, so the next fixture starts by installing its own.
    ~OwnWindows() override { setClilocTable(nullptr); }

    // Members are built in declaration order: the session exists before scopedSession installs it,
    // and scopedSession is destroyed first, uninstalling it before the session goes.
    StatusWindowServices statusServices;
    InWorld session;
    // Installs the session as the GameSession service for the fixture's life; the menubar reads
    // isInWorld through it.
    ScopedService<GameSession> scopedSession { session };
};

// The menubar, made by the manager's composition as the program makes it.
class Menubars : public OwnWindows {
protected:
    // Composes first: the manager makes the menubar during composition, so without it
    // gumpManager().menubar could be unset. Each call composes again, so positions read after it
    // are current.
    Menubar* menubar()
    {
        composeAll();
        CGump* bar = gumpManager().menubar;
        // Returns null rather than a dangling pointer when the manager's entry is not a live gump.
        return isValidGump(bar) ? static_cast<Menubar*>(bar) : nullptr;
    }
    // Calls menubar() twice, composing each time, then presses and releases 5 pixels inside the
    // button's top-left corner, the same point for both.
    void clickButton(int32_t index)
    {
        LabelButton* button = menubar()->button(index);
        pressLeft(button->x() + 5, button->y() + 5);
        releaseLeft(button->x() + 5, button->y() + 5);
    }
};

// The bar exists before the player is in the world but neither draws nor takes the pointer; once
// the session reports in-world, the next composition draws it.
TEST_F(Menubars, ItShowsNothingBeforeThePlayerIsInTheWorld)
{
    // Set before menubar() composes, so the first composition already sees the player out of the
    // world.
    session.inWorld = false;
    Menubar* bar = menubar();
    ASSERT_NE(bar, nullptr);
    // Same pixel as the painted world: nothing of the bar was drawn at (40, 10).
    EXPECT_EQ(screenPixel(40, 10), worldPixel(40, 10));
    // The hit test must not return the bar there, so a click would pass through it.
    EXPECT_EQ(gumpHitTest(40, 10, nullptr, false) == bar, false);
    session.inWorld = true;
    // Recomposes after the flag changes; the bar now covers (40, 10) with its own pixels.
    composeAll();
    EXPECT_NE(screenPixel(40, 10), worldPixel(40, 10));
}

// menubarButtonPositions takes the two art widths and returns one x offset per button.
TEST(MenubarLayout, EachButtonStandsAfterTheOneBeforeAndChatHasAPlaceOfItsOwn)
{
    // The expected offsets step from 30 by 66, 74, 74, 74, 66, 66, 66: each is the one before plus
    // one of the two widths passed in.
    EXPECT_EQ(menubarButtonPositions(66, 74),
        (std::array<int32_t, 8> { 30, 96, 170, 244, 318, 384, 450, 516 }));
}

// Clicks buttons 1, 2, 4 and 6 and records, for each packet they send, its first 29 hex
// characters: ten bytes as "XX " less the last space.
TEST_F(Menubars, ItsButtonsSendTheirRequests)
{
    // Makes the player's backpack, which the inventory button needs before it sends anything (see
    // the test without one).
    playerBackpack();
    ASSERT_NE(menubar(), nullptr);
    composeAll();
    std::vector<std::string> sent;
    // Indices into the bar's buttons: paperdoll, inventory, skills and help, in the order of the
    // rows further down.
    for (int32_t index : { 1, 2, 4, 6 }) {
        // Drops whatever the composition or the click before sent, so only this button's packets
        // are counted.
        takePackets();
        clickButton(index);
        for (const Bytes& packet : takePackets())
            sent.push_back(hexOf(packet).substr(0, 29));
    }
    // One packet per click, in click order; each string is cut to the prefix length of its own
    // expected text.
    EXPECT_EQ(sent,
        (std::vector<std::string> { "06 80 00 12 34", "06 40 00 01 00", "34 ED ED ED ED 05 00 00 12 34",
            "9B 00 00 00 00 00 00 00 00 00" }));
}

// The menubar's buttons row by row, each found by the hit test where its row
// puts it (the chat button on its own place): its art, its label, and what a
// click on it does.
TEST_F(Menubars, EveryButtonStandsWithItsRowsArtAndLabelAndDoesItsAction)
{
    // Counts openOrRaiseChat calls so the chat row can expect exactly one.
    struct MenubarChat final : ConferenceChat {
        void openOrRaiseChat() override { ++asked; }
        int32_t asked = 0;
    } chat;
    // Counts openOrRaiseContextHelp calls; never highlighted, so the help button shows its plain
    // face throughout.
    struct MenubarHelp final : ContextHelpWindow {
        void openOrRaiseContextHelp() override { ++asked; }
        bool isHelpButtonHighlighted() override { return false; }
        int32_t asked = 0;
    } help;
    // installService returns the service it replaced; both are put back at the end of the test.
    ConferenceChat* previousChat = installService<ConferenceChat>(&chat);
    ContextHelpWindow* previousHelp = installService<ContextHelpWindow>(&help);
    // The map row expects a Radar window to open and the journal row a TextWindow; these services
    // are in place before the bar is made.
    installRadarServices();
    TextWindowServices textWindows;
    playerBackpack();
    // One button's expectations; rows are in the bar's button order, so row i is button i.
    struct ButtonRow {
        const char* name;
        int32_t art;
        int32_t label; // 0: "< ? >"
        // The packet sent (its first bytes in hex), or the window opened, or
        // the service asked.
        std::string sent;
        // GumpKind::Count here means no window is expected to open.
        GumpKind opened;
        bool chat;
        bool help;
    };
    // Eight rows, one per button: art 2443 or 2445, label id (0 keeps "< ? >"), and one outcome
    // each: a packet prefix, a window kind, or a chat or help call.
    const ButtonRow rows[] = {
        { "map", 2443, 3000430, "", GumpKind::Radar, false, false },
        { "paperdoll", 2445, 3001020, "06 80 00 12 34", GumpKind::Count, false, false },
        { "inventory", 2445, 3000431, "06 40 00 01 00", GumpKind::Count, false, false },
        { "journal", 2445, 3000129, "", GumpKind::TextWindow, false, false },
        { "skills", 2443, 3000130, "34 ED ED ED ED 05 00 00 12 34", GumpKind::Count, false, false },
        { "chat", 2443, 3000131, "", GumpKind::Count, true, false },
        { "help", 2443, 3000134, "9B 00 00 00 00 00 00 00 00 00", GumpKind::Count, false, false },
        { "context help", 2443, 0, "", GumpKind::Count, false, true },
    };
    Menubar* bar = menubar();
    ASSERT_NE(bar, nullptr);
    // Places come from the real art widths, so this test follows the art rather than the fixed
    // numbers of the layout test.
    const std::array<int32_t, Menubar::kButtonCount> places
        = menubarButtonPositions(gumpArtSize(Menubar::kWideArt).width, gumpArtSize(Menubar::kNarrowArt).width);
    for (size_t i = 0; i < std::size(rows); ++i) {
        const ButtonRow& row = rows[i];
        SCOPED_TRACE(row.name);
        // Recomposes each pass: the click before may have opened or closed a window over the bar.
        composeAll();
        // 5 pixels into the button at its row's place; bar->x() makes it a screen point.
        const int32_t x = bar->x() + places[i] + 5;
        const int32_t y = bar->y() + 5;
        CGump* hit = gumpHitTest(x, y, nullptr, true);
        ASSERT_NE(hit, nullptr);
        // The hit at the computed place is button i itself, so the layout places and the button
        // order agree.
        ASSERT_EQ(hit, bar->button(int32_t(i)));
        const LabelButton* button = bar->button(int32_t(i));
        EXPECT_EQ(button->upArt(), row.art);
        // Starts from "< ? >" and replaces it from the table only when the row gives an id; the
        // context help row keeps it.
        WString label(u"< ? >");
        if (row.label != 0)
            getClilocString(label, row.label, 0);
        // An empty label would mean the lookup found nothing, which would make the comparison
        // below meaningless.
        ASSERT_NE(std::u16string(label.c_str()), u"");
        EXPECT_EQ(std::u16string(button->label().c_str()), std::u16string(label.c_str()));
        // Clears earlier packets and the call counters so each row is judged on its own click.
        takePackets();
        chat.asked = help.asked = 0;
        pressLeft(x, y);
        releaseLeft(x, y);
        std::vector<std::string> sent;
        // Each packet is cut to the row's prefix length; for rows with no packet expected, any
        // packet would still show up as an empty string and fail the empty-vector check.
        for (const Bytes& packet : takePackets())
            sent.push_back(hexOf(packet).substr(0, row.sent.size()));
        // Exactly one packet for packet rows, none at all for the rest.
        EXPECT_EQ(sent, row.sent.empty() ? std::vector<std::string> {} : std::vector<std::string> { row.sent });
        // The last gump of the kind in the list is the one closed, so the next row starts without
        // it.
        if (row.opened != GumpKind::Count) {
            CGump* opened = nullptr;
            for (CGump* gump = gumpListHead(); gump; gump = gump->next())
                if (gump->is(row.opened))
                    opened = gump;
            ASSERT_NE(opened, nullptr);
            closeGump(opened);
        }
        // Each service is asked once on its own row and never on another.
        EXPECT_EQ(chat.asked, row.chat ? 1 : 0);
        EXPECT_EQ(help.asked, row.help ? 1 : 0);
    }
    // Restores the radar services and the two replaced services in the reverse order of
    // installation.
    uninstallRadarServices();
    installService<ContextHelpWindow>(previousHelp);
    installService<ConferenceChat>(previousChat);
}

// Without calling playerBackpack() first, the inventory button (index 2) has no backpack to ask
// for and sends no packet.
TEST_F(Menubars, WithoutABackpackTheInventoryButtonSendsNothing)
{
    ASSERT_NE(menubar(), nullptr);
    takePackets();
    // clickButton composes through menubar() before the click, so the bar exists.
    clickButton(2);
    EXPECT_TRUE(takePackets().empty());
}

// A press and release on the toggle folds the bar; afterwards only the stub is drawn and hit.
TEST_F(Menubars, TheToggleFoldsTheBarToItsStub)
{
    Menubar* bar = menubar();
    ASSERT_NE(bar, nullptr);
    ToggleControl* toggle = bar->toggle();
    // 3 pixels inside the toggle's corner, on the bar as last composed.
    pressLeft(toggle->x() + 3, toggle->y() + 3);
    releaseLeft(toggle->x() + 3, toggle->y() + 3);
    EXPECT_FALSE(bar->isUnfolded());
    // Repaints the world before composing, so pixels the unfolded bar drew are gone.
    fillWorld();
    composeAll();
    EXPECT_EQ(screenPixel(200, 10), worldPixel(200, 10)) << "past the stub the world shows";
    // At (200, 10), past the stub, the hit test no longer returns the bar.
    EXPECT_EQ(gumpHitTest(200, 10, nullptr, false) == bar, false);
}

// The help system's mark on the "< ? >" button: a topic waits for the
// Context Help window.
class HelpMark final : public ContextHelpWindow {
public:
    // Opening the help window is not under test here, so it does nothing.
    void openOrRaiseContextHelp() override { }
    // The menubar asks this each frame; the test turns the mark on and off through the public
    // flag.
    bool isHelpButtonHighlighted() override { return marked; }
    bool marked = false;
};

// While marked the button flashes its highlighted face over the frames the
// program draws; unmarked it shows its plain face again.
TEST_F(Menubars, TheHelpButtonFlashesWhileTheHelpSystemMarksIt)
{
    HelpMark help;
    ScopedService<ContextHelpWindow> scopedHelp { help };
    ASSERT_NE(menubar(), nullptr);
    // Index 7 is the context help button, the "< ? >" row of the table above.
    LabelButton* button = menubar()->button(7);
    // Reads the button's rectangle from the screen, row by row, so two faces compare as whole
    // vectors.
    auto face = [&] {
        std::vector<uint16_t> pixels;
        for (int32_t y = button->y(); y < button->y() + button->height(); ++y)
            for (int32_t x = button->x(); x < button->x() + button->width(); ++x)
                pixels.push_back(screenPixel(x, y));
        return pixels;
    };
    // A game frame as the program runs it: the update, the frame's step,
    // then the picture.
    auto frame = [&] {
        // Update first, then the frame step that advances the flash, then composition, as the
        // comment above describes; composing alone would show no flash.
        gumpManagerUpdate();
        gumpFrameStep();
        composeAll();
    };
    // One unmarked frame gives the plain face to compare against.
    frame();
    const std::vector<uint16_t> plain = face();
    help.marked = true;
    int32_t highlighted = 0;
    // Over 24 marked frames the face must differ in some and match in others: a steady highlight
    // would fail the second bound, no flash the first.
    for (int32_t i = 0; i < 24; ++i) {
        frame();
        highlighted += face() != plain;
    }
    EXPECT_GT(highlighted, 0) << "the flash shows";
    EXPECT_LT(highlighted, 24) << "and goes off again";
    help.marked = false;
    // Two frames after unmarking, so a flash phase left over from the last marked frame has passed
    // before comparing.
    frame();
    frame();
    EXPECT_EQ(face(), plain);
}

// The profile packet: serial, title, fixed text and profile text.
Bytes profilePacket(uint32_t serial, const std::string& title, const std::u16string& fixed, const std::u16string& text)
{
    // 0xB8, then two bytes reserved for the length, filled in at the end.
    Bytes packet { 0xB8, 0, 0 };
    // The serial big-endian: player serial 0x1234 becomes 00 00 12 34.
    for (int shift : { 24, 16, 8, 0 })
        packet.push_back(uint8_t(serial >> shift));
    // The title as single bytes, ended by one zero byte.
    packet.insert(packet.end(), title.begin(), title.end());
    packet.push_back(0);
    // Fixed text, then profile text, each as big-endian UTF-16 units with a two-byte zero end; an
    // empty string is just its end.
    for (const std::u16string* part : { &fixed, &text }) {
        for (char16_t unit : *part) {
            packet.push_back(uint8_t(unit >> 8));
            packet.push_back(uint8_t(unit));
        }
        packet.push_back(0);
        packet.push_back(0);
    }
    // The length covers the whole packet: "Me", "" and "Same" make 3 + 4 + 3 + 2 + 10 = 22 bytes,
    // 00 16.
    packet[1] = uint8_t(packet.size() >> 8);
    packet[2] = uint8_t(packet.size());
    return packet;
}

// Profile tests share OwnWindows's world, label table and session.
class Profiles : public OwnWindows { };

TEST_F(Profiles, TheOwnProfileIsEditedAndItsNewTextGoesBackOnClose)
{
    // Sent for the player's own serial, which makes the window editable.
    const Bytes packet = profilePacket(player()->serial, "Brenna the Bold", u"Fixed", u"Hi");
    dispatchGamePacket(*currentGameConnection(), packet.data());
    // The packet opened a profile window that findProfileGump finds by serial.
    ProfileGump* profile = findProfileGump(player()->serial);
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(profile->isEditable());
    composeAll();
    // Writes the picture for inspection and compares its hash; on a mismatch the actual hash is
    // printed in hex.
    std::vector<uint16_t> shown = screenPicture();
    test::writeSurfacePng(test::picturePath("profile_own.png"), shown.data(), 640, 480, 640);
    EXPECT_EQ(test::surfaceHash(shown.data(), 640, 480, 640), 0x2b6ea2464d8e0973ull) << std::hex
                                                                    << test::surfaceHash(shown.data(), 640, 480, 640);

    // A click inside the text area starts editing, with the caret after the last character, as the
    // keys below show.
    pressLeft(profile->x() + 100, profile->y() + 150);
    releaseLeft(profile->x() + 100, profile->y() + 150);
    ASSERT_TRUE(profile->isEditing());
    // "!" goes at the end, Home moves the caret to 0, and ">" goes in front: "Hi" becomes ">Hi!".
    profile->onKey('!');
    profile->onKey(GumpKey::kHome);
    profile->onKey('>');
    EXPECT_EQ(profile->profileText(), u">Hi!");
    // Drops packets sent so far, so only what closing sends is counted.
    takePackets();
    // Closing the own, changed profile sends one packet with the new text.
    closeGump(profile);
    const std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    // 0x14 is the packet's 20 bytes; the serial follows, and the packet ends with ">Hi!" as four
    // big-endian UTF-16 units.
    EXPECT_EQ(hexOf(sent[0]), "B8 00 14 01 00 00 12 34 00 01 00 04 00 3E 00 48 00 69 00 21");
}

// The own profile is opened but not changed; 0x777 is another player's, which cannot be edited.
TEST_F(Profiles, AnUnchangedOrAnotherPlayersProfileSendsNothingAndARepeatKeepsTheText)
{
    const Bytes own = profilePacket(player()->serial, "Me", u"", u"Same");
    dispatchGamePacket(*currentGameConnection(), own.data());
    const Bytes other = profilePacket(0x777, "Them", u"", u"Theirs");
    dispatchGamePacket(*currentGameConnection(), other.data());
    ProfileGump* theirs = findProfileGump(0x777);
    ASSERT_NE(theirs, nullptr);
    EXPECT_FALSE(theirs->isEditable());
    // A second packet for a serial whose window is open leaves that window's text as it was.
    const Bytes again = profilePacket(0x777, "Them", u"", u"Replaced");
    dispatchGamePacket(*currentGameConnection(), again.data());
    EXPECT_EQ(theirs->profileText(), u"Theirs");
    takePackets();
    // Closing the unchanged own profile and the other's sends nothing.
    closeGump(findProfileGump(player()->serial));
    closeGump(theirs);
    EXPECT_TRUE(takePackets().empty());
}

// Once minimised, the window stands up again only on a double click; a single click leaves it laid
// down.
TEST_F(Profiles, OnlyADoubleClickStandsALaidDownProfileUpAgain)
{
    const Bytes packet = profilePacket(0x777, "Them", u"", u"Theirs");
    dispatchGamePacket(*currentGameConnection(), packet.data());
    ProfileGump* profile = findProfileGump(0x777);
    ASSERT_NE(profile, nullptr);
    // Each click holds the button 40 ms and waits 40 ms after, so two clicks in a row are 80 ms
    // apart.
    const auto click = [this](int32_t x, int32_t y) {
        pressLeft(x, y);
        advance(40);
        releaseLeft(x, y);
        advance(40);
    };
    // The minimise button, where it lies over the frame's top.
    click(profile->x() + 137 + 4, profile->y() + 11);
    ASSERT_TRUE(profile->isMinimised());
    // A second of waiting keeps the next click from pairing with the minimise click.
    advance(1000);
    const int32_t x = profile->x() + profile->minimisedWidth() / 2;
    const int32_t y = profile->y() + profile->minimisedHeight() / 2;
    // The centre of the minimised window, from its minimised size.
    click(x, y);
    advance(1000);
    EXPECT_TRUE(profile->isMinimised()) << "a single click";
    // Two clicks 80 ms apart pair into a double click.
    click(x, y);
    click(x, y);
    EXPECT_FALSE(profile->isMinimised()) << "a double click";
    closeGump(profile);
}

// The minimise button's top rows stand above the frame and the grip below
// it: a press there reaches them through the hit test.
TEST_F(Profiles, TheMinimiseButtonAndTheGripTakePressesOffTheFrame)
{
    // The grip's outline, as the program installs it.
    TextWindowServices textServices;
    // Another player's profile, so no edit state interferes with the presses.
    const Bytes packet = profilePacket(0x777, "Them", u"", u"Theirs");
    dispatchGamePacket(*currentGameConnection(), packet.data());
    ProfileGump* profile = findProfileGump(0x777);
    ASSERT_NE(profile, nullptr);
    // Moved to (100, 40) so the grip and button points below can be written from fixed numbers.
    profile->moveTo(100, 40, true, nullptr, false);
    const GumpArtSize grip = gumpArtSize(ProfileGump::kGripArt);
    // The grip stands at x 137 within the window; its centre is half its art's width in.
    const int32_t gripX = 100 + 137 + grip.width / 2;
    // Its bottom is 3 pixels above the window's bottom edge at kHeight; the centre is half its
    // height below its top.
    const int32_t gripY = 40 + ProfileGump::kHeight - grip.height - 3 + grip.height / 2;
    pressLeft(gripX, gripY);
    releaseLeft(gripX, gripY);
    // The press on the grip gives the mouse capture to a resize outline, which outlives the first
    // release.
    auto* outline = capture();
    ASSERT_TRUE(isValidGump(outline));
    EXPECT_STREQ(outline->typeName(), "resize gump");
    // A second release ends the resize and the outline is deleted.
    releaseLeft(gripX, gripY);
    EXPECT_FALSE(isValidGump(outline));
    // A second's wait, so the next press is not read as part of a click on the grip.
    advance(1000);

    const GumpArtSize button = gumpArtSize(ProfileGump::kMinimiseArt);
    // y 40 is the window's top row, where the button's top rows stand above the frame.
    pressLeft(100 + 137 + button.width / 2, 40);
    releaseLeft(100 + 137 + button.width / 2, 40);
    EXPECT_TRUE(profile->isMinimised()) << "the button's top row";
    closeGump(profile);
}

// 600 characters come in; the window keeps only kMaxText of them.
TEST_F(Profiles, TheFiveHundredTwelfthCharacterIsRefused)
{
    const Bytes packet = profilePacket(player()->serial, "Me", u"", std::u16string(600, u'a'));
    dispatchGamePacket(*currentGameConnection(), packet.data());
    ProfileGump* profile = findProfileGump(player()->serial);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->profileText().size(), ProfileGump::kMaxText) << "the server's text is cut";
    profile->startEditing();
    // Backspace frees one place, "b" takes it, and "c" is refused at the bound.
    profile->onKey(8);
    profile->onKey('b');
    profile->onKey('c');
    EXPECT_EQ(profile->profileText().size(), ProfileGump::kMaxText);
    // The last character is the "b", so the refused "c" did not replace it.
    EXPECT_EQ(profile->profileText().back(), u'b');
}

// The editing keys row by row, each given as its code to the window that
// holds the keyboard focus (as the main window passes keys on), on the own
// profile "Hello" being edited with the caret at 2. A navigation key is its
// virtual key past the program's key base, beyond every character.
struct ProfileKeyRow {
    // One key's case on "Hello" with the caret at 2: the key's code and, after it, the text, caret
    // and whether editing goes on.
    const char* name;
    uint32_t code;
    std::u16string text;
    int32_t caret;
    bool editing;
};

// Parameterised over the rows below, on the Profiles fixture.
class ProfileKeys : public Profiles, public testing::WithParamInterface<ProfileKeyRow> { };

// Each key goes to gumpFocus(), as the main window passes keys, not straight to the profile.
TEST_P(ProfileKeys, EachKeyDoesWhatItsRowSays)
{
    const ProfileKeyRow& row = GetParam();
    const Bytes packet = profilePacket(player()->serial, "Me", u"", u"Hello");
    dispatchGamePacket(*currentGameConnection(), packet.data());
    ProfileGump* profile = findProfileGump(player()->serial);
    ASSERT_NE(profile, nullptr);
    // The click starts editing with the caret at 5, after "Hello".
    pressLeft(profile->x() + 100, profile->y() + 150);
    releaseLeft(profile->x() + 100, profile->y() + 150);
    ASSERT_TRUE(profile->isEditing());
    // While editing, the profile holds the keyboard focus.
    ASSERT_EQ(gumpFocus(), profile);
    // Three Left keys (key base + 0x25) move the caret from 5 to 2.
    for (int32_t i = 0; i < 3; ++i)
        gumpFocus()->onKey(GumpKey::kKeyBase + 0x25);
    ASSERT_EQ(profile->caret(), 2);
    gumpFocus()->onKey(row.code);
    EXPECT_EQ(profile->profileText(), row.text);
    EXPECT_EQ(profile->caret(), row.caret);
    EXPECT_EQ(profile->isEditing(), row.editing);
    // Focus follows the editing state: Escape both ends editing and gives the focus up.
    EXPECT_EQ(gumpFocus() == profile, row.editing);
}

// Codes past kKeyBase are Windows virtual keys: 0x23 End, 0x24 Home, 0x25 Left, 0x26 Up, 0x27
// Right, 0x28 Down, 0x2E Delete. At caret 2 Backspace removes the "e" (caret 1), Delete the first
// "l", Enter inserts a carriage return, Tab changes nothing, and Down and Up act as End and Home.
INSTANTIATE_TEST_SUITE_P(Profiles, ProfileKeys,
    testing::Values(ProfileKeyRow { "Backspace", 8, u"Hllo", 1, true }, ProfileKeyRow { "Tab", 9, u"Hello", 2, true },
        ProfileKeyRow { "Escape", 27, u"Hello", 2, false }, ProfileKeyRow { "End", GumpKey::kKeyBase + 0x23, u"Hello", 5, true },
        ProfileKeyRow { "Down", GumpKey::kKeyBase + 0x28, u"Hello", 5, true }, ProfileKeyRow { "Home", GumpKey::kKeyBase + 0x24, u"Hello", 0, true },
        ProfileKeyRow { "Up", GumpKey::kKeyBase + 0x26, u"Hello", 0, true }, ProfileKeyRow { "Left", GumpKey::kKeyBase + 0x25, u"Hello", 1, true },
        ProfileKeyRow { "Right", GumpKey::kKeyBase + 0x27, u"Hello", 3, true }, ProfileKeyRow { "Delete", GumpKey::kKeyBase + 0x2E, u"Helo", 2, true },
        ProfileKeyRow { "Enter", 13, u"He\rllo", 3, true }, ProfileKeyRow { "Character", u'x', u"Hexllo", 3, true }),
    [](const testing::TestParamInfo<ProfileKeyRow>& row) { return std::string(row.param.name); });

// Every length from 3 up to one byte short is tried with the length field rewritten to match, so
// each cut packet is consistent with itself yet incomplete.
TEST_F(Profiles, APacketCutShortAtAnyByteOpensNothing)
{
    const Bytes whole = profilePacket(0x777, "Title", u"Ab", u"Cd");
    for (size_t length = 3; length < whole.size(); ++length) {
        Bytes cut(whole.begin(), whole.begin() + ptrdiff_t(length));
        cut[1] = uint8_t(length >> 8);
        cut[2] = uint8_t(length);
        // Calls the handler directly, without the dispatcher.
        handleProfilePacket(cut.data());
        ASSERT_EQ(findProfileGump(0x777), nullptr) << "cut at " << length;
    }
    // The whole packet opens the window, so the refusals above came from the cuts.
    handleProfilePacket(whole.data());
    EXPECT_NE(findProfileGump(0x777), nullptr);
}

// A server may send profiles of ever new serials: past the bound the one
// lowest on the desktop makes room for the new one, but never the player's
// own, lowest of all while he writes in it: it stays, with what he typed,
// and sends nothing as the others go.
TEST_F(Profiles, AServerOpensNoMoreThanTheBoundOfProfiles)
{
    // The own profile is opened first and edited, so it is the one window that must survive the
    // flood.
    const uint32_t self = player()->serial;
    const Bytes own = profilePacket(self, "Me", u"", u"old");
    dispatchGamePacket(*currentGameConnection(), own.data());
    ProfileGump* mine = findProfileGump(self);
    ASSERT_NE(mine, nullptr);
    pressLeft(mine->x() + 100, mine->y() + 150);
    releaseLeft(mine->x() + 100, mine->y() + 150);
    ASSERT_TRUE(mine->isEditing());
    // " and new" typed through the focus, behind the caret at the end of "old".
    for (char letter : std::string(" and new"))
        gumpFocus()->onKey(uint32_t(letter));
    constexpr uint32_t kFirst = 0x900;
    // kMaxOpen + 1 other serials, inclusive at both ends: with the own one that is kMaxOpen + 2
    // windows asked for, so two must have gone.
    for (uint32_t serial = kFirst; serial <= kFirst + ProfileGump::kMaxOpen; ++serial) {
        const Bytes packet = profilePacket(serial, "Them", u"", u"Theirs");
        dispatchGamePacket(*currentGameConnection(), packet.data());
    }
    // topLevelCount counts open top-level windows of the kind.
    EXPECT_EQ(windows_test::topLevelCount(GumpKind::Profile), ProfileGump::kMaxOpen);
    ASSERT_EQ(findProfileGump(self), mine) << "the player's own, being written in, stays";
    EXPECT_EQ(mine->profileText(), u"old and new");
    // kFirst + 1 is among those removed; kFirst + 2 and the newest stay.
    EXPECT_EQ(findProfileGump(kFirst + 1), nullptr) << "the lowest of the others made room";
    EXPECT_NE(findProfileGump(kFirst + 2), nullptr);
    EXPECT_NE(findProfileGump(kFirst + ProfileGump::kMaxOpen), nullptr);
    // Others' profiles leave without sending, and the own one, still open, has sent nothing
    // either.
    EXPECT_TRUE(takePackets().empty()) << "another's profile sends nothing as it goes";
}

// The style lists' nine-piece frame.
constexpr int32_t kStyleListArt = 3000;

// Registers the protocol handlers so a received request reaches the race change handler through
// the dispatcher; the destructor clears them for the next test.
class RaceChanges : public OwnWindows {
protected:
    RaceChanges() { registerProtocolHandlers(); }
    ~RaceChanges() override { clearPacketHandlers(); }
    // Dispatches a packet as if it came from the server.
    static void receive(const Bytes& packet) { dispatchGamePacket(*currentGameConnection(), packet.data()); }

    // A click at a point of the window, as the player makes it.
    void clickWindow(RaceChangeGump* window, int32_t x, int32_t y)
    {
        // localToScreen turns the window-local point into a screen point in place.
        window->localToScreen(x, y);
        pressLeft(x, y);
        releaseLeft(x, y);
    }
    // A click on a style field opens its list under the pointer.
    ListBoxControl* openList(TextEntry* field)
    {
        // 5 pixels into the field's own rectangle.
        int32_t x = 5, y = 5;
        field->localToScreen(x, y);
        pressLeft(x, y);
        releaseLeft(x, y);
        // The opened list holds the mouse capture; anything else captured, or nothing, gives null.
        CGump* list = capture();
        return isValidGump(list) && list->is(GumpKind::ListBox) ? static_cast<ListBoxControl*>(list) : nullptr;
    }
    // The pointer held below the list scrolls it a row at a time until the
    // item at `position` shows; then a click on that item, whose row stands
    // inside the list's frame.
    void clickItem(ListBoxControl* list, int32_t position)
    {
        // Screen rectangle of the list, read once; scrolling keeps it in place.
        const ScreenRect rect = list->screenRect();
        // Each pointAt below the list scrolls one row, until the wanted item is among the shown
        // rows; 20 tries bound the loop if the list never scrolls.
        for (int32_t scrolls = 0; list->firstRow() + list->shownRows() <= position && scrolls < 20; ++scrolls)
            pointAt(rect.left + 5, rect.bottom + 5);
        // Rows start below the top piece of the frame, the art after kStyleListArt.
        const int32_t frameTop = gumpArtSize(kStyleListArt + 1).height;
        // Row offset from the first shown row, plus 5: item 3 with row 0 first lands at top +
        // frame + 3 rows + 5.
        const int32_t y = rect.top + frameTop + (position - list->firstRow()) * ListBoxControl::kRowHeight + 5;
        // Hovers before pressing, so the press lands on an item the list sees under the pointer.
        pointAt(rect.left + 5, y);
        pressLeft(rect.left + 5, y);
        releaseLeft(rect.left + 5, y);
    }
    // The hair graphic of the reply OK sent (-1 for none or another packet).
    int32_t okSendsHair(RaceChangeGump* window)
    {
        // OK is at (550, 360) in the window; packets sent before are dropped.
        takePackets();
        clickWindow(window, 550 + 5, 360 + 5);
        const std::vector<Bytes> sent = takePackets();
        // Only a single 15-byte packet with 0xBF first and 0x2A at byte 4 counts as the reply;
        // anything else gives -1.
        if (sent.size() != 1 || sent[0].size() != 15 || sent[0][0] != 0xBF || sent[0][4] != 0x2A)
            return -1;
        // Bytes 7 and 8, big-endian, hold the hair graphic.
        return sent[0][7] << 8 | sent[0][8];
    }
};

// The rows are table indices; raceChangeHairRows takes (elf, female), as the loop further down
// calls it.
TEST(RaceChangeTables, TheAllowedStylesFollowTheGenderAndRace)
{
    std::vector<std::string> names;
    for (int32_t row : raceChangeHairRows(true, true))
        names.push_back(raceChangeHairTable(true)[size_t(row)].name);
    EXPECT_EQ(names, (std::vector<std::string> { "NONE", "Long Feather", "Short", "Mullet", "Flower", "Topknot",
                         "Long Braid", "Buns", "Spiked" }));
    // The human table's 11 rows less "Buns", which only women may wear.
    EXPECT_EQ(raceChangeHairRows(false, false).size(), 10u) << "no buns for human males";
    // A human woman may wear all 11 human rows.
    EXPECT_EQ(raceChangeHairRows(false, true).size(), 11u);
}

TEST_F(RaceChanges, AFemaleElfChoosesAStyleAndAHueAndOkSendsTheFiveValues)
{
    // 0xBF, length 7, 0x2A, then gender 1 and race 2: a female elf, as the checks below confirm.
    Bytes request { 0xBF, 0, 7, 0, 0x2A, 1, 2 };
    handleGeneralInfo(request.data());
    RaceChangeGump* window = findRaceChangeGump();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isFemale());
    EXPECT_TRUE(window->isElf());
    // A woman's window has no facial hair panel.
    EXPECT_EQ(window->panel(RaceChangeGump::FacialHairPanel), nullptr);
    composeAll();
    std::vector<uint16_t> shown = screenPicture();
    test::writeSurfacePng(test::picturePath("race_change.png"), shown.data(), 640, 480, 640);
    // Picture written for inspection, compared by hash, the actual hash printed in hex on a
    // mismatch.
    EXPECT_EQ(test::surfaceHash(shown.data(), 640, 480, 640), 0x3f861d36c010ffa5ull) << std::hex
                                                                    << test::surfaceHash(shown.data(), 640, 480, 640);

    // Her first choice is "NONE", then the fourth item of her list
    // ("Mullet"), which is table row 4.
    ListBoxControl* list = openList(window->hairField());
    ASSERT_NE(list, nullptr);
    // Item 0 of her list is "NONE", whose graphic is 0.
    clickItem(list, 0);
    EXPECT_EQ(window->hairGraphic(), 0);
    EXPECT_EQ(window->hairField()->narrowText(), "NONE");
    list = openList(window->hairField());
    ASSERT_NE(list, nullptr);
    // Her list is NONE, Long Feather, Short, Mullet: item 3 is Mullet, elf table row 4, graphic
    // 12226.
    clickItem(list, 3);
    EXPECT_EQ(window->hairGraphic(), 12226);
    EXPECT_EQ(window->hairField()->narrowText(), "Mullet");
    // Opening the hair panel shows the elf hair picker.
    window->openPanel(RaceChangeGump::HairPanel);
    HueControl* hair = window->picker(RaceChangeGump::ElfHair);
    ASSERT_TRUE(hair->isVisible());
    int32_t x = 0, y = 0;
    // Cell (1, 2) of the 6-column elf hair grid is index 1 × 6 + 2 = 8 of its list, hue 518.
    hair->cellCentre(1, 2, x, y);
    hair->localToScreen(x, y);
    pressLeft(x, y);
    releaseLeft(x, y);
    EXPECT_EQ(window->hairHue(), 518);
    // The picker hides once a cell is chosen.
    EXPECT_FALSE(hair->isVisible());
    // The skin is not chosen here, so its starting value is read for the expected reply.
    const int32_t skin = window->skinHue();
    takePackets();
    clickWindow(window, 550 + 5, 360 + 5);
    const std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    char expected[64];
    // Hues go out one above the window's 0-based value: skin + 1, hair 518 as 02 07; 2F C2 is the
    // Mullet graphic 12226, and the facial hair graphic is 00 00.
    std::snprintf(expected, sizeof expected, "BF 00 0F 00 2A %02X %02X 2F C2 02 07 00 00 04 4E", (skin + 1) >> 8,
        (skin + 1) & 0xFF);
    EXPECT_EQ(hexOf(sent[0]), expected);
    // OK closes the window.
    EXPECT_EQ(findRaceChangeGump(), nullptr);
}

// One race and gender's case: the request bytes and the item past the shown style.
struct HairChoice {
    const char* name;
    uint8_t gender;
    uint8_t race;
    // The first item past the style the field shows, and its graphic.
    int32_t nextPosition;
    uint16_t nextGraphic;
};

// Parameterised over the four race and gender rows below.
class RaceChangeHairChoices : public RaceChanges, public testing::WithParamInterface<HairChoice> { };

// The field shows a style from the start; the first item the player clicks
// in its list is chosen whichever it is: "NONE" first, and the item past the
// shown style (each list counts only the styles the gender may wear).
TEST_P(RaceChangeHairChoices, TheFirstClickInTheListChoosesItsStyle)
{
    const HairChoice& c = GetParam();
    // Position 0 first, then the item past the shown style; each pass needs a fresh request, since
    // OK closes the window.
    for (int32_t position : { 0, c.nextPosition }) {
        receive({ 0xBF, 0, 7, 0, 0x2A, c.gender, c.race });
        RaceChangeGump* window = findRaceChangeGump();
        ASSERT_NE(window, nullptr);
        ListBoxControl* list = openList(window->hairField());
        ASSERT_NE(list, nullptr);
        clickItem(list, position);
        // A click on an item gives up the capture the list held.
        EXPECT_EQ(capture(), nullptr) << "the list closed";
        EXPECT_EQ(okSendsHair(window), position == 0 ? 0 : c.nextGraphic) << "item " << position;
    }
}

// Human lists begin NONE, Short, Long, so item 2 is Long (8252); elf men's begin NONE, Mid Long,
// Long Feather, Short, and elf women's NONE, Long Feather, Short, so Short (12225) is item 3 and
// item 2.
INSTANTIATE_TEST_SUITE_P(Windows, RaceChangeHairChoices,
    testing::Values(HairChoice { "HumanMale", 0, 1, 2, 8252 }, HairChoice { "HumanFemale", 1, 1, 2, 8252 },
        HairChoice { "ElfMale", 0, 2, 3, 12225 }, HairChoice { "ElfFemale", 1, 2, 2, 12225 }),
    [](const testing::TestParamInfo<HairChoice>& caseInfo) { return std::string(caseInfo.param.name); });

// The hair tables row by row: each row's name, item graphic, preview arts and
// the genders that may wear it; every row a gender may wear is chosen from
// its list in the window as the player chooses it, its name shows in the
// field and OK sends its graphic. The facial hair table likewise for a man.
TEST_F(RaceChanges, EveryHairRowIsChosenAndSentAsItsRowSays)
{
    // One table row: race, name, item graphic, preview arts for each gender, and which genders may
    // wear it.
    struct HairRow {
        bool elf;
        const char* name;
        uint16_t graphic;
        int32_t maleArt;
        int32_t femaleArt;
        bool male;
        bool female;
    };
    // The human table's 11 rows, then the elf table's 11.
    const HairRow rows[] = {
        { false, "NONE", 0, 0, 0, true, true },
        { false, "Short", 8251, 1875, 1847, true, true },
        { false, "Long", 8252, 1876, 1842, true, true },
        { false, "Pony Tail", 8253, 1879, 1845, true, true },
        { false, "Mohawk", 8260, 1877, 1843, true, true },
        { false, "Pageboy", 8261, 1871, 1844, true, true },
        { false, "Topknot", 8266, 1874, 1840, true, true },
        { false, "Curly", 8263, 1873, 1839, true, true },
        { false, "Receding", 8264, 1880, 1846, true, true },
        { false, "2 Tails", 8265, 1870, 1836, true, true },
        { false, "Buns", 8262, 0, 1841, false, true },
        { true, "NONE", 0, 0, 0, true, true },
        { true, "Mid Long", 12223, 1784, 1774, true, false },
        { true, "Long Feather", 12224, 1785, 1775, true, true },
        { true, "Short", 12225, 1786, 1776, true, true },
        { true, "Mullet", 12226, 1787, 1777, true, true },
        { true, "Flower", 12236, 1788, 1778, false, true },
        { true, "Long", 12237, 1789, 1779, true, false },
        { true, "Topknot", 12238, 1790, 1780, true, true },
        { true, "Long Braid", 12239, 1791, 1781, true, true },
        { true, "Buns", 12240, 1792, 1782, false, true },
        { true, "Spiked", 12241, 1793, 1783, true, true },
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const HairRow& row = rows[i];
        // i % kRaceHairRows maps row 11 to elf row 0, which holds only while each table has 11
        // rows.
        const RaceHairStyle& kept = raceChangeHairTable(row.elf)[i % kRaceHairRows];
        EXPECT_EQ(std::string(kept.name), row.name) << "row " << i;
        EXPECT_EQ(kept.itemId, row.graphic) << row.name;
        EXPECT_EQ(kept.maleArt, row.maleArt) << row.name;
        EXPECT_EQ(kept.femaleArt, row.femaleArt) << row.name;
        EXPECT_EQ(kept.male, row.male) << row.name;
        EXPECT_EQ(kept.female, row.female) << row.name;
    }
    // For each race and gender, position counts only rows that gender may wear, in table order,
    // which is the list's order.
    for (const bool elf : { false, true }) {
        for (const bool female : { false, true }) {
            int32_t position = 0;
            for (size_t i = 0; i < std::size(rows); ++i) {
                const HairRow& row = rows[i];
                if (row.elf != elf || !(female ? row.female : row.male))
                    continue;
                // A fresh request per row: gender byte 1 for a woman, race byte 2 for an elf.
                receive({ 0xBF, 0, 7, 0, 0x2A, uint8_t(female ? 1 : 0), uint8_t(elf ? 2 : 1) });
                RaceChangeGump* window = findRaceChangeGump();
                ASSERT_NE(window, nullptr);
                ListBoxControl* list = openList(window->hairField());
                ASSERT_NE(list, nullptr);
                clickItem(list, position);
                EXPECT_EQ(window->hairField()->narrowText(), row.name) << "item " << position;
                EXPECT_EQ(okSendsHair(window), row.graphic) << row.name << (female ? " female" : " male");
                ++position;
            }
            // The count matches raceChangeHairRows, so the list has no rows beyond those chosen.
            EXPECT_EQ(position, int32_t(raceChangeHairRows(elf, female).size()));
        }
    }

    // The facial hair rows a human man's list offers, in list order.
    struct FacialRow {
        const char* name;
        uint16_t graphic;
        int32_t art;
    };
    const FacialRow facial[] = { { "NONE", 0, 0 }, { "Goatee", 8256, 1881 }, { "Long beard", 8254, 1883 },
        { "Short beard", 8255, 1885 }, { "Moustache", 8257, 1884 }, { "Short beard/moustache", 8267, 1886 },
        { "Long beard/moustache", 8268, 1882 }, { "Vandyke", 8269, 1887 } };
    for (int32_t position = 0; position < int32_t(std::size(facial)); ++position) {
        const FacialRow& row = facial[position];
        EXPECT_EQ(raceChangeFacialHairTable()[size_t(position)].art, row.art) << row.name;
        // A human man's request, the one window with a facial hair field.
        receive({ 0xBF, 0, 7, 0, 0x2A, 0, 1 });
        RaceChangeGump* window = findRaceChangeGump();
        ASSERT_NE(window, nullptr);
        ListBoxControl* list = openList(window->facialHairField());
        ASSERT_NE(list, nullptr);
        clickItem(list, position);
        EXPECT_EQ(window->facialHairField()->narrowText(), row.name);
        takePackets();
        clickWindow(window, 550 + 5, 360 + 5);
        const std::vector<Bytes> sent = takePackets();
        ASSERT_EQ(sent.size(), 1u);
        ASSERT_EQ(sent[0].size(), 15u);
        // Bytes 11 and 12, big-endian, hold the facial hair graphic.
        EXPECT_EQ(sent[0][11] << 8 | sent[0][12], row.graphic) << row.name;
    }
}

// The window's controls row by row, on a human male's window and on a
// female elf's, as the server's request opens them: each found at its place
// with its size, its arts, its tooltip, its text and hue, shown or hidden,
// and a click on it (through the hit test) doing what its row says. A row
// whose type is null says no control stands there for that window.
enum class RaceAct : uint8_t { None, OpensList, ShowsPicker, SendsReply };

// One control's expectations on one race and gender's window; a null type means no control stands
// at that place.
struct RaceControlRow {
    const char* name;
    bool female;
    bool elf;
    int32_t x, y, width, height; // size 0: the art's
    const char* type;
    std::array<int32_t, 3> arts; // up, pressed, hover; 0: none
    int32_t tooltip; // -1: not given
    const char* text;
    int32_t hue;
    int32_t pickerKind; // the palette kind of a picker row (-1: not a picker)
    // Only checked for buttons.
    bool disabled;
    RaceAct act;
    int32_t actKind; // the palette kind of the picker a panel shows
};

// Parameterised over the control rows below, on the RaceChanges fixture.
class RaceControls : public RaceChanges, public testing::WithParamInterface<RaceControlRow> { };

TEST_P(RaceControls, EachControlStandsAndActsAsItsRowSays)
{
    const RaceControlRow& row = GetParam();
    // Gender byte 1 for a woman, race 2 for an elf, 1 for a human.
    receive({ 0xBF, 0, 7, 0, 0x2A, uint8_t(row.female ? 1 : 0), uint8_t(row.elf ? 2 : 1) });
    RaceChangeGump* window = findRaceChangeGump();
    ASSERT_NE(window, nullptr);
    CGump* found = nullptr;
    // Finds a child at the row's place that is a picker exactly when the row is a picker row, and
    // of the row's kind; pickers share one place, so the kind tells them apart. The last match
    // wins.
    for (CGump* child = window->firstChild(); child; child = child->next()) {
        const bool picker = child->is(GumpKind::HuePicker);
        if (child->x() == row.x && child->y() == row.y && (row.pickerKind < 0) != picker
            && (!picker || static_cast<HueControl*>(child)->kind() == row.pickerKind))
            found = child;
    }
    // Rows with no type expect nothing at the place, and stop here.
    if (!row.type) {
        EXPECT_EQ(found, nullptr);
        return;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->typeName(), row.type);
    // Width 0 means the control takes its art's size, which is not checked.
    if (row.width) {
        EXPECT_EQ(found->width(), row.width);
        EXPECT_EQ(found->height(), row.height);
    }
    if (row.tooltip >= 0) {
        EXPECT_EQ(found->tooltipId(), row.tooltip);
    }
    // Non-picker controls are visible; pickers stay hidden until a panel shows them.
    EXPECT_EQ(found->isVisible(), row.pickerKind < 0) << "the pickers wait hidden for their panels";
    if (found->is(GumpKind::Button)) {
        auto* button = static_cast<Button*>(found);
        EXPECT_EQ(button->upArt(), row.arts[0]);
        EXPECT_EQ(button->downArt(), row.arts[1]);
        EXPECT_EQ(button->hoverArt(), row.arts[2]);
        EXPECT_EQ(button->isDisabled(), row.disabled);
    }
    // Rows with text are text fields; their text and hue are checked.
    if (row.text) {
        auto* entry = static_cast<InputControl*>(found);
        EXPECT_EQ(entry->narrowText(), row.text);
        EXPECT_EQ(entry->hue(), row.hue);
    }
    takePackets();
    // Art-sized controls are clicked 5 pixels in (half of 10).
    const int32_t width = row.width ? row.width : 10;
    const int32_t height = row.height ? row.height : 10;
    switch (row.act) {
    case RaceAct::None:
        break;
    case RaceAct::OpensList:
        EXPECT_NE(openList(static_cast<TextEntry*>(found)), nullptr);
        break;
    case RaceAct::ShowsPicker: {
        // A click at the panel's centre shows one picker.
        clickWindow(window, row.x + width / 2, row.y + height / 2);
        // -1 if no picker shows; otherwise the kind of the last visible one.
        int32_t shown = -1;
        for (CGump* child = window->firstChild(); child; child = child->next()) {
            if (child->is(GumpKind::HuePicker) && child->isVisible())
                shown = static_cast<HueControl*>(child)->kind();
        }
        EXPECT_EQ(shown, row.actKind);
        break;
    }
    case RaceAct::SendsReply: {
        // 5 pixels into OK; its reply's first five bytes are checked.
        clickWindow(window, row.x + 5, row.y + 5);
        const std::vector<Bytes> sent = takePackets();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(hexOf(Bytes(sent[0].begin(), sent[0].begin() + 5)), "BF 00 0F 00 2A");
        EXPECT_EQ(findRaceChangeGump(), nullptr);
        break;
    }
    }
}

// For rows whose controls have no art.
constexpr std::array<int32_t, 3> kNoArt { 0, 0, 0 };

// Human skin, hair and facial hair panels show picker kinds 0, 1 and 2, the elf skin and hair
// panels kinds 6 and 7; a female elf's window has no facial hair colour panel, and the four
// indicators are disabled buttons.
INSTANTIATE_TEST_SUITE_P(RaceChanges, RaceControls,
    testing::Values(
        RaceControlRow { "HairStyleLabel", false, false, 42, 60, 160, 30, "InputControl gump", kNoArt, 100036, "Hair Style", 1153, -1, false, RaceAct::None, 0 },
        RaceControlRow { "HairStyleField", false, false, 42, 74, 121, 24, "InputControl gump", kNoArt, -1, "Short", 902, -1, false, RaceAct::OpensList, 0 },
        RaceControlRow { "ElfHairStyleField", true, true, 42, 74, 121, 24, "InputControl gump", kNoArt, -1, "Long Feather", 902, -1, false, RaceAct::OpensList, 0 },
        RaceControlRow { "FacialHairLabel", false, false, 42, 105, 160, 30, "InputControl gump", kNoArt, -1, "Facial Hair Style", 1153, -1, false, RaceAct::None, 0 },
        RaceControlRow { "FacialHairField", false, false, 42, 119, 121, 24, "InputControl gump", kNoArt, -1, "NONE", 902, -1, false, RaceAct::OpensList, 0 },
        RaceControlRow { "SkinPanel", false, false, 435, 60, 130, 40, "Button gump", kNoArt, 100039, nullptr, 0, -1, false, RaceAct::ShowsPicker, 0 },
        RaceControlRow { "ElfSkinPanel", true, true, 435, 60, 130, 40, "Button gump", kNoArt, 100039, nullptr, 0, -1, false, RaceAct::ShowsPicker, 6 },
        RaceControlRow { "HairColourPanel", false, false, 435, 105, 130, 40, "Button gump", kNoArt, 100035, nullptr, 0, -1, false, RaceAct::ShowsPicker, 1 },
        RaceControlRow { "ElfHairColourPanel", true, true, 435, 105, 130, 40, "Button gump", kNoArt, 100035, nullptr, 0, -1, false, RaceAct::ShowsPicker, 7 },
        RaceControlRow { "FacialHairColourPanel", false, false, 435, 150, 130, 40, "Button gump", kNoArt, 100037, nullptr, 0, -1, false, RaceAct::ShowsPicker, 2 },
        RaceControlRow { "NoFacialHairColourPanelForAFemaleElf", true, true, 435, 150, 130, 40, nullptr, kNoArt, -1, nullptr, 0, -1, false, RaceAct::None, 0 },
        RaceControlRow { "HumanSkinPicker", false, false, 434, 58, 125, 280, "hue control", kNoArt, 100039, nullptr, 0, 0, false, RaceAct::None, 0 },
        RaceControlRow { "ElfSkinPicker", false, false, 434, 58, 125, 280, "hue control", kNoArt, 100039, nullptr, 0, 6, false, RaceAct::None, 0 },
        RaceControlRow { "HumanHairPicker", false, false, 434, 58, 125, 280, "hue control", kNoArt, 100035, nullptr, 0, 1, false, RaceAct::None, 0 },
        RaceControlRow { "ElfHairPicker", false, false, 434, 58, 125, 280, "hue control", kNoArt, 100035, nullptr, 0, 7, false, RaceAct::None, 0 },
        RaceControlRow { "FacialHairPicker", false, false, 434, 58, 125, 280, "hue control", kNoArt, 100037, nullptr, 0, 2, false, RaceAct::None, 0 },
        RaceControlRow { "MaleIndicator", false, false, 425, 360, 0, 0, "Button gump", { 1808, 1810, 1809 }, 1072211, nullptr, 0, -1, true, RaceAct::None, 0 },
        RaceControlRow { "FemaleIndicator", true, true, 425, 360, 0, 0, "Button gump", { 1805, 1807, 1806 }, 1072211, nullptr, 0, -1, true, RaceAct::None, 0 },
        RaceControlRow { "HumanIndicator", false, false, 95, 360, 0, 0, "Button gump", { 1794, 1796, 1795 }, 1072212, nullptr, 0, -1, true, RaceAct::None, 0 },
        RaceControlRow { "ElfIndicator", true, true, 95, 360, 0, 0, "Button gump", { 1797, 1799, 1798 }, 1072213, nullptr, 0, -1, true, RaceAct::None, 0 },
        RaceControlRow { "Ok", false, false, 550, 360, 0, 0, "Button gump", { 5540, 5542, 5541 }, 100045, nullptr, 0, -1, false, RaceAct::SendsReply, 0 }),
    [](const testing::TestParamInfo<RaceControlRow>& row) { return std::string(row.param.name); });

// A human man's window; a right click on it answers and closes it.
TEST_F(RaceChanges, ARightClickAnswersWithTheEmptySubCommand)
{
    Bytes request { 0xBF, 0, 7, 0, 0x2A, 0, 1 };
    handleGeneralInfo(request.data());
    RaceChangeGump* window = findRaceChangeGump();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isElf());
    EXPECT_NE(window->panel(RaceChangeGump::FacialHairPanel), nullptr) << "a human male has a beard panel";
    takePackets();
    // Screen point 300 across and 380 down in the window.
    pressRight(window->x() + 300, window->y() + 380);
    releaseRight(window->x() + 300, window->y() + 380);
    const std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    // The 5-byte reply carries only 0x2A and no values.
    EXPECT_EQ(hexOf(sent[0]), "BF 00 05 00 2A");
    EXPECT_EQ(findRaceChangeGump(), nullptr);
}

// The window keeps 0-based hue indices: its swatches (skin at (435, 74),
// hair at (435, 119), a man's facial hair at (435, 164)) and its grids' cells
// show colour 16 of the hue table's record v for a value v, on the sample's
// ramps, which differ from record to record.
TEST_F(RaceChanges, SwatchesAndGridCellsShowTheRecordOfTheirHueIndex)
{
    receive({ 0xBF, 0, 7, 0, 0x2A, 0, 1 });
    RaceChangeGump* window = findRaceChangeGump();
    ASSERT_NE(window, nullptr);
    // The expected pixel: colour 16 of the record with its lowest bit set, as the windows draw it.
    const auto swatchOf = [](int32_t record) { return uint16_t(hueTable().entry(record).colours[16] | 1); };
    // The neighbouring records must differ too, so an index off by one either way fails.
    const auto expectRecord = [&](uint16_t shown, int32_t record, const char* what) {
        EXPECT_EQ(shown, swatchOf(record)) << what;
        EXPECT_NE(shown, swatchOf(record - 1)) << what;
        EXPECT_NE(shown, swatchOf(record + 1)) << what;
    };
    // Pixels are read from the window's own page, a few pixels inside each swatch's corner.
    const GumpPage& face = *window->page(0);
    expectRecord(face.pixel(440, 80), window->skinHue(), "skin swatch");
    expectRecord(face.pixel(440, 125), window->hairHue(), "hair swatch");
    expectRecord(face.pixel(440, 170), window->facialHairHue(), "facial hair swatch");

    window->openPanel(RaceChangeGump::HairPanel);
    HueControl* grid = window->picker(RaceChangeGump::HumanHair);
    ASSERT_TRUE(grid->isVisible());
    // Takes a row other than the selected one, whose cell shows the mark colour instead of its
    // hue.
    const int32_t row = grid->selectedRow() == 0 ? 1 : 0;
    int32_t x = 0, y = 0;
    grid->cellCentre(row, 0, x, y);
    // The cell's hue comes from the grid's own table, so the check is of drawing, not of the
    // palette rules.
    expectRecord(grid->page(0)->pixel(x, y), grid->cells().at(row, 0), "grid cell");
}

// A server repeating its request costs no rebuild: the window open for the
// same gender and race stays as it is; another gender or race replaces it,
// and the close form closes it.
TEST_F(RaceChanges, ARepeatedRequestKeepsTheOpenWindow)
{
    // Gender 1, race 2: a female elf.
    const Bytes femaleElf { 0xBF, 0, 7, 0, 0x2A, 1, 2 };
    receive(femaleElf);
    const GumpHandle open(findRaceChangeGump());
    ASSERT_TRUE(open);
    // A hundred repeats leave the same window, still alive and still the only one.
    for (int32_t i = 0; i < 100; ++i)
        receive(femaleElf);
    EXPECT_TRUE(open) << "the window was built again";
    EXPECT_EQ(findRaceChangeGump(), open.get());
    EXPECT_EQ(windows_test::topLevelCount(GumpKind::RaceChange), 1);

    // A human man's request replaces the window: the old handle is empty and one window remains.
    receive({ 0xBF, 0, 7, 0, 0x2A, 0, 1 });
    EXPECT_FALSE(open);
    ASSERT_NE(findRaceChangeGump(), nullptr);
    EXPECT_FALSE(findRaceChangeGump()->isFemale());
    EXPECT_FALSE(findRaceChangeGump()->isElf());
    EXPECT_EQ(windows_test::topLevelCount(GumpKind::RaceChange), 1);
    // Race byte 0x80 closes the window without opening another.
    receive({ 0xBF, 0, 7, 0, 0x2A, 0, 0x80 });
    EXPECT_EQ(findRaceChangeGump(), nullptr);
}

// A palette kind, a cell, and the hue its rules give it.
struct PaletteCase {
    int32_t kind;
    int32_t row;
    int32_t column;
    uint16_t hue;
};

// Checked against the rules in the next test: kind 0 caps 1001 + 7 + 56 at 1057; kind 1 gives 1101
// + 7 + 40 = 1148; kind 3's fourth row restarts at 102 and its first row's column 19 is 201 + 95 =
// 296; kinds 6 and 7 index their lists, r × 4 + c and r × 6 + c.
TEST(HuePalettes, TheCellsFollowTheKindsRules)
{
    for (const PaletteCase& cell : { PaletteCase { 0, 0, 0, 1001 }, PaletteCase { 0, 7, 7, 1057 },
             PaletteCase { 1, 7, 5, 1148 }, PaletteCase { 1, 1, 0, 1102 }, PaletteCase { 3, 0, 0, 201 },
             PaletteCase { 3, 1, 0, 401 }, PaletteCase { 3, 2, 0, 801 }, PaletteCase { 3, 3, 0, 102 },
             PaletteCase { 3, 7, 0, 103 }, PaletteCase { 3, 0, 19, 296 }, PaletteCase { 6, 0, 0, 1245 },
             PaletteCase { 6, 7, 3, 997 }, PaletteCase { 7, 0, 1, 52 }, PaletteCase { 7, 8, 5, 903 } }) {
        const HueCells cells = hueControlCells(cell.kind);
        EXPECT_EQ(cells.at(cell.row, cell.column), cell.hue) << cell.kind << " " << cell.row << "," << cell.column;
    }
}

// Every cell of every palette kind, as the pointer finds it: a control of
// each kind is hovered over each cell centre and answers the cell's hue,
// computed here from the kinds' rules and lists.
TEST_F(OwnWindows, EveryPaletteKindOffersItsRowsCellsUnderThePointer)
{
    // 32 skin hues, row by row, for the 8 × 4 grid.
    const std::vector<uint16_t> elfSkin { 1245, 1899, 2100, 1071, 588, 589, 590, 190, 1190, 864, 884, 870, 999, 989,
        850, 2306, 1900, 899, 1400, 1000, 883, 904, 900, 885, 1342, 896, 897, 898, 1898, 996, 1308, 997 };
    // 54 hair hues, row by row, for the 9 × 6 grid.
    const std::vector<uint16_t> elfHair { 51, 52, 53, 54, 55, 56, 256, 1719, 518, 528, 619, 706, 712, 483, 568, 872,
        1436, 2130, 141, 142, 143, 144, 145, 344, 345, 346, 347, 348, 349, 444, 1828, 87, 295, 302, 498, 592, 796,
        797, 798, 799, 800, 801, 802, 803, 804, 805, 901, 902, 903, 904, 905, 901, 902, 903 };
    std::vector<int32_t> clothStarts;
    // Each row doubles g; when h + g would pass 1001 the next base h starts over at h + 100.
    // Traced: 201, 401, 801, then 1601 is too high and gives 102; then 202, 402, 802, and 103.
    for (int32_t g = 100, h = 1, row = 0; row < 50; ++row) {
        g *= 2;
        if (h + g > 1001) {
            ++h;
            g = 100;
            clothStarts.push_back(h + 100);
        } else {
            clothStarts.push_back(h + g);
        }
    }
    // A kind's grid shape and the hue of each cell.
    struct KindRow {
        int32_t rows;
        int32_t columns;
        std::function<uint16_t(int32_t, int32_t)> hue;
    };
    // Hair: 1101 + r + 8c, capped at 1148.
    const KindRow hair { 8, 6, [](int32_t r, int32_t c) { return uint16_t(std::min(1101 + r + 8 * c, 1148)); } };
    // Cloth: the row's start plus 5 per column, capped at 1001.
    const KindRow cloth { 50, 20,
        [&](int32_t r, int32_t c) { return uint16_t(std::min(clothStarts[size_t(r)] + 5 * c, 1001)); } };
    // Others: 1001 + r + 8c, capped at 1057.
    const KindRow other { 8, 8, [](int32_t r, int32_t c) { return uint16_t(std::min(1001 + r + 8 * c, 1057)); } };
    // Kinds 1 and 2 share the hair rule, 3 to 5 the cloth rule; 0, 8 and -1 use the other rule.
    const std::pair<int32_t, KindRow> kinds[] = { { 0, other }, { 1, hair }, { 2, hair }, { 3, cloth }, { 4, cloth },
        { 5, cloth }, { 6, { 8, 4, [&](int32_t r, int32_t c) { return elfSkin[size_t(r * 4 + c)]; } } },
        { 7, { 9, 6, [&](int32_t r, int32_t c) { return elfHair[size_t(r * 6 + c)]; } } }, { 8, other }, { -1, other } };
    for (const auto& [kind, row] : kinds) {
        // 4 pixels per cell, so cell centres fall within the control.
        HueControl control(0, 0, 4 * row.columns, 4 * row.rows, kind, 0, false);
        EXPECT_EQ(control.cells().rows, row.rows) << "kind " << kind;
        EXPECT_EQ(control.cells().columns, row.columns) << "kind " << kind;
        // A grid of the wrong shape is not walked, since the list lambdas index by the expected
        // shape.
        if (control.cells().rows != row.rows || control.cells().columns != row.columns)
            continue;
        int32_t wrong = 0;
        for (int32_t r = 0; r < row.rows; ++r) {
            // Each row is entered from its last cell so that its first is a move.
            for (int32_t c = row.columns - 1; c >= 0; --c) {
                int32_t x = 0, y = 0;
                control.cellCentre(r, c, x, y);
                control.onMouseOver(x, y);
                // Only the first three wrong cells of a kind are reported; the count still takes
                // all of them.
                if (control.value() != row.hue(r, c) && wrong++ < 3)
                    ADD_FAILURE() << "kind " << kind << " cell " << r << "," << c << ": " << control.value()
                                  << ", its row says " << row.hue(r, c);
            }
        }
        EXPECT_EQ(wrong, 0) << "kind " << kind;
    }
}

TEST_F(OwnWindows, AnElfSkinControlStartsOn904WithItsMarkOnTheFirstCellAndHoveringTellsItsOwner)
{
    // A parent that counts each onControlChanged call from its children.
    struct Owner final : CGump {
        Owner()
            : CGump(0, 0, nullptr, 1, 200, 300)
        {
        }
        void onControlChanged(CGump*) override { ++changes; }
        int32_t changes = 0;
    };
    auto* owner = new Owner();
    gumpLink(owner, nullptr);
    // Kind 6 is the elf skin palette.
    auto* control = new HueControl(10, 10, 125, 280, 6, 3604, false);
    gumpLink(control, owner);
    // The value starts at 904 while the selection mark sits on cell (0, 0).
    EXPECT_EQ(control->value(), 904);
    EXPECT_EQ(control->selectedRow(), 0);
    EXPECT_EQ(control->selectedColumn(), 0);
    int32_t x = 0, y = 0;
    control->cellCentre(0, 0, x, y);
    EXPECT_EQ(control->page(0)->pixel(x, y), HueControl::kMarkColour);
    // Column 1 of rows 0 to 2: each hover changes the value and tells the owner.
    for (int32_t row = 0; row < 3; ++row) {
        control->cellCentre(row, 1, x, y);
        control->onMouseOver(x, y);
    }
    EXPECT_EQ(owner->changes, 3);
    // The last cell hovered, (2, 1), is index 9 of the elf skin list: 864.
    EXPECT_EQ(control->value(), 864);
    closeGump(owner);
}

// The dye picker's children row by row, on the picker the server's dye
// request opens (hue 3 at shade 1): each found at its place with its arts,
// and a click (the slider a drag to its track's end) giving the shade and
// hue its row says, or OK closing it with the answer.
struct HuePickerChildRow {
    // One of the picker's children: place, rectangle or art, type, and what a click leaves.
    const char* name;
    int32_t x, y;
    int32_t right, bottom; // a rectangle button's corner; 0: an art's size
    const char* type;
    std::array<int32_t, 3> arts; // up, pressed, hover (0: none)
    int32_t shade; // after the click (-1: the picker closes)
    int32_t hue;
};

// Registers the handlers that open the dye picker from a 0x95 request; the destructor clears them.
class HuePickerChildren : public OwnWindows, public testing::WithParamInterface<HuePickerChildRow> {
protected:
    HuePickerChildren() { registerTradeWindowHandlers(); }
    ~HuePickerChildren() override { clearPacketHandlers(); }
};

TEST_P(HuePickerChildren, EachChildStandsAndActsAsItsRowSays)
{
    const HuePickerChildRow& row = GetParam();
    constexpr uint32_t kDyed = 0x40000777;
    // Bytes 1 to 4 are the serial kDyed; the last four bytes match the two values openDyePicker is
    // given further down.
    const Bytes request { 0x95, 0x40, 0x00, 0x07, 0x77, 0x0F, 0xAB, 0x0E, 0xED };
    dispatchGamePacket(*currentGameConnection(), request.data());
    HueGump* picker = findDyePicker(kDyed);
    ASSERT_NE(picker, nullptr);
    // Hue 3 at shade 1, as the comment above gives it.
    ASSERT_EQ(picker->hue(), 3);
    CGump* found = nullptr;
    for (CGump* child = picker->firstChild(); child; child = child->next()) {
        // A slider stands at its track's start, where its thumb goes at 0.
        const int32_t x = child->is(GumpKind::Thumb) ? static_cast<Thumb*>(child)->minX() : child->x();
        if (x == row.x && child->y() == row.y)
            found = child;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->typeName(), row.type);
    if (row.right) {
        // Corners are inclusive: the left button's 26 to 39 and 142 to 158 make 14 × 17 pixels.
        EXPECT_EQ(found->width(), row.right - row.x + 1);
        EXPECT_EQ(found->height(), row.bottom - row.y + 1);
    }
    if (found->is(GumpKind::Button)) {
        auto* button = static_cast<Button*>(found);
        EXPECT_EQ(button->upArt(), row.arts[0]);
        EXPECT_EQ(button->downArt(), row.arts[1]);
        EXPECT_EQ(button->hoverArt(), row.arts[2]);
    } else {
        auto* slider = static_cast<Thumb*>(found);
        EXPECT_FALSE(slider->isVertical());
        EXPECT_EQ(slider->artId(), row.arts[0]);
        // The thumb's right end at its farthest is x 186.
        EXPECT_EQ(slider->maxX() + slider->width(), 186) << "its track ends at 186";
        // Shade 1 of 0 to 4 puts the thumb a quarter of the way along its range.
        EXPECT_EQ(slider->position(), slider->range() / 4) << "it starts at the shade, 1 of 0 to 4";
        const GumpArtSize knob = gumpArtSize(row.arts[0]);
        int32_t x = knob.width / 2, y = knob.height / 2;
        found->localToScreen(x, y);
        pointAt(x, y);
        composeAll();
        // Loaded once for every instance of the test.
        static const auto pictures = fixture::sampleStatusGumpArt();
        // The hover and up arts differ at the knob's centre, so the screen check below tells them
        // apart.
        ASSERT_NE(pictures.at(row.arts[2]).at(knob.width / 2, knob.height / 2),
            pictures.at(row.arts[0]).at(knob.width / 2, knob.height / 2));
        EXPECT_EQ(screenPixel(x, y), pictures.at(row.arts[2]).at(knob.width / 2, knob.height / 2)) << "its hover art";
    }
    takePackets();
    // Rectangle buttons are clicked near their centre, art children 5 pixels in.
    int32_t x = row.right ? (row.right - row.x) / 2 : 5, y = row.right ? (row.bottom - row.y) / 2 : 5;
    found->localToScreen(x, y);
    pressLeft(x, y);
    // The thumb is dragged 200 pixels right, past its track's end, giving shade 4.
    if (found->is(GumpKind::Thumb))
        pointAt(x + 200, y);
    releaseLeft(x + (found->is(GumpKind::Thumb) ? 200 : 0), y);
    if (row.shade < 0) {
        EXPECT_EQ(findDyePicker(kDyed), nullptr);
        const std::vector<Bytes> sent = takePackets();
        ASSERT_EQ(sent.size(), 1u);
        // The request's first seven bytes come back, and the last two hold hue 3.
        EXPECT_EQ(hexOf(sent[0]), "95 40 00 07 77 0F AB 00 03");
        return;
    }
    // For the selected cell the hue is 2 plus the shade: 6 at shade 4, 2 at 0, 4 at 2.
    EXPECT_EQ(picker->shade(), row.shade);
    EXPECT_EQ(picker->hue(), row.hue);
}

// The two shade buttons take the shade from 1 to 0 and to 2; the slider takes it to 4; OK closes
// with the answer.
INSTANTIATE_TEST_SUITE_P(OwnWindows, HuePickerChildren,
    testing::Values(HuePickerChildRow { "ShadeSlider", 38, 142, 0, 0, "Thumb gump", { 2117, 0, 2118 }, 4, 6 },
        HuePickerChildRow { "LeftShadeButton", 26, 142, 39, 158, "Button gump", { 0, 0, 0 }, 0, 2 },
        HuePickerChildRow { "RightShadeButton", 184, 142, 197, 158, "Button gump", { 0, 0, 0 }, 2, 4 },
        HuePickerChildRow { "Ok", 208, 138, 0, 0, "Button gump", { 2311, 2312, 2313 }, -1, 0 }),
    [](const testing::TestParamInfo<HuePickerChildRow>& row) { return std::string(row.param.name); });

// Opened directly rather than by packet, with the same serial and values as the request above.
TEST_F(OwnWindows, TheDyePickersCornersGiveTwoAndOneThousandAndOneAndOkAnswersTheRequest)
{
    HueGump* picker = openDyePicker(0x40000777, 0x0FAB, 0x0EED);
    ASSERT_NE(picker, nullptr);
    // A second open for the same serial returns the picker already open and ignores the new
    // values.
    EXPECT_EQ(openDyePicker(0x40000777, 0, 0), picker) << "one picker per request";
    composeAll();
    std::vector<uint16_t> shown = screenPicture();
    test::writeSurfacePng(test::picturePath("hue_picker.png"), shown.data(), 640, 480, 640);
    // Picture written for inspection, compared by hash, the actual hash printed in hex on a
    // mismatch.
    EXPECT_EQ(test::surfaceHash(shown.data(), 640, 480, 640), 0x1c10b25a0fb2d605ull) << std::hex
                                                                    << test::surfaceHash(shown.data(), 640, 480, 640);
    // Every cell shows its hue's middle colour: the top-left one at shade 1.
    EXPECT_EQ(screenPixel(picker->x() + 34, picker->y() + 34), uint16_t(hueTable().entry(2).colours[16] | 1));

    // At shade 0 the top-left cell is hue 2.
    picker->setShade(0);
    EXPECT_EQ(picker->hueAt(34, 34), 2);
    picker->setShade(4);
    // At shade 4 the cell at (193, 113) is 1001; one pixel right is outside the grid and gives -1.
    EXPECT_EQ(picker->hueAt(193, 113), 1001);
    EXPECT_EQ(picker->hueAt(194, 113), -1);
    // Selects 1001; the right click that follows leaves the picker open.
    pressLeft(picker->x() + 193, picker->y() + 113);
    releaseLeft(picker->x() + 193, picker->y() + 113);
    pressRight(picker->x() + 100, picker->y() + 60);
    releaseRight(picker->x() + 100, picker->y() + 60);
    ASSERT_EQ(findDyePicker(0x40000777), picker) << "a dye request cannot be cancelled";
    takePackets();
    picker->accept();
    const std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    // The request's first seven bytes and 03 E9, hue 1001.
    EXPECT_EQ(hexOf(sent[0]), "95 40 00 07 77 0F AB 03 E9");
}

TEST_F(OwnWindows, AnOptionsPickerHearsTheHueOrMinusOneWhenCancelled)
{
    int32_t heard = 0;
    // Given hue 102; the callback records what the picker answers.
    auto* picker = new HueGump(20, 20, 4200, false, "", 102, [&heard](int32_t hue) { heard = hue; });
    gumpLink(picker, nullptr);
    EXPECT_EQ(picker->shade(), 0);
    // A right click on this picker cancels it, and the callback hears -1.
    pressRight(25, 25);
    releaseRight(25, 25);
    EXPECT_EQ(heard, -1);
    // This picker takes 104; accepting it without a choice answers its starting hue.
    picker = new HueGump(20, 20, 4200, true, "Sample", 104, [&heard](int32_t hue) { heard = hue; });
    gumpLink(picker, nullptr);
    picker->accept();
    EXPECT_EQ(heard, 104);
}

// Equipment popups on the OwnWindows world and label table.
class EquipPopups : public OwnWindows { };

// One popup's crafter, identification and attributes, and the second line they make.
struct SecondLineCase {
    bool crafter;
    std::string name;
    bool identified;
    std::vector<std::pair<uint32_t, uint16_t>> attributes;
    const char16_t* line;
};

// With no crafter and no attributes the line is empty. A value of 0xFFFF shows the name alone, any
// other value follows a colon. A crafter with no name leaves "crafted by" and two spaces. An
// unidentified item shows "[Unidentified]" in place of its attributes. Of eleven attributes only
// ten are shown.
TEST_F(EquipPopups, TheSecondLineComposesTheCrafterAndTheAttributes)
{
    const uint32_t blessed = fixture::kSampleBlessedText;
    std::vector<std::pair<uint32_t, uint16_t>> eleven(11, { blessed, 0xFFFF });
    for (const SecondLineCase& c : { SecondLineCase { false, "", true, {}, u"" },
             SecondLineCase { false, "", true, { { blessed, 0xFFFF } }, u"[blessed]" },
             SecondLineCase { false, "", true, { { blessed, 0 } }, u"[blessed: 0]" },
             SecondLineCase { true, "", true, {}, u"crafted by  " },
             SecondLineCase { true, "Tam", false, { { blessed, 1 } }, u"crafted by Tam [Unidentified]" },
             SecondLineCase { false, "", true, eleven,
                 u"[blessed/blessed/blessed/blessed/blessed/blessed/blessed/blessed/blessed/blessed]" } }) {
        EquipInfo info;
        info.hasCrafter = c.crafter;
        info.crafter = c.name;
        info.identified = c.identified;
        info.attributes = c.attributes;
        EXPECT_EQ(equipInfoSecondLine(info), std::u16string(c.line));
    }
}

TEST_F(EquipPopups, TheShirtShowsItsNameAndAttributesOverItAndANewerPopupReplacesTheOlder)
{
    Item* shirt = addItem(0x40000900, 0x1517, player()->x + 1, player()->y);
    ASSERT_NE(shirt, nullptr);
    EquipInfo info;
    info.serial = shirt->serial;
    info.nameText = fixture::kSampleShirtNameText;
    info.hasCrafter = true;
    info.crafter = "Tam";
    // Durability 30 shows its number; blessed, at 0xFFFF, only its name; the two are joined by a
    // slash.
    info.attributes = { { fixture::kSampleDurabilityText, 30 }, { fixture::kSampleBlessedText, 0xFFFF } };
    EquipInfoGump* popup = EquipInfoGump::show(info);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->firstLine(), u"a fancy shirt");
    EXPECT_EQ(popup->secondLine(), u"crafted by Tam [durability: 30/blessed]");
    composeAll();
    std::vector<uint16_t> shown = screenPicture();
    test::writeSurfacePng(test::picturePath("equip_info.png"), shown.data(), 640, 480, 640);
    // Picture written for inspection, compared by hash, the actual hash printed in hex on a
    // mismatch.
    EXPECT_EQ(test::surfaceHash(shown.data(), 640, 480, 640), 0xe0cf08315b17f658ull) << std::hex
                                                                    << test::surfaceHash(shown.data(), 640, 480, 640);
    // A second popup deletes the first, so the handle to it is empty.
    GumpHandle first(popup);
    ASSERT_NE(EquipInfoGump::show(info), nullptr);
    EXPECT_FALSE(first.get());
}

TEST_F(EquipPopups, AnItemInAClosedContainerShowsNothing)
{
    ContainerItem* pack = playerBackpack();
    // The ring is in the player's backpack, whose window is not open.
    Item* ring = addToContainer(0x40000901, 0x1517, 40, 40, pack->serial);
    ASSERT_NE(ring, nullptr);
    EquipInfo info;
    info.serial = ring->serial;
    info.nameText = fixture::kSampleShirtNameText;
    // No popup is made, and no EquipInfo gump is left in the list.
    EXPECT_EQ(EquipInfoGump::show(info), nullptr);
    for (CGump* gump = gumpListHead(); gump; gump = gump->next())
        EXPECT_FALSE(gump->is(GumpKind::EquipInfo));
}

// A 5-5-5 picture as a 5-6-5 screen shows it, pixel by pixel; with
// `fullWhite` white is 0xFFFF, as a text drawn white on such a screen is.
std::vector<uint16_t> in565(const std::vector<uint16_t>& pixels, bool fullWhite)
{
    std::vector<uint16_t> shown;
    // Each pixel is converted to 5-6-5, except that with fullWhite the 5-5-5 white 0x7FFF becomes
    // 0xFFFF.
    for (uint16_t pixel : pixels)
        shown.push_back(fullWhite && pixel == 0x7FFF ? uint16_t(0xFFFF) : convert555To565(pixel));
    return shown;
}

// With the screen in 5-6-5 (the Use565 setting) each of these windows draws
// what it draws in 5-5-5, in the screen's form: the hue picker's swatches,
// mark and item, the race change's swatches and its hue control's cells,
// the profile's texts in the settings' colours, the equipment popup's name.
TEST_F(OwnWindows, TheirColoursAreDrawnInTheScreensPixelForm)
{
    // The popup case needs an item in the world to show over.
    Item* shirt = addItem(0x40000900, 0x1517, player()->x + 1, player()->y);
    ASSERT_NE(shirt, nullptr);
    // A window to draw, and whether its white is drawn as full 5-6-5 white.
    struct Case {
        const char* name;
        std::function<std::vector<uint16_t>()> draw;
        bool fullWhite;
    };
    const Case cases[] = {
        { "dye picker",
            [] {
                // Each case opens its window, copies its page's pixels and closes it, so the same
                // case can draw again in the other form.
                HueGump* picker = openDyePicker(0x40000777, 0x0FAB, 0x0EED);
                // An empty picture if the window did not open; the loop asserts against it.
                std::vector<uint16_t> pixels = picker ? picker->page(0)->pixels : std::vector<uint16_t> {};
                closeGump(picker);
                return pixels;
            },
            false },
        { "race change and its hair colours",
            [] {
                const Bytes request { 0xBF, 0, 7, 0, 0x2A, 0, 1 };
                handleGeneralInfo(request.data());
                RaceChangeGump* window = findRaceChangeGump();
                if (!window)
                    return std::vector<uint16_t> {};
                std::vector<uint16_t> pixels = window->page(0)->pixels;
                // The hair picker's cells are appended, so its grid is compared even while hidden.
                const std::vector<uint16_t>& cells = window->picker(RaceChangeGump::HumanHair)->page(0)->pixels;
                pixels.insert(pixels.end(), cells.begin(), cells.end());
                closeGump(window);
                return pixels;
            },
            false },
        { "profile",
            [] {
                const Bytes packet = profilePacket(0x777, "Them", u"Fixed words", u"Their own words");
                dispatchGamePacket(*currentGameConnection(), packet.data());
                ProfileGump* profile = findProfileGump(0x777);
                std::vector<uint16_t> pixels = profile ? profile->page(0)->pixels : std::vector<uint16_t> {};
                closeGump(profile);
                return pixels;
            },
            false },
        { "equipment popup",
            [shirt] {
                EquipInfo info;
                info.serial = shirt->serial;
                info.nameText = fixture::kSampleShirtNameText;
                info.attributes = { { fixture::kSampleBlessedText, 0xFFFF } };
                EquipInfoGump* popup = EquipInfoGump::show(info);
                std::vector<uint16_t> pixels = popup ? popup->page(0)->pixels : std::vector<uint16_t> {};
                closeGump(popup);
                return pixels;
            },
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first draw is in the current form, 5-5-5.
        const std::vector<uint16_t> plain = c.draw();
        ASSERT_FALSE(plain.empty());
        // Converting must change the picture, or the comparison below would pass whatever form the
        // window drew in.
        ASSERT_NE(in565(plain, c.fullWhite), plain) << "the picture has colours the two forms tell apart";
        // Switches to 5-6-5 until the end of this pass; the next case draws in 5-5-5 again.
        const windows_test::ScopedPixelForm wide(true);
        // The second draw, in 5-6-5, must equal the first one converted.
        EXPECT_EQ(c.draw(), in565(plain, c.fullWhite));
    }
}

} // namespace
