/*
 * Builds the front end's main menu and the account-login window linked onto it, and holds the
 * actions its image buttons run. Both windows add their buttons from one table, and each row
 * carries a condition that rowApplies checks against the window being built. This gives the login
 * window the replay-intro and ratings rows besides the common ones. The login window's two text
 * entries feed logIn on Enter or the arrow, and Tab moves focus between them. Its version line
 * takes a patch number from the first line of the verinfo table that begins with a known edition.
 * Game-room mode clears the earlier login, picks the first focused field and redirects the
 * registration button.
 */
#include "frontend/main_menu.h"

#include "audio/video_playback.h"
#include "core/text_lines.h"
#include "data/config_file.h"
#include "data/file_manager.h"
#include "data/targeting.h"
#include "frontend/credits_screen.h"
#include "frontend/front_end_flow.h"
#include "frontend/front_end_shell.h"
#include "frontend/front_end_state.h"
#include "frontend/igr_sessions.h"
#include "frontend/login_sequence.h"
#include "gfx/gump_art.h"
#include "gfx/pixel_spans.h"
#include "gump/button.h"
#include "gump/gump_manager.h"
#include "gump/gump_painters.h"
#include "gump/input_control.h"
#include "net/game_connection.h"
#include "platform/ascii_text.h"
#include "platform/locale.h"
#include "protocol/login_state.h"
#include "protocol/protocol_services.h"

#include <array>
#include <charconv>
#include <string_view>
#include <vector>

namespace {

constexpr int32_t kLabelHue = 847;
constexpr int32_t kMenuNoticeHue = 1153;
// Lines of verinfo are cut to this many characters before they are matched.
constexpr size_t kMaxVerinfoLine = 127;
constexpr const char* kNoticeText = "Vardun Online (c) Halcyr Worlds Online. All rights reserved.";

// Which gumps a button row is added to; rowApplies decides each case.
enum class ButtonCondition : uint8_t {
    Always,
    LoginWindow,
    Ratings,
};

// tooltip is a text id, with -1 for none; up, down and hover are the art of the button's states.
struct MainMenuButtonRow {
    int32_t tooltip;
    int32_t x;
    int32_t y;
    int32_t up;
    int32_t down;
    int32_t hover;
    ButtonCondition condition;
    GumpCallback callback;
};

// Adapts a plain function to the gump callback signature, ignoring the gump passed in.
template <void (*Action)()>
void runAction(CGump*)
{
    Action();
}

// In the order the buttons are added.
constexpr std::array<MainMenuButtonRow, 7> kButtonRows = { {
    { 100000, 14, 146, 5519, 5521, 5520, ButtonCondition::Always, runAction<openAccountPage> },
    { 100011, 555, 4, 5513, 5515, 5514, ButtonCondition::Always, runAction<exitGame> },
    { 100001, 14, 205, 5522, 5524, 5523, ButtonCondition::Always, runAction<openRegistrationPage> },
    { 100002, 14, 354, 5525, 5527, 5526, ButtonCondition::Always, runAction<openSupportPage> },
    { 100005, 14, 306, 5510, 5512, 5511, ButtonCondition::LoginWindow, runAction<replayIntro> },
    { 100006, 14, 330, 5507, 5509, 5508, ButtonCondition::Always, runAction<showCredits> },
    { -1, 50, 383, 9013, 9013, 9013, ButtonCondition::Ratings, runAction<openRatingsPage> },
} };

// A longer identifier comes before the shorter one it begins with, so that
// each line reads its own number.
constexpr std::array<std::string_view, 12> kEditions = {
    "Win32_WR_BETA",
    "Win32_WR",
    "Win32_JD",
    "Win32_DSK3D",
    "Win32_DSK2D",
    "Win32_RMN3D_FanEvent",
    "Win32_RMN3D",
    "Win32_RMN2D_FanEvent",
    "Win32_RMN2D",
    "Win32_VOGW",
    "Win32_VO_Cobalt",
    "Win32_client_555",
};

// The desktop's language as the ratings rule reads it: a value of at most
// three characters, "def" (from "default") when the desktop names none.
bool desktopLanguageShowsRatings()
{
    // An empty code becomes "default" and then "def", which never equals "enu". So only a code
    // starting with enu, in any case, shows the ratings button; "ENUS" is cut to "ENU" and
    // matches.
    std::string code = platform::systemLanguageCode();
    if (code.empty())
        code = "default";
    code.resize(std::min<size_t>(code.size(), 3));
    return code.empty() || platform::equalIgnoringAsciiCase(code, "enu");
}

bool rowApplies(const MainMenuButtonRow& row, CGump& gump)
{
    switch (row.condition) {
    case ButtonCondition::Always:
        return true;
    case ButtonCondition::LoginWindow:
        return gump.is(GumpKind::AcctLogin);
    case ButtonCondition::Ratings:
        // Among the gumps here only AcctLoginGump sets this type name, so the ratings button
        // appears only on the login window and only for the enu language.
        return std::string_view(gump.typeName()).starts_with("AcctLogin gump") && desktopLanguageShowsRatings();
    }
    // Reached only with a condition value outside the enum.
    return false;
}

InputControl* addLabel(CGump& parent, int32_t x, int32_t y, int32_t width, int32_t font, int32_t hue,
    const std::string& text)
{
    // A read-only combo text entry, 30 pixels high, serves as the label.
    auto* label = new InputControl(
        x, y, EntrySize { width, 30, false }, int32_t(EntryMode::ComboText), 16, font, hue, false, false);
    label->options.readOnly = true;
    label->setNarrowText(text);
    label->redraw();
    gumpLink(label, &parent);
    return label;
}

TextEntry* addLoginEntry(CGump& parent, int32_t y, int32_t marginY, int32_t tooltip, bool password)
{
    // Both login entries sit at x 328, are 210 wide, and keep at most kMaxEntryLength characters.
    auto* entry = new TextEntry(328, y, EntrySize { 210, 30, false }, int32_t(EntryMode::Text),
        AcctLoginGump::kMaxEntryLength, 5, kLabelHue, true, false);
    entry->options.marginX = 7;
    // The vertical margin differs per entry: 0 for the account and 2 for the password.
    entry->options.marginY = marginY;
    entry->options.password = password;
    entry->setTooltipId(tooltip);
    entry->redraw();
    gumpLink(entry, &parent);
    return entry;
}

void setEntryText(TextEntry* entry, const std::string& text)
{
    // A null entry is ignored.
    if (!entry)
        return;
    entry->setNarrowText(text);
    // The caret goes after the last character, so typing continues the given text.
    entry->setCaret(int32_t(entry->text().size()));
    entry->redraw();
}

} // namespace

