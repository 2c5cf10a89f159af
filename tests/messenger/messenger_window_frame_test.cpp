// The messenger window base over the sample data's pictures: where its
// buttons and controls go, its icon, its mouse rules, and a frame with a
// missing piece.

#include "gump/html_view.h"
#include "messenger/message_store.h"
#include "messenger/messenger_test_support.h"
#include "messenger/messenger_services.h"
#include "messenger/messenger_window.h"

#include "fixtures/sample_data_writer.h"
#include "fixtures/sample_messenger_art.h"
#include "support/messenger_desktop.h"

#include <gtest/gtest.h>

namespace {

// Every expected place in this file is worked from this 400 x 300 size, which the constructor
// hands to finishWindow; the close button's x, for example, is 400 - 14 - 24 = 362.
constexpr int32_t kFrameTestWidth = 400;
// A bottom-row button's y is this height less the button's own height and the 24-pixel corner;
// with 300 and a button 20 high that would be 256.
constexpr int32_t kFrameTestHeight = 300;
// The sample frame's top-right piece (art 2602) is 24 x 24: L and H.
constexpr int32_t kFrameTestCorner = 24;

// The constructor picks the frame kind and, when `kind` is not negative, one extra button with its
// position code. It then adds the grip, minimise and close buttons, sets the header flags, can
// create the subject and body controls, and lays everything out. onCommand records each command id
// instead of acting on it, so a press of a plain kind can be checked by what it left behind.
class FrameTestWindow final : public MessengerWindow {
public:
    // Tests fill Parts in field order, so { 0, -1, 0, true, false, true, true } is frame 0, no
    // extra button, To and Subject shown, and both controls made. `kind` -1 means no extra button.
    struct Parts {
        int32_t frameKind = 0;
        int32_t kind = -1;
        int32_t code = 0;
        bool to = false;
        bool from = false;
        bool subject = false;
        bool controls = false;
    };
    explicit FrameTestWindow(const Parts& parts)
        : MessengerWindow(parts.frameKind)
    {
        // The extra button is added before the three frame buttons, so it is already there when
        // finishWindow lays out the buttons.
        if (parts.kind >= 0)
            addMessengerButton(parts.kind, parts.code);
        // Every test window gets the grip, minimise and close buttons whatever Parts asks for; the
        // place checks for the title-bar buttons and the grip rely on that.
        addMessengerButton(MessengerButton::Resize, 0);
        addMessengerButton(MessengerButton::Minimise, 0);
        addMessengerButton(MessengerButton::Close, 0);
        // Four header flags in order: To, From, a third left false here, then Subject. Only the
        // first, second and fourth can be chosen through Parts.
        m_headerShown = { parts.to, parts.from, false, parts.subject };
        // Both controls exist only when `controls` is set; without them bodyControl() and
        // subjectControl() have nothing to return.
        if (parts.controls) {
            m_subjectControl = GumpHandle(new HtmlView(this, 0, 309, true, true));
            m_bodyControl = GumpHandle(new HtmlView(this, 0, 64, true, true));
        }
        // Places the window at (50, 40) and must run last, after every button and control exists.
        // The minimise, drag and icon tests start from that (50, 40).
        finishWindow(nullptr, 50, 40, kFrameTestWidth, kFrameTestHeight);
    }
    using MessengerWindow::bodyControl;
    using MessengerWindow::subjectControl;
    // Records the id without acting on it; for button kinds 3 to 14 the kind test expects exactly
    // { kind } here after one click.
    void onCommand(int32_t id) override { commands.push_back(id); }

    // Filled only by onCommand; it starts empty for each window.
    std::vector<int32_t> commands;
};

// Messenger state is process-wide, so the fixture resets it both before and after each test. That
// way no connection, stored mail or page history leaks between tests in either direction.
class MessengerFrame : public test::MessengerDesktop {
protected:
    // The reset runs before the test body builds any window, so a window reads empty stores as it
    // is made.
    MessengerFrame() { messenger_test::resetMessenger(); }
    ~MessengerFrame() override { messenger_test::resetMessenger(); }

