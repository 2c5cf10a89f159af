// The small windows the server opens about an object: signs, help-text
// popups and the quest arrow; and the picture gumps other windows place as
// decorations.

#include "reading_desktop.h"

#include "fixtures/sample_data_writer.h"
#include "fixtures/facet_writer.h"
#include "fixtures/language_files.h"
#include "fixtures/sample_reading_art.h"
#include "gfx/colour_tables.h"
#include "gfx/gump_art.h"
#include "gump/button.h"
#include "gump/desktop_file.h"
#include "gump/gump_factory.h"
#include "gump/text_list.h"
#include "support/png_writer.h"
#include "support/reading_window_packets.h"
#include "text/localization.h"
#include "windows/help_text_popup.h"
#include "windows/picture_windows.h"
#include "windows/quest_pointer.h"
#include "windows/world_view_gump.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include <gtest/gtest.h>

namespace {

using windows_test::Bytes;
using windows_test::hexOf;

constexpr uint32_t kPictureSign = 0x40000504;
constexpr uint32_t kPictureBoard = 0x40000503;

class Pictures : public windows_test::ReadingDesktop {
protected:
    Pictures()
    {
        // The sign's object stands two cells east of the sample centre, so the client knows its
        // serial; the help popups are reset so that no earlier state carries over.
        addItem(kPictureSign, fixture::kSampleSignGraphic, fixture::kSampleCentreX + 2, fixture::kSampleCentreY);
        resetHelpPopups();
    }
    // Undoes the localization that speak sets up, so the next test starts without a chosen
    // language.
    ~Pictures() override { shutdownLocalization(); }

    // The language the client runs in, by the language list's name.
    static void speak(const char* code, const char* name)
    {
        initLocalization();
        // A list with a single language, so chooseLanguage has only this entry to pick.
        const std::string image = fixture::languageListImage({ { code, code[0], name, "Somewhere" } });
        parseLanguageList(reinterpret_cast<const uint8_t*>(image.data()), image.size());
        setLanguageCode(code);
        // The order matters: the list is parsed and the code is set before the choice is made.
        chooseLanguage();
    }
};

TEST_F(Pictures, ASignShowsItsSecondTextInsideItsArt)
{
    // The packet carries two texts, and only the second is drawn.
    dispatch(test::signPacket(kPictureSign, uint16_t(fixture::kSampleSignArt), "not shown", "Welcome to the Stage House"));
    SignGump* sign = findSignGump(kPictureSign);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->x(), 100);
    EXPECT_EQ(sign->y(), 100);
    // The window opens at (100, 100), 170 pixels wide.
    EXPECT_EQ(sign->width(), 170);
    // One window per sign.
    dispatch(test::signPacket(kPictureSign, uint16_t(fixture::kSampleSignArt), "", "again"));
    EXPECT_EQ(windows_test::topLevelCount(GumpKind::Sign), 1);
    composeAll();
    std::vector<uint16_t> picture = screenPicture();
    test::writeSurfacePng(test::picturePath("reading_sign.png"), picture.data(), 640, 480, 640);
    // The PNG is written for looking at; on a mismatch, the hex stream prints the hash that was
    // actually drawn.
    EXPECT_EQ(test::surfaceHash(picture.data(), 640, 480, 640), 0xcc30fec96e575c36ull) << std::hex
        << test::surfaceHash(picture.data(), 640, 480, 640);
    // The text stays inside the art's content area: outside it the art shows
    // as it is.
    const fixture::GumpArtPicture art = fixture::sampleGumpArt().at(fixture::kSampleSignArt);
    // The content area's bounds are inclusive, so right and bottom are tested with <=.
    const ScreenRect area = containerItemArea(fixture::kSampleSignArt);
    int32_t inked = 0;
    for (int32_t y = 0; y < art.height; ++y) {
        for (int32_t x = 0; x < art.width; ++x) {
            const bool inside = x >= area.left && x <= area.right && y >= area.top && y <= area.bottom;
            // The sign stands at (100, 100), so art pixel (x, y) lands on screen pixel (100 + x,
            // 100 + y).
            const bool same = screenPixel(100 + x, 100 + y) == art.at(x, y);
            if (!inside) {
                ASSERT_TRUE(same) << x << "," << y << " " << screenPixel(100 + x, 100 + y) << " " << art.at(x, y);
            }
            // Counts the pixels that differ from the art; at least one must differ, which proves
            // some text was drawn.
            inked += same ? 0 : 1;
        }
    }
    EXPECT_GT(inked, 0);
}