MainMenuGump::MainMenuGump()
    : FrontEndGump(0, 0, kFrontEndWidth, kFrontEndHeight)
{
    setTypeName("MainMenu gump");
    LoginSession& session = loginSession();
    FrontEndRecords& records = frontEnd();
    // Entering the menu in game-room mode forgets the account name and password of any earlier
    // login, so the login window below opens empty.
    if (igrSessions().isIgrMode()) {
        session.accountName.clear();
        session.password.clear();
    }
    prepareFrontEndScreen();
    GumpPage& face = makePage();
    clearFrontEndBackBuffer();
    tileGumpArt(kTileArt, face);
    drawGumpArt(copySpanTransparent, kBackgroundArt, face.target(), 0, 0);
    drawGumpArt(copySpanTransparent, kTitleArt, face.target(), 0, 4);
    // The menu is recorded before the login window is built; logIn and the waiting messages use it
    // as their parent.
    records.mainMenu = GumpHandle(this);

    auto* login = new AcctLoginGump();
    records.loginWindow = GumpHandle(login);
    if (!session.accountName.empty())
        login->setAccountText(session.accountName);
    // The password is filled in only when it was remembered; the account name whenever one is
    // known.
    if (records.rememberPassword)
        login->setPasswordText(session.password);
    gumpLink(login, this);
    // On this gump only the Always rows apply, because its type name is MainMenu gump and it is
    // not of the AcctLogin kind.
    addMainMenuButtons(*this);
}

MainMenuGump::~MainMenuGump() = default;

void MainMenuGump::onMouseOver(int32_t, int32_t) { setFrontEndCursor(); }

void MainMenuGump::tick()
{
    forEachChildBottomUp([](CGump* child) { child->tick(); });
}

