/*
 * Plays the credits roll. It reads a text file into coloured, font-tagged lines and scrolls them
 * up the screen over background art while cycling through the songs the file names.
 * parseCreditsText turns each command line into colour, font and song settings for the lines after
 * it, and each other line into a CreditLine; load then measures each line's width in its font. run
 * calls step until the roll ends or input stops it. Each step waits out the frame timer in short
 * slices while pumping input, advances the scroll once per due step, redraws a private
 * screen-sized picture and copies it into the back buffer.
 */
#include "frontend/credits_screen.h"

#include "audio/music_player.h"
#include "core/html_colour.h"
#include "core/wide_text.h"
#include "data/file_manager.h"
#include "data/managed_files.h"
#include "frontend/front_end_shell.h"
#include "gfx/back_buffer.h"
#include "gfx/gump_art.h"
#include "gfx/pixel_spans.h"
#include "gump/gump_manager.h"
#include "platform/clock.h"
#include "text/unicode_font.h"

#include <algorithm>

namespace {

// A wait is cut into slices of at most this many milliseconds, so input is still read while
// sleeping.
constexpr int32_t kMaxWaitSliceMs = 20;
constexpr int32_t kMaxFont = 2;

bool isSeparator(char c, bool equalsToo)
{
    // With equalsToo, '=' also separates, so a command marker can be written as "!=".
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || (equalsToo && c == '=');
}

// The words of a line, split at the separators.
std::vector<std::string_view> splitWords(std::string_view line, bool equalsToo)
{
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && isSeparator(line[at], equalsToo))
            ++at;
        size_t end = at;
        while (end < line.size() && !isSeparator(line[end], equalsToo))
            ++end;
        // Runs of separators make no empty words: "a  b\t" gives "a" and "b".
        if (end > at)
            words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

int32_t decimal(std::string_view word)
{
    int64_t value = 0;
    bool negative = !word.empty() && word.front() == '-';
    // Only leading digits are read, so "12px" gives 12 and "x" gives 0. The value is capped at
    // INT32_MAX so a long digit run cannot overflow.
    for (size_t i = negative ? 1 : 0; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (word[i] - '0'), INT32_MAX);
    return int32_t(negative ? -value : value);
}

// A font number the roll can draw with.
int32_t clampFont(int32_t font) { return std::clamp(font, 0, kMaxFont); }

// The keyword and value pairs of a command line: the words after the first
// one and the separator that ended it, so that in "!=color #ff0000" the
// equals sign ends the "!" and "color" is the first keyword.
void applyCommands(std::string_view line, int32_t& colour, int32_t& font, IntCycle& songs)
{
    size_t at = 0;
    while (at < line.size() && isSeparator(line[at], true))
        ++at;
    while (at < line.size() && !isSeparator(line[at], true))
        ++at;
    // The leading separators, the first word and the one character after it are skipped; at + 1 is
    // held to the line's size when the line is only the marker.
    const std::vector<std::string_view> words = splitWords(line.substr(std::min(at + 1, line.size())), false);
    CreditDefaults& defaults = creditDefaults();
    for (size_t i = 0; i < words.size();) {
        const std::string_view keyword = words[i];
        const bool known = keyword == "color" || keyword == "defaultcolor" || keyword == "font"
            || keyword == "defaultfont" || keyword == "song";
        // Unknown words are skipped one at a time, so a stray word does not shift the pairs after
        // it.
        if (!known) {
            ++i;
            continue;
        }
        // A known keyword with no value after it ends the line's commands.
        if (i + 1 >= words.size())
            return;
        const std::string_view value = words[i + 1];
        i += 2;
        if (keyword == "color") {
            colour = parseHtmlColor(value);
        } else if (keyword == "defaultcolor") {
            colour = parseHtmlColor(value);
            // The default forms also change creditDefaults, which each later parse starts from.
            defaults.colour = colour;
        } else if (keyword == "font") {
            font = clampFont(decimal(value));
        } else if (keyword == "defaultfont") {
            font = clampFont(decimal(value));
            defaults.font = font;
        } else {
            // Song numbers past the cycle's capacity are dropped by push.
            songs.push(decimal(value));
        }
    }
}

} // namespace