    // The sample art is built once, on the first call, and kept for every later test; at() throws
    // when an id is missing instead of returning an empty picture.
    static const fixture::GumpArtPicture& art(int32_t id)
    {
        static const auto pictures = fixture::sampleGumpArt();
        return pictures.at(id);
    }
};

// One placement row: `name` becomes the test's suffix, `code` is the OK button's position code,
// `x` the expected left edge, and `bottomRow` chooses between the two y formulas.
struct FramePlaceCase {
    const char* name;
    int32_t code;
    int32_t x;
    bool bottomRow;
};

// Runs FollowThePositionCode once for each FramePlaceCase row.
class ButtonPlaces : public MessengerFrame, public testing::WithParamInterface<FramePlaceCase> { };

// A 40-pixel OK button (art 4023) on a 400 x 300 window with 24-pixel
// corners, worked out by hand from the position codes.
TEST_P(ButtonPlaces, FollowThePositionCode)
{
    // Worked rows: Left is 24 + 5 = 29, Centre is (400 - 40) / 2 = 180, and Right is 400 - 40 - 24
    // - 5 = 331.
    const FramePlaceCase& c = GetParam();
    // Frame 0, the OK kind, and the row's code; every other Parts field keeps its default, so
    // there is no header and no control.
    FrameTestWindow window({ 0, MessengerButton::Ok, c.code });
    Button* ok = window.messengerButton(MessengerButton::Ok);
    ASSERT_NE(ok, nullptr);
    // The expected x values assume a 40-pixel-wide button, so a different art width stops the test
    // here instead of failing every place.
    ASSERT_EQ(ok->width(), 40);
    EXPECT_EQ(ok->x(), c.x);
    // Bottom-row codes put the button a button height above the bottom corner. Code 0 puts its top
    // at the corner line, 300 - 24 = 276.
    EXPECT_EQ(ok->y(), c.bottomRow ? kFrameTestHeight - ok->height() - kFrameTestCorner : kFrameTestHeight - kFrameTestCorner);
    // The title-bar buttons and the grip go by their kind.
    const Button* close = window.messengerButton(MessengerButton::Close);
    const Button* minimise = window.messengerButton(MessengerButton::Minimise);
    const Button* grip = window.messengerButton(MessengerButton::Resize);
    // Close sits 14 pixels left of the right corner: 400 - 14 - 24 = 362, at y 12.
    EXPECT_EQ(close->x(), kFrameTestWidth - 14 - kFrameTestCorner);
    EXPECT_EQ(close->y(), 12);
    // Minimise sits one more 14-pixel step to the left: 348.
    EXPECT_EQ(minimise->x(), kFrameTestWidth - 14 - kFrameTestCorner - 14);
    // The grip is 12 pixels in from the window's bottom-right corner: (388, 288).
    EXPECT_EQ(grip->x(), kFrameTestWidth - 12);
    EXPECT_EQ(grip->y(), kFrameTestHeight - 12);
}

// The name lambda turns each row's `name` into the parameterised test's suffix, for example
// Codes/ButtonPlaces.FollowThePositionCode/Left.
INSTANTIATE_TEST_SUITE_P(Codes, ButtonPlaces,
    testing::Values(FramePlaceCase { "Left", 1, 29, true }, FramePlaceCase { "Centre", 2, 180, true },
        FramePlaceCase { "SecondOfFour", 3, 129, true }, FramePlaceCase { "ThirdOfFour", 4, 231, true },
        FramePlaceCase { "Right", 5, 331, true }, FramePlaceCase { "SecondOfSix", 6, 89, true },
        FramePlaceCase { "ThirdOfSix", 7, 149, true }, FramePlaceCase { "FourthOfSix", 8, 210, true },
        FramePlaceCase { "FifthOfSix", 9, 270, true }, FramePlaceCase { "Other", 0, 180, false }),
    [](const testing::TestParamInfo<FramePlaceCase>& row) { return std::string(row.param.name); });

// The standard button kinds row by row: each kind's arts (the small ones on a
// framed window for the two that have them) and what a click on it does.
TEST_F(MessengerFrame, EveryButtonKindWearsItsRowsArtsAndActsAsItsRowSays)
{
    // One row per button kind: its up, down and hover arts on frame kind 0, then the small set
    // frame kind 1 uses. A hover of 0 means the kind has no hover art.
    struct ButtonKindRow {
        int32_t kind;
        int32_t up, down, hover;
        int32_t smallUp, smallDown, smallHover;
    };
    // Only kinds 3 and 4 have a small set that differs from the normal one; on every other row the
    // two sets are the same.
    const ButtonKindRow rows[] = {
        { 0, 2703, 2703, 0, 2703, 2703, 0 },
        { 1, 2710, 2711, 0, 2710, 2711, 0 },
        { 2, 2708, 2709, 0, 2708, 2709, 0 },
        { 3, 4023, 4025, 4024, 249, 248, 247 },
        { 4, 4020, 4022, 4021, 243, 241, 242 },
        { 5, 4014, 4016, 4015, 4014, 4016, 4015 },
        { 6, 4029, 4031, 4030, 4029, 4031, 4030 },
        { 7, 4014, 4016, 4015, 4014, 4016, 4015 },
        { 8, 4017, 4019, 4018, 4017, 4019, 4018 },
        { 9, 4002, 4004, 4003, 4002, 4004, 4003 },
        { 10, 4005, 4007, 4006, 4005, 4007, 4006 },
        { 11, 4026, 4028, 4027, 4026, 4028, 4027 },
        { 12, 4011, 4013, 4012, 4011, 4013, 4012 },
        { 13, 4008, 4010, 4009, 4008, 4010, 4009 },
        { 14, 211, 210, 0, 211, 210, 0 },
    };
    // Stands in for the resize service and records each request instead of starting a drag, so the
    // limits a grip click asks for can be read back.
    struct AskedResize final : ResizeHandles {
        void beginResize(CGump* window, const ResizeLimits& limits) override { asked.push_back({ window, limits }); }
        std::vector<std::pair<CGump*, ResizeLimits>> asked;
    } resizes;
    // installService returns the service it replaced; it is put back after the loop so later tests
    // get the original.
    ResizeHandles* previous = installService<ResizeHandles>(&resizes);
    for (const ButtonKindRow& row : rows) {
        for (int32_t frameKind : { 0, 1 }) {
            SCOPED_TRACE(testing::Message() << "kind " << row.kind << ", frame kind " << frameKind);
            // Made on the heap with a handle, because a click on the close kind destroys the
            // window. After that the handle reads false.
            auto* window = new FrameTestWindow({ frameKind, row.kind, 1 });
            GumpHandle held(window);
            // messengerButton(kind) can find the button because the kind was added as the extra
            // button with code 1.
            Button* button = window->messengerButton(row.kind);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->upArt(), frameKind ? row.smallUp : row.up);
            EXPECT_EQ(button->downArt(), frameKind ? row.smallDown : row.down);
            EXPECT_EQ(button->hoverArt(), frameKind ? row.smallHover : row.hover);
            // Kind 14 alone toggles; every other kind acts on release, which is why both a press
            // and a release are sent below.
            EXPECT_EQ(button->behaviour(), row.kind == 14 ? ButtonBehaviour::Toggle : ButtonBehaviour::ClickOnRelease);
            // The press and release land at the same point inside the button, so a
            // click-on-release kind fires once.
            button->onLeftDown(1, 1);
            button->onLeftUp(1, 1);
            if (row.kind == 0) {
                ASSERT_EQ(resizes.asked.size(), 1u);
                EXPECT_EQ(resizes.asked[0].first, window);
                // The least size asked for is 93 x 98, whatever the window's current size.
                EXPECT_EQ(resizes.asked[0].second.minWidth, 93);
                EXPECT_EQ(resizes.asked[0].second.minHeight, 98);
                // The largest size reaches the 640 x 480 screen edge from where the window stands;
                // at (50, 40) that is 590 x 440.
                EXPECT_EQ(resizes.asked[0].second.maxWidth, 640 - window->x());
                EXPECT_EQ(resizes.asked[0].second.maxHeight, 480 - window->y());
                // Cleared so the second frame kind's pass expects exactly one request again.
                resizes.asked.clear();
            } else if (row.kind == 1) {
                EXPECT_TRUE(window->isMinimised());
            } else if (row.kind == 2) {
                // A false handle shows that the window was destroyed by the click itself.
                EXPECT_FALSE(held) << "the close button closes its window";
                // The window is already gone, so the closeGump below is skipped for this kind.
                continue;
            } else {
                // Kinds 3 to 14 reach onCommand with their own kind as the id, and nothing else is
                // recorded.
                EXPECT_EQ(window->commands, std::vector<int32_t> { row.kind });
            }
            // Each pass closes its window, so no window is left over when the next pass starts.
            closeGump(window);
        }
    }
    // Puts back the resize service that was replaced before the loop.
    installService<ResizeHandles>(previous);
}