AcctLoginGump::AcctLoginGump()
    : FrontEndGump(0, 0, kFrontEndWidth, kFrontEndHeight)
{
    setTypeName("AcctLogin gump");
    // The AcctLogin kind is what makes the replay-intro row apply in addMainMenuButtons.
    addKind(GumpKind::AcctLogin);
    GumpPage& face = makePage();
    drawNinePatchRecord(128, 288, 451, 157, kFrameArt, face, true);
    drawGumpArt(copySpanTransparent, kEmblemArt, face.target(), 286, 45);

    addLabel(*this, 250, 303, 320, 2, kLabelHue, "Log in to Vardun Online");
    addLabel(*this, 200, 453, 360, 6, kMenuNoticeHue, kNoticeText);
    // The version line reads verinfo again each time a login window is built.
    addLabel(*this, 200, 419, 360, 9, kLabelHue, versionLine(clientVersionString(), readPatchNumber()));
    addLabel(*this, 180, 343, 160, 2, kLabelHue, "Account Name");
    m_account = addLoginEntry(*this, 343, 0, 100009, false);
    addLabel(*this, 180, 383, 140, 2, kLabelHue, "Password");
    m_password = addLoginEntry(*this, 383, 2, 100010, true);
    // Game-room mode starts in the account field and other logins start in the password field; the
    // same entry is both selected and focused.
    select(igrSessions().isIgrMode() ? m_account : m_password);
    gumpSetFocus(igrSessions().isIgrMode() ? m_account : m_password);

    FrontEndRecords& records = frontEnd();
    // logIn sets rememberPassword to false once it gets past the connect, so after such a login
    // this branch runs for every new window.
    if (!records.rememberPassword) {
        records.notRemembered = true;
        // From here on every writer of the settings files leaves the account
        // lines out, these three included.
        configFiles().setForgetAccountPassword(true);
        setConfigValueGlobal(ConfigKeyKind::RememberAcctPW, "no");
        setConfigValueGlobal(ConfigKeyKind::AcctPassword, "");
        // The password tries are written as the text -1.
        setConfigValueGlobal(ConfigKeyKind::NumPassTries, "-1");
    } else {
        records.notRemembered = false;
    }

    m_arrow = new Button(
        610, 435, ButtonBehaviour::ClickOnRelease, 0, onParent<&AcctLoginGump::onArrow>, kArrowArt, 5542, false);
    m_arrow->setHoverArt(kArrowFlashArt);
    m_arrow->setTooltipId(100008);
    m_arrow->setFlashTicks(12, 6);
    gumpLink(m_arrow, this);
    addMainMenuButtons(*this);
}

AcctLoginGump::~AcctLoginGump() = default;

std::string AcctLoginGump::accountText() const { return m_account ? m_account->narrowText() : std::string(); }
std::string AcctLoginGump::passwordText() const { return m_password ? m_password->narrowText() : std::string(); }
void AcctLoginGump::setAccountText(const std::string& text) { setEntryText(m_account, text); }
void AcctLoginGump::setPasswordText(const std::string& text) { setEntryText(m_password, text); }

void AcctLoginGump::tick()
{
    // The arrow flashes only when both fields hold text; art 0 turns the flash off.
    const bool bothFilled = m_account && m_password && !m_account->text().empty() && !m_password->text().empty();
    if (m_arrow)
        m_arrow->setFlashArt(bothFilled ? kArrowFlashArt : 0);
    forEachChildBottomUp([](CGump* child) { child->tick(); });
}

void AcctLoginGump::select(TextEntry* entry)
{
    // Only the given entry ends up marked as selected; passing null clears both marks.
    for (TextEntry* each : { m_account, m_password }) {
        if (!each)
            continue;
        each->options.selected = each == entry;
        each->redraw();
    }
}

void AcctLoginGump::onTab()
{
    GumpHandle self(this);
    bringToFront(false);
    // Focus on neither entry counts as the password, so Tab then moves to the account.
    TextEntry* from = gumpFocus() == m_account ? m_account : m_password;
    TextEntry* to = from == m_account ? m_password : m_account;
    gumpReleaseFocus();
    // The window is checked through the handle after focus is released; if it is gone, nothing
    // else is touched.
    if (!self)
        return;
    select(to);
    gumpSetFocus(to);
    to->setCaret(int32_t(to->text().size()));
    to->redraw();
}

void AcctLoginGump::onEnter() { logIn(*this); }

void AcctLoginGump::onEscape() { returnToMainMenu(this); }

void AcctLoginGump::onArrow() { logIn(*this); }

void AcctLoginGump::onControlPressed(CGump* control)
{
    // Only a press on an entry not yet selected changes the marks, so a click on the selected
    // entry redraws nothing.
    if ((control == m_account || control == m_password) && !static_cast<TextEntry*>(control)->options.selected)
        select(static_cast<TextEntry*>(control));
}