void IntCycle::push(int32_t value)
{
    if (m_count >= kCapacity)
        return;
    m_items[size_t(m_count++)] = value;
}

// Before any push, current gives 0.
int32_t IntCycle::current() const { return m_count > 0 ? m_items[size_t(m_cursor)] : 0; }

int32_t IntCycle::next()
{
    // An empty cycle has nowhere to go.
    if (m_count <= 0)
        return 0;
    // The cursor wraps: with three songs and the cursor on the last, next returns the first.
    if (++m_cursor >= m_count)
        m_cursor = 0;
    return m_items[size_t(m_cursor)];
}

CreditDefaults& creditDefaults()
{
    // One shared instance for every parse, created on first use.
    static CreditDefaults defaults;
    return defaults;
}

void parseCreditsText(std::string_view text, std::vector<CreditLine>& lines, IntCycle& songs)
{
    int32_t colour = creditDefaults().colour;
    // The running colour and font change only through command lines.
    int32_t font = creditDefaults().font;
    // The lines as the settings reader reads them: CR, LF, CR LF and LF CR
    // each end one line, and an over-long line is cut.
    TextLineSpan span;
    for (size_t at = 0; nextTextLine(text, at, span); at = span.next) {
        const std::string_view line = span.text;
        const std::vector<std::string_view> first = splitWords(line, true);
        // A line whose first word, with '=' also separating, is exactly "!" is a command line and
        // makes no credit line. "!color" is not, and it is shown as text.
        if (!first.empty() && first.front() == "!") {
            applyCommands(line, colour, font, songs);
            continue;
        }
        CreditLine entry;
        entry.text = bytesToWideString(line);
        entry.colour = colour;
        entry.font = font;
        lines.push_back(std::move(entry));
    }
}

CreditsScreen::CreditsScreen()
    : m_picture(size_t(kScreenWidth) * size_t(kScreenHeight), 0)
{
}

bool CreditsScreen::load()
{
    std::vector<uint8_t> bytes;
    // A negative result means the file could not be read, and the roll does not run.
    if (fileManager().readWhole("credits.dat", bytes, FileKind::TextTable) < 0)
        return false;
    // Cleared so a second load does not append to the first.
    m_lines.clear();
    m_songs.clear();
    parseCreditsText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), m_lines, m_songs);
    // A file with no text lines gives no roll.
    if (m_lines.empty())
        return false;
    // Measuring switches the global Unicode font for each line, so the caller's font is put back
    // afterwards.
    const int32_t savedFont = getUnicodeFont();
    for (CreditLine& line : m_lines) {
        selectUnicodeFont(line.font);
        int32_t height = 0;
        int32_t zero = 0;
        measureUnicodeText(line.text.c_str(), line.width, height, zero);
        // Every line advances the same fixed height whatever its font; only the width is measured,
        // and it is used for centring.
        line.height = kLineHeight;
    }
    selectUnicodeFont(savedFont);
    return true;
}

bool CreditsScreen::run()
{
    if (!load())
        return false;
    MusicSystem& music = musicSystem();
    music.stopMusic();
    if (m_songs.count() > 0)
        music.playMusic(uint16_t(m_songs.current()), 1, 0);
    while (!m_done)
        step();
    music.stopMusic();
    // After the roll, the picture is replaced with the menu background and shown at once.
    std::fill(m_picture.begin(), m_picture.end(), uint16_t(0));
    const ScreenRect screen { 0, 0, kScreenWidth, kScreenHeight };
    drawGumpArtClipped(copySpanTransparent, kMenuBackgroundArt,
        BlitTarget::surface(m_picture.data(), kScreenWidth, kScreenHeight, kScreenWidth), &screen, 0, 0);
    if (BackBuffer* buffer = gumpManager().backBuffer)
        buffer->clearBackBufferRing();
    copyPictureToBackBuffer();
    return true;
}

void CreditsScreen::pumpOneMessage()
{
    switch (service<FrontEndShell>().takeCreditsInput()) {
    case CreditsInput::Close:
        m_done = true;
        // Close ends the roll and also asks the shell to end the program.
        service<FrontEndShell>().endProgram(1);
        break;
    case CreditsInput::EndRoll:
        m_done = true;
        break;
    case CreditsInput::MusicEnded:
        // Without songs the roll stays silent: music number 0 would start a
        // random piece the file never asked for.
        if (m_songs.count() > 0)
            musicSystem().playMusic(uint16_t(m_songs.next()), 1, 0);
        break;
    case CreditsInput::Other:
    case CreditsInput::None:
        break;
    }
}