// The frame kinds row by row: each frame is built from its own nine pieces.
TEST_F(MessengerFrame, EveryFrameKindIsBuiltFromItsRowsPieces)
{
    // Built once and kept for the rest of the run, like art() above.
    static const auto pictures = fixture::sampleGumpArt();
    // The top-left piece of each frame kind; its top-right piece is that id plus 2, as for art
    // 2602 on frame 0.
    const int32_t bases[] = { 2600, 5054, 9200, 3500 };
    for (int32_t frameKind = 0; frameKind < 4; ++frameKind) {
        SCOPED_TRACE(frameKind);
        FrameTestWindow window({ frameKind });
        // The corner size comes from the top-right piece; when that art is absent the window
        // reports 0 x 0.
        const int32_t topRight = bases[frameKind] + 2;
        const auto art = pictures.find(topRight);
        EXPECT_EQ(window.frameCornerWidth(), art == pictures.end() ? 0 : art->second.width);
        EXPECT_EQ(window.frameCornerHeight(), art == pictures.end() ? 0 : art->second.height);
        const auto topLeft = pictures.find(bases[frameKind]);
        // Pixels are compared only for frame kinds whose top-left art exists. Each piece's centre
        // pixel on page 0 must equal that art's centre pixel.
        if (topLeft != pictures.end()) {
            const GumpPage& face = *window.page(0);
            EXPECT_EQ(face.pixel(topLeft->second.width / 2, topLeft->second.height / 2),
                topLeft->second.at(topLeft->second.width / 2, topLeft->second.height / 2));
            // The top-right piece is drawn flush with the right edge, so its centre lies half its
            // width in from x 400.
            EXPECT_EQ(face.pixel(kFrameTestWidth - art->second.width / 2, art->second.height / 2),
                art->second.at(art->second.width / 2, art->second.height / 2));
        }
    }
}