void AcctLoginGump::onLeftDown(int32_t, int32_t) { bringToFrontOnLeftDown(); }
void AcctLoginGump::onLeftUp(int32_t, int32_t) { releasePointerCapture(); }
void AcctLoginGump::onRightUp(int32_t, int32_t) { releasePointerCapture(); }
void AcctLoginGump::onMouseOver(int32_t, int32_t) { setFrontEndCursor(); }

void addMainMenuButtons(CGump& gump)
{
    // Rows are added in table order, and a row with tooltip -1 gets no tooltip.
    for (const MainMenuButtonRow& row : kButtonRows) {
        if (!rowApplies(row, gump))
            continue;
        auto* button
            = new Button(row.x, row.y, ButtonBehaviour::ClickOnRelease, 0, row.callback, row.up, row.down, false);
        button->setHoverArt(row.hover);
        if (row.tooltip > 0)
            button->setTooltipId(row.tooltip);
        gumpLink(button, &gump);
    }
}

int32_t patchNumberFromLine(const std::string& line, bool& matched)
{
    matched = false;
    // Each edition is tried as a prefix of the line in table order, and the first match decides
    // even when no number follows; matched is then true and -1 comes back. For "Win32_WR 7" the
    // result is 7. If "Win32_WR" came before "Win32_WR_BETA", the line "Win32_WR_BETA 3" would
    // match it, and reading a number from "_BETA 3" would give -1.
    for (std::string_view edition : kEditions) {
        if (line.compare(0, edition.size(), edition) != 0)
            continue;
        matched = true;
        // The identifier, optional blanks, then a decimal number.
        std::string_view rest = std::string_view(line).substr(edition.size());
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
            rest.remove_prefix(1);
        int32_t number = -1;
        // from_chars takes leading digits with an optional minus, so "12abc" gives 12, while "+5"
        // or a number too large for int32 gives -1.
        auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
        (void)end;
        return error == std::errc() ? number : -1;
    }
    return -1;
}

int32_t readPatchNumber()
{
    std::vector<uint8_t> bytes;
    // A file that can't be read gives -1, which the version line shows as Patch Unknown.
    if (fileManager().readWhole("verinfo", bytes, FileKind::TextTable) < 0)
        return -1;
    for (const std::string_view piece :
        cutAtLineEnds(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        // Each line is cut to 127 characters; the first line with a known edition decides the
        // number, and later lines are not read.
        const std::string line(piece.substr(0, kMaxVerinfoLine));
        bool matched = false;
        const int32_t number = patchNumberFromLine(line, matched);
        if (matched)
            return number;
    }
    return -1;
}

std::string versionLine(const char* version, int32_t patch)
{
    std::string line = std::string("VO Version ") + (version ? version : "");
    // Only -1 counts as unknown; any other negative number is printed as it is.
    if (patch == -1)
        return line + " (Patch Unknown)";
    return line + " (Patch " + std::to_string(patch) + ")";
}

void openAccountPage()
{
    // Each page opener leaves full screen before the browser opens.
    service<FrontEndShell>().leaveFullScreen();
    openUrlInBrowser(kAccountPageUrl);
}

void openRegistrationPage()
{
    service<FrontEndShell>().leaveFullScreen();
    // In game-room mode the room's web page from the registry replaces the registration page; when
    // none was loaded, nothing opens.
    if (!igrSessions().isIgrMode()) {
        openUrlInBrowser(kRegistrationPageUrl);
        return;
    }
    const std::string page = igrWebPage();
    if (!page.empty())
        openUrlInBrowser(page);
}

void openSupportPage()
{
    service<FrontEndShell>().leaveFullScreen();
    openUrlInBrowser(kSupportPageUrl);
}

void openRatingsPage()
{
    service<FrontEndShell>().leaveFullScreen();
    openUrlInBrowser(kRatingsPageUrl);
}

void exitGame()
{
    // Sessions are told to stop and are waited for, up to kStopWaitMs, so each can report its end
    // before the program ends.
    igrSessions().stopAllSessions();
    service<FrontEndShell>().endProgram(0);
}

void showCredits()
{
    CreditsScreen credits;
    credits.run();
    // The roll drew straight into the back buffer: every gump is drawn again.
    clearFrontEndBackBuffer();
}

void replayIntro()
{
    // The disconnect goes out before the connection closes; queued alone it
    // would be dropped with the send queue.
    sendDisconnectAndFlush();
    closeGameConnection();
    LoginSession& session = loginSession();
    // The login flags are cleared so the road starts over after the intro, and a fresh connection
    // is made before the video plays.
    session.loggedIn = false;
    session.loginInProgress = false;
    session.attached = false;
    ensureGameConnection();
    replayIntroVideo();
}