TEST_F(Pictures, ASignIsDraggedByItsPictureAndClosedByTheRightButton)
{
    dispatch(test::signPacket(kPictureSign, uint16_t(fixture::kSampleSignArt), "", "Drag me"));
    SignGump* sign = findSignGump(kPictureSign);
    pressLeft(150, 150);
    pointAt(190, 170);
    // The drag moves the pointer by (40, 20), so the sign goes from (100, 100) to (140, 120).
    releaseLeft(190, 170);
    EXPECT_EQ(sign->x(), 140);
    EXPECT_EQ(sign->y(), 120);
    pressRight(150, 150);
    releaseRight(150, 150);
    EXPECT_EQ(findSignGump(kPictureSign), nullptr);
}

TEST_F(Pictures, ASignOfAnUnknownObjectOpensWithoutOwner)
{
    dispatch(test::signPacket(0x40009999, uint16_t(fixture::kSampleSignArt), "", "Nobody's"));
    // With no known owner, a different text opens a second window instead of replacing the first.
    dispatch(test::signPacket(0x40009999, uint16_t(fixture::kSampleSignArt), "", "Nobody's at all"));
    EXPECT_EQ(windows_test::topLevelCount(GumpKind::Sign), 2);
    // Every sign window here has owner serial 0.
    for (CGump* gump = gumpListHead(); gump; gump = gump->next())
        EXPECT_TRUE(!gump->is(GumpKind::Sign) || gump->ownerSerial() == 0);
    // The first sent again as it was opens no third.
    dispatch(test::signPacket(0x40009999, uint16_t(fixture::kSampleSignArt), "", "Nobody's"));
    EXPECT_EQ(windows_test::topLevelCount(GumpKind::Sign), 2);
}

// Signs of objects the client does not know each open a window, up to 16:
// the next takes the place of the one lowest on the desktop, the first.
TEST_F(Pictures, SignsOfUnknownObjectsStandOpenSixteenAtMost)
{
    dispatch(test::signPacket(0x40009000, uint16_t(fixture::kSampleSignArt), "", "The first"));
    ASSERT_EQ(windows_test::topLevelCount(GumpKind::Sign), 1);
    const GumpHandle first(gumpListHead());
    // Sixteen more serials after the first make seventeen in all, one more than can stand open.
    for (uint32_t serial = 0x40009001; serial <= 0x40009010; ++serial)
        dispatch(test::signPacket(serial, uint16_t(fixture::kSampleSignArt), "", "Another"));
    EXPECT_EQ(windows_test::topLevelCount(GumpKind::Sign), 16);
    // The handle is empty once its gump has been destroyed, which shows that the first sign was
    // the one removed.
    EXPECT_FALSE(first.get()) << "the first made room";
}

TEST_F(Pictures, APictureGumpLetsClicksThrough)
{
    int32_t pressed = 0;
    struct Holder final : CGump {
        // A 100 × 40 window at (200, 200), filled with one colour.
        Holder()
            : CGump(200, 200, nullptr, 1, 100, 40)
        {
            page(0)->allocate(100, 40);
            std::fill(page(0)->pixels.begin(), page(0)->pixels.end(), uint16_t(0x1234));
        }
        void onCommand(int32_t) override { }
    };
    auto* holder = new Holder;
    gumpLink(holder, nullptr);
    // The button's callback captures nothing, so it reaches the local count through this static
    // pointer.
    static int32_t* counter = nullptr;
    counter = &pressed;
    // The hot spot covers (10, 10) to (60, 40) inside the holder, so the press at (220, 220) lands
    // on it.
    gumpLink(Button::hotSpot(10, 10, 50, 30, ButtonBehaviour::ClickOnRelease, 0, [](CGump*) { ++*counter; }, false),
        holder);
    // The picture is linked after the button and covers the holder's whole face, yet the click
    // still reaches the button.
    auto* label = new DumbGump(0, 0, 100, 40, 0, nullptr, fixture::kSampleSignArt);
    gumpLink(label, holder);
    pressLeft(220, 220);
    releaseLeft(220, 220);
    EXPECT_EQ(pressed, 1);
}