// To and Subject are shown, From is not, and both controls exist. With a 24-pixel corner, the
// subject sits at (120, 52).
TEST_F(MessengerFrame, ToAndSubjectPutTheContentFiftyOneBelowTheFrame)
{
    FrameTestWindow window({ 0, -1, 0, true, false, true, true });
    ASSERT_NE(window.subjectControl(), nullptr);
    EXPECT_EQ(window.subjectControl()->x(), 120);
    EXPECT_EQ(window.subjectControl()->y(), kFrameTestCorner + 28);
    // The body goes 4 pixels into the content area, which starts at H + 51.
    EXPECT_EQ(window.bodyControl()->y(), kFrameTestCorner + 51 + 4);
    // The body is inset by half a corner, so x = 12 and width = 400 - 24 = 376.
    EXPECT_EQ(window.bodyControl()->x(), kFrameTestCorner / 2);
    EXPECT_EQ(window.bodyControl()->width(), kFrameTestWidth - kFrameTestCorner);
    // The body fills what is left below the header band: 300 - 75 - 24 - 5 - 4 = 192.
    EXPECT_EQ(window.bodyControl()->height(), kFrameTestHeight - (kFrameTestCorner + 51) - kFrameTestCorner - 5 - 4);
}

// The icon's art follows the read state of the stored mail, and it changes on the next compose
// without any message to the window.
TEST_F(MessengerFrame, TheMinimisedIconShowsWhetherMailIsUnread)
{
    FrameTestWindow window({});
    window.minimize();
    // Read after minimize(), so the pixel checks below are relative to where the icon is drawn.
    const int32_t x = window.x();
    const int32_t y = window.y();
    // One mail, with Read: 0, is enough to make the icon show unread.
    parseMessageList(u"1\r\nTo: <a> \"A\" ()\r\nRead: 0\r\n");
    composeAll();
    // The seal at the letter's middle: red while unread.
    EXPECT_EQ(window.iconArt(), kUnreadIconArt);
    EXPECT_EQ(screenPixel(x + 20, y + 15), art(kUnreadIconArt).at(20, 15));
    // Marks the record read directly in the store; only the redraw below picks up the change.
    findMessageRecord(1)->readState = 1;
    composeAll();
    EXPECT_EQ(screenPixel(x + 20, y + 15), art(kIconArt).at(20, 15));
    // Makes sure the two icons differ at the point sampled, so the two pixel checks above really
    // tell them apart.
    EXPECT_NE(art(kIconArt).at(20, 15), art(kUnreadIconArt).at(20, 15));
    // A transparent corner of the icon is no hit.
    EXPECT_EQ(window.findChildAt(0, 0, nullptr), nullptr);
    EXPECT_EQ(window.findChildAt(20, 15, nullptr), &window);
}