void CreditsScreen::advance()
{
    ++m_offset;
    // The first line is drawn at y = kScreenHeight - m_offset, so it has fully left the top once
    // the offset reaches its height plus the screen height.
    if (m_firstLine >= int32_t(m_lines.size()) || m_offset < m_lines[size_t(m_firstLine)].height + kScreenHeight)
        return;
    // The first line has left the top.
    const int32_t oldHeight = m_lines[size_t(m_firstLine)].height;
    ++m_firstLine;
    if (m_firstLine < int32_t(m_lines.size()))
        m_offset = kScreenHeight + (oldHeight - m_lines[size_t(m_firstLine)].height);
    else
        m_done = true;
}

void CreditsScreen::step()
{
    int32_t steps = 1;
    int32_t wait = 0;
    if (m_timer.isNegative()) {
        // The last pass took longer than a step: catch up.
        steps = m_timer.keepRemainder() + 1;
        wait = 0;
    } else {
        wait = m_timer.take();
    }
    // Input is pumped after each slice, so a close during a long wait takes effect within one
    // slice.
    while (wait > 0 && !m_done) {
        const int32_t slice = std::min(wait, kMaxWaitSliceMs);
        platform::clock().sleepMs(uint32_t(slice));
        wait -= slice;
        pumpOneMessage();
    }
    // At least one message is pumped each step, even when there was no wait.
    if (!m_done)
        pumpOneMessage();
    m_timer.markEnd();
    for (int32_t i = 0; i < steps && !m_done; ++i)
        advance();
    draw();
    service<FrontEndShell>().presentWholeBackBuffer();
    m_timer.markBegin();
    m_timer.accumulate();
}

void CreditsScreen::draw()
{
    std::fill(m_picture.begin(), m_picture.end(), uint16_t(0));
    const ScreenRect screen { 0, 0, kScreenWidth, kScreenHeight };
    drawGumpArtClipped(copySpanTransparent, kBackgroundArt,
        BlitTarget::surface(m_picture.data(), kScreenWidth, kScreenHeight, kScreenWidth), &screen, 0, 0);
    const TextSurface surface { m_picture.data(), kScreenWidth, kScreenWidth, kScreenHeight };
    const int32_t savedFont = getUnicodeFont();
    // Lines stack downward from the first line; drawing stops once y passes the bottom row.
    int32_t y = kScreenHeight - m_offset;
    for (size_t i = size_t(std::max(m_firstLine, 0)); i < m_lines.size(); ++i) {
        const CreditLine& line = m_lines[i];
        selectUnicodeFont(line.font);
        // The file gives 5-5-5 colours; the picture is in the screen's form.
        drawUnicodeTextLine(surface, line.text.c_str(), (kScreenWidth - line.width) / 2, y,
            colourInGumpArtForm(uint16_t(line.colour)), TextClip { 0, 0, kScreenWidth, kScreenHeight });
        y += line.height;
        if (y > kScreenHeight - 1)
            break;
    }
    selectUnicodeFont(savedFont);
    copyPictureToBackBuffer();
}

void CreditsScreen::copyPictureToBackBuffer()
{
    BackBuffer* buffer = gumpManager().backBuffer;
    if (!buffer || !buffer->exists())
        return;
    // Only the part that fits both the picture and the game area is copied.
    const int32_t width = std::min(kScreenWidth, buffer->gameWidth());
    const int32_t height = std::min(kScreenHeight, buffer->gameHeight());
    uint16_t* pixels = buffer->pixels();
    const int64_t total = buffer->pixelCount();
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // ringIndex gives the back buffer's index for the pixel, and any index outside its
            // pixel count is skipped rather than written.
            const int64_t index = buffer->ringIndex(x, y);
            if (index >= 0 && index < total)
                pixels[index] = m_picture[size_t(y) * kScreenWidth + size_t(x)];
        }
    }
    // Only the copied rectangle is marked as changed.
    buffer->markGameAreaChanged({ 0, 0, width, height });
}