TEST_F(Pictures, ATranslucentPictureIsThreeQuartersPictureOverTheBackground)
{
    std::vector<uint16_t> pixels(16 * 8);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = i % 7 == 0 ? 0 : uint16_t((i * 2399) & 0x7FFF);
    auto* picture = new DumbGump(300, 300, 16, 8, 0, pixels.data(), -1);
    picture->setTranslucent(true);
    gumpLink(picture, nullptr);
    composeAll();
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
            const uint16_t p = pixels[size_t(y * 16 + x)];
            const uint16_t b = worldPixel(300 + x, 300 + y);
            const uint16_t expected = p == 0
                ? b
                : uint16_t((((((b & kQuarterMask) + (p & kQuarterMask)) >> 1) + (p & kHalveMask)) >> 1) | 1);
            ASSERT_EQ(screenPixel(300 + x, 300 + y), expected) << x << "," << y;
        }
    }
}

TEST_F(Pictures, HelpTextsShowOnlyOutsideEnglishUnlessTheSettingsDecide)
{
    // In English, no popup is shown.
    speak("enu", "ENGLISH");
    dispatch(test::helpTextPacket(kPictureSign, u"A sign."));
    EXPECT_EQ(helpTextPopup(), nullptr);
    // The language test runs once: a later language does not bring them back.
    speak("deu", "German");
    dispatch(test::helpTextPacket(kPictureSign, u"Ein Schild."));
    EXPECT_EQ(helpTextPopup(), nullptr);

    // Resetting the popups lets the language test run again, this time in German.
    resetHelpPopups();
    pointer.x = 320;
    pointer.y = 240;
    dispatch(test::helpTextPacket(kPictureSign, u"Ein Schild."));
    HelpTextPopup* popup = helpTextPopup();
    ASSERT_NE(popup, nullptr);
    // The popup is centred on the pointer: it opens at (320 − kWidth / 2, 240 − kHeight / 2).
    EXPECT_EQ(popup->x(), 320 - HelpTextPopup::kWidth / 2);
    EXPECT_EQ(popup->y(), 240 - HelpTextPopup::kHeight / 2);
    // An unknown object has no help.
    closeHelpTextPopup();
    // The serial belongs to no known object, so no popup opens.
    dispatch(test::helpTextPacket(0x40009999, u"Nothing."));
    EXPECT_EQ(helpTextPopup(), nullptr);
}

TEST_F(Pictures, APersistentPopupKeepsItsTextAndAnotherReplacesIt)
{
    speak("deu", "German");
    helpPopupSettings().persistent = true;
    dispatch(test::helpTextPacket(kPictureSign, u"Erst."));
    HelpTextPopup* first = helpTextPopup();
    ASSERT_NE(first, nullptr);
    dispatch(test::helpTextPacket(kPictureSign, u"Zweit."));
    // While the popup is persistent, a new text neither replaces it nor changes its text.
    EXPECT_EQ(helpTextPopup(), first);
    EXPECT_EQ(first->list()->lines().front().text, u"Erst.");
    helpPopupSettings().persistent = false;
    dispatch(test::helpTextPacket(kPictureSign, u"Zweit."));
    ASSERT_NE(helpTextPopup(), nullptr);
    EXPECT_EQ(helpTextPopup()->list()->lines().front().text, u"Zweit.");
    // The popup is counted as a control gump, and only one stands open.
    EXPECT_EQ(windows_test::topLevelCount(GumpKind::ControlGump), 1);
}