// Two presses restore the icon only when they come close together. A 600 ms gap is too slow, a 100
// ms gap is quick enough, and only the restore plays a sound.
TEST_F(MessengerFrame, TwoQuickPressesOnTheIconRestoreTheWindow)
{
    FrameTestWindow window({});
    window.minimize();
    const int32_t x = window.x() + 20;
    const int32_t y = window.y() + 15;
    click(x, y);
    // The test clock is moved forward by 600 ms between the two clicks.
    advance(600);
    click(x, y);
    // After the slow pair the window is still minimised and no sound has been played.
    EXPECT_TRUE(window.isMinimised());
    EXPECT_TRUE(sounds.played.empty());
    click(x, y);
    advance(100);
    click(x, y);
    // The quick pair restores the window at its old place, x 50.
    EXPECT_FALSE(window.isMinimised());
    EXPECT_EQ(window.x(), 50);
    // Exactly one sound, the open sound, and none from the slow pair before.
    EXPECT_EQ(sounds.played, (std::vector<int32_t> { kOpenSound }));
}

TEST_F(MessengerFrame, ARightClickAnywhereClosesIt)
{
    // With controls present, the centre (200, 150) lies over the body control, so the right click
    // closes the window even when a child is under the pointer.
    auto* made = new FrameTestWindow({ 0, -1, 0, false, false, false, true });
    GumpHandle window(made);
    const int32_t x = made->x() + kFrameTestWidth / 2;
    const int32_t y = made->y() + kFrameTestHeight / 2;
    // Press and release land on the same point; the handle turning false shows that the window was
    // destroyed.
    pressRight(x, y);
    releaseRight(x, y);
    EXPECT_FALSE(window);
}

// A press at (100, 5) inside the window, a move of (+30, +20), then a release moves the window
// from (50, 40) to (80, 60).
TEST_F(MessengerFrame, ADragMovesAWindowWithAGrip)
{
    FrameTestWindow window({});
    pressLeft(window.x() + 100, window.y() + 5);
    pointAt(window.x() + 130, window.y() + 25);
    // Measured from the window's new place, so the release falls on the same spot of the window
    // that was pressed.
    releaseLeft(window.x() + 100, window.y() + 5);
    EXPECT_EQ(window.x(), 80);
    EXPECT_EQ(window.y(), 60);
}

// Frame kind 2 has none of its pieces in the sample art, so every piece has zero size.
TEST_F(MessengerFrame, AFrameWithMissingPiecesIsBuiltAndDrawn)
{
    // The sample data has no art 9200..9208: every piece has no size, and
    // tiling by their heights must still end.
    FrameTestWindow window({ 2 });
    // The compose must come back even though every piece is 0 pixels high.
    composeAll();
    EXPECT_EQ(window.width(), kFrameTestWidth);
    // With no top-right art, the corner size is 0.
    EXPECT_EQ(window.frameCornerWidth(), 0);
}

// Resizing is clamped to a least 320 x 160. A height of 0 is raised to that least, and the buttons
// are laid out again at the new width.
TEST_F(MessengerFrame, ResizingKeepsTheMinimumAndLaysOutAgain)
{
    FrameTestWindow window({ 0, MessengerButton::Ok, 5 });
    // Asked for 100 x 90, the window becomes 320 x 160.
    window.resize(100, 90, false);
    EXPECT_EQ(window.width(), 320);
    EXPECT_EQ(window.height(), 160);
    // The width grows to 500 while the height is held at its least.
    window.resize(500, 0, false);
    EXPECT_EQ(window.width(), 500);
    EXPECT_EQ(window.height(), 160);
    // Position code 5 is measured again from the new width: 500 - 40 - 24 - 5 = 431.
    EXPECT_EQ(window.messengerButton(MessengerButton::Ok)->x(), 500 - 40 - kFrameTestCorner - 5);
}

} // namespace