// The same help text again keeps its popup, only moved to where a new one
// would open; another text replaces it.
TEST_F(Pictures, TheSameHelpTextAgainKeepsItsPopup)
{
    speak("deu", "German");
    helpPopupSettings().persistent = false;
    pointer.x = 320;
    pointer.y = 240;
    dispatch(test::helpTextPacket(kPictureSign, u"Ein Schild."));
    const GumpHandle popup(helpTextPopup());
    ASSERT_TRUE(popup);
    // Twenty repeats of the same text leave the same popup object.
    for (int32_t i = 0; i < 20; ++i)
        dispatch(test::helpTextPacket(kPictureSign, u"Ein Schild."));
    EXPECT_EQ(helpTextPopup(), popup.get()) << "the same text made the popup again";
    pointer.x = 200;
    pointer.y = 150;
    dispatch(test::helpTextPacket(kPictureSign, u"Ein Schild."));
    ASSERT_EQ(helpTextPopup(), popup.get());
    // A repeat moves the kept popup so that it is centred on the new pointer position, (200, 150).
    EXPECT_EQ(popup.get()->x(), 200 - HelpTextPopup::kWidth / 2);
    EXPECT_EQ(popup.get()->y(), 150 - HelpTextPopup::kHeight / 2);
    dispatch(test::helpTextPacket(kPictureSign, u"Ein anderes."));
    // A different text destroys the old popup, which empties its handle.
    EXPECT_FALSE(popup) << "another text replaces the popup";
    ASSERT_NE(helpTextPopup(), nullptr);
    EXPECT_EQ(helpTextPopup()->list()->lines().front().text, u"Ein anderes.");
    EXPECT_EQ(windows_test::topLevelCount(GumpKind::ControlGump), 1);
}

TEST_F(Pictures, AStickyPopupOpensWhereTheLastOneWasDragged)
{
    speak("deu", "German");
    helpPopupSettings().sticky = true;
    helpPopupSettings().persistent = false;
    pointer.x = 100;
    pointer.y = 100;
    dispatch(test::helpTextPacket(kPictureSign, u"Zieh mich."));
    HelpTextPopup* popup = helpTextPopup();
    ASSERT_NE(popup, nullptr);
    // Pressed on its top edge and dragged to (300, 200).
    const int32_t grabX = popup->x() + 30;
    const int32_t grabY = popup->y() + 2;
    pressLeft(grabX, grabY);
    // Moving the pointer by (300 − x, 200 − y) brings the popup's top-left corner to (300, 200).
    pointAt(grabX + 300 - popup->x(), grabY + 200 - popup->y());
    releaseLeft(grabX + 300 - popup->x(), grabY + 200 - popup->y());
    EXPECT_EQ(popup->x(), 300);
    EXPECT_EQ(popup->y(), 200);
    closeHelpTextPopup();
    pointer.x = 50;
    pointer.y = 60;
    // A sticky popup ignores the pointer at (50, 60) and reopens at (300, 200).
    dispatch(test::helpTextPacket(kPictureSign, u"Wieder."));
    ASSERT_NE(helpTextPopup(), nullptr);
    EXPECT_EQ(helpTextPopup()->x(), 300);
    EXPECT_EQ(helpTextPopup()->y(), 200);
    // The place goes into the desktop file and comes back from it.
    const std::vector<uint8_t> layout = desktopLayoutBytes();
    // The position is zeroed, so only reading the saved layout back can restore (300, 200).
    setDesktopHelpPopupPosition(0, 0);
    ASSERT_TRUE(desktopRead(layout));
    int32_t x = 0;
    int32_t y = 0;
    desktopHelpPopupPosition(x, y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 200);
}

TEST_F(Pictures, TheSettingsSideEffectsReachThePopups)
{
    // The settings window's setters write into the shared helpPopupSettings that the popups read.
    HelpPopupWindowSettings popups;
    popups.setHelpPopupSticky(true);
    popups.setHelpPopupPersistent(false);
    popups.setHelpPopupTextColour(0x1234);
    popups.setHelpPopupDelay(20);
    popups.switchHelpPopupsOff();
    const HelpPopupSettings& values = helpPopupSettings();
    EXPECT_TRUE(values.sticky);
    EXPECT_FALSE(values.persistent);
    EXPECT_EQ(values.textColour, 0x1234);
    // A delay of 20 set through the window is stored as 100 ms.
    EXPECT_EQ(values.preDelayMs, 100u);
    EXPECT_FALSE(values.enabled);
}

struct ArrowCase {
    const char* name;
    int32_t dx;
    int32_t dy;
    // The expected arrow picture for a target dx, dy cells away from the player.
    int32_t art;
};

class QuestArrows : public Pictures, public testing::WithParamInterface<ArrowCase> { };

TEST_P(QuestArrows, PointFromThePlayerToTheTarget)
{
    const ArrowCase& c = GetParam();
    const PlayerMobile* self = player();
    setPointerGump(self->x + c.dx, self->y + c.dy, 1);
    pointerGump()->tick();
    EXPECT_EQ(pointerGump()->shownArt(), c.art);
}

// The art numbers rise by one per eighth turn clockwise, from 4500 at north-west; a target on the
// player's own cell gets the east arrow, 4503.
INSTANTIATE_TEST_SUITE_P(Directions, QuestArrows,
    testing::Values(ArrowCase { "North", 0, -5, 4501 }, ArrowCase { "ExactlyNorthEast", 3, -3, 4502 },
        ArrowCase { "East", 4, 0, 4503 }, ArrowCase { "South", 0, 4, 4505 }, ArrowCase { "West", -4, 0, 4507 },
        ArrowCase { "SlightlyWestOfNorth", -1, -20, 4501 }, ArrowCase { "WestOfNorthByAnEighth", -10, -20, 4501 },
        ArrowCase { "NorthWest", -6, -6, 4500 }, ArrowCase { "OwnCell", 0, 0, 4503 }),
    [](const testing::TestParamInfo<ArrowCase>& row) { return std::string(row.param.name); });

TEST_F(Pictures, TheDirectionStepRunsFromJustWestOfNorthToWest)
{
    // A full turn is 256 steps: north 0, east 64, south 128, west 192.
    EXPECT_EQ(worldDirectionStep(10, 10, 10, 5), 0);
    EXPECT_EQ(worldDirectionStep(10, 10, 15, 10), 64);
    EXPECT_EQ(worldDirectionStep(10, 10, 10, 15), 128);
    EXPECT_EQ(worldDirectionStep(10, 10, 5, 10), 192);
    // Steps −1 to −31 still give direction 1, the north arrow, while −32 to −63 give 0,
    // north-west.
    EXPECT_EQ(pointerDirectionForStep(-1), 1);
    EXPECT_EQ(pointerDirectionForStep(-31), 1);
    EXPECT_EQ(pointerDirectionForStep(-32), 0);
    EXPECT_EQ(pointerDirectionForStep(-63), 0);
    EXPECT_EQ(pointerDirectionForStep(192), 7);
}

TEST_F(Pictures, TheFirstArrowRequestMakesTheArrowEvenHidden)
{
    // A first packet with flag 0 still creates the arrow, hidden, and stores its target.
    dispatch(test::questPointerPacket(0, 1000, 1001));
    PointerGump* arrow = pointerGump();
    ASSERT_NE(arrow, nullptr);
    EXPECT_FALSE(arrow->isVisible());
    EXPECT_EQ(arrow->targetX(), 1000);
    dispatch(test::questPointerPacket(1, 1504, 1620));
    EXPECT_EQ(pointerGump(), arrow);
    EXPECT_TRUE(arrow->isVisible());
    // Hiding keeps the target; close-all leaves the arrow.
    dispatch(test::questPointerPacket(0, 7, 7));
    EXPECT_EQ(arrow->targetX(), 1504);
    // Closing all closable kinds leaves the arrow open.
    gumpCloseAllClosableKinds();
    EXPECT_EQ(pointerGump(), arrow);
}

TEST_F(Pictures, AFarTargetPutsTheArrowAtTheGameAreasEdge)
{
    // The game area is the world view's.
    new WorldViewGump(false);
    const PlayerMobile* self = player();
    // A target 300 cells north and 100 cells east is clamped to the top-right corner of the game
    // area.
    setPointerGump(self->x + 100, self->y - 300, 1);
    PointerGump* arrow = pointerGump();
    arrow->tick();
    const GumpScreen& screen = gumpScreen();
    EXPECT_EQ(arrow->x(), screen.gameViewX + screen.gameWidth - arrow->width());
    EXPECT_EQ(arrow->y(), screen.gameViewY);
}

TEST_F(Pictures, TheArrowFlashesOnceInElevenUpdates)
{
    const PlayerMobile* self = player();
    setPointerGump(self->x + 1, self->y, 1);
    PointerGump* arrow = pointerGump();
    int32_t flashes = 0;
    // Thirty-three updates with one flash per eleven give three flashes.
    for (int32_t i = 0; i < 33; ++i) {
        arrow->tick();
        flashes += arrow->isFlashing() ? 1 : 0;
    }
    EXPECT_EQ(flashes, 3);
}

TEST_F(Pictures, TheArrowAndAHelpTextAreDrawnOverTheWorld)
{
    // The arrow shows only in the world.
    windows_test::InWorldSession session;
    ScopedService<GameSession> inWorld(session);
    speak("deu", "German");
    pointer.x = 150;
    pointer.y = 120;
    dispatch(test::helpTextPacket(kPictureSign, u"Das Schild des Hauses. Doppelklick, um es zu lesen."));
    ASSERT_NE(helpTextPopup(), nullptr);
    new WorldViewGump(false);
    const PlayerMobile* self = player();
    setPointerGump(self->x + 2, self->y - 2, 1);
    PointerGump* arrow = pointerGump();
    arrow->tick();
    ASSERT_FALSE(arrow->isFlashing());
    // One picture is composed without the arrow, so that its clear pixels can be checked against
    // what lies under it.
    arrow->setVisible(false);
    composeAll();
    const std::vector<uint16_t> under = screenPicture();
    arrow->setVisible(true);
    composeAll();
    std::vector<uint16_t> picture = screenPicture();
    test::writeSurfacePng(test::picturePath("reading_arrow_and_help.png"), picture.data(), 640, 480, 640);
    EXPECT_EQ(test::surfaceHash(picture.data(), 640, 480, 640), 0x6eced82d25193cc0ull) << std::hex
        << test::surfaceHash(picture.data(), 640, 480, 640);
    // The arrow's picture with its top-left at the target's place, what is
    // under it through its clear pixels.
    const fixture::GumpArtPicture art = fixture::sampleGumpArt().at(arrow->shownArt());
    ASSERT_EQ(arrow->width(), art.width);
    for (int32_t y = 0; y < art.height; ++y) {
        for (int32_t x = 0; x < art.width; ++x) {
            const int32_t sx = arrow->x() + x;
            const int32_t sy = arrow->y() + y;
            // Screen rows are 640 pixels wide.
            const size_t at = size_t(sy) * 640 + size_t(sx);
            // Art pixels of value 0 are clear and show the picture under the arrow.
            ASSERT_EQ(picture[at], art.at(x, y) != 0 ? art.at(x, y) : under[at]) << x << "," << y;
        }
    }
}

TEST_F(Pictures, ClickingTheArrowTellsTheServerWhichButton)
{
    const PlayerMobile* self = player();
    setPointerGump(self->x + 1, self->y + 1, 1);
    PointerGump* arrow = pointerGump();
    arrow->tick();
    // Packets already sent are drained, so only the two clicks are counted.
    takePackets();
    arrow->onLeftUp(5, 5);
    arrow->onRightUp(5, 5);
    std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 2u);
    // Sub-command 7 with a final byte of 0 for the left button and 1 for the right.
    EXPECT_EQ(hexOf(sent[0]), "BF 00 06 00 07 00");
    EXPECT_EQ(hexOf(sent[1]), "BF 00 06 00 07 01");
    // Clicking either button leaves the arrow open.
    EXPECT_EQ(pointerGump(), arrow);
}

} // namespace
