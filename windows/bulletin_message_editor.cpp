/*
 * Edits a composed message's body as a list of wrapped lines, with a caret that may stand on a
 * spare line after the last one. key sends each keystroke either to a caret move or to backspace,
 * enter or insert, then clamps the caret back into the text. It reports whether firstShown
 * scrolled, so the window can move its thumb. Insertion rewraps downward from the caret's line
 * through rewrapLine, and the whole keystroke is undone when a tail would need a line past the
 * limit. wrappedKeepLength decides every break, measuring in whatever Unicode font the caller has
 * selected.
 */
#include "windows/bulletin_message.h"

#include "gump/entry_core.h"
#include "text/unicode_font.h"

#include <algorithm>

int32_t wrappedKeepLength(std::u16string_view text, int32_t width, int32_t maxChars)
{
    const std::u16string line(text);
    const int32_t length = int32_t(line.size());
    // findUnicodeLineBreak gives the index of the last character that fits, or -2 when the whole
    // line fits.
    const int32_t lastKept = findUnicodeLineBreak(line.c_str(), width);
    int32_t keep = length;
    if (lastKept != -2) {
        keep = lastKept + 1;
        // A blank right after the break stays at the end of the kept part: if index 4 is the last
        // that fits and index 5 is a blank, 6 characters stay.
        if (keep < length && line[size_t(keep)] == u' ')
            ++keep;
    }
    // Never an empty first line: the rest would wrap again without end.
    keep = std::clamp(keep, 1, std::max(maxChars, 1));
    // -1 means no break is needed; 100 narrow characters that all fit the width still break at 80
    // because of the clamp.
    return keep >= length ? -1 : keep;
}

std::u16string_view MessageBody::caretText() const
{
    return caretLine >= 0 && caretLine < lineCount() ? std::u16string_view(lines[size_t(caretLine)])
                                                     : std::u16string_view();
}

void MessageBody::clampColumn()
{
    // The caret line may equal lineCount (the spare line), where the column clamps to 0.
    caretLine = std::clamp(caretLine, 0, lineCount());
    caretColumn = std::clamp(caretColumn, 0, int32_t(caretText().size()));
}

bool MessageBody::key(uint32_t code, const View& view)
{
    bool scrolled = false;
    switch (code) {
    case GumpKey::kBackspace:
        scrolled = backspace(view);
        break;
    case GumpKey::kEnter:
        scrolled = enter(view);
        break;
    case GumpKey::kPageUp:
        // The page keys move only the caret, not firstShown, and report no scroll.
        caretLine = 0;
        break;
    case GumpKey::kPageDown:
        caretLine = std::max(lineCount() - 1, 0);
        break;
    case GumpKey::kEnd:
        caretColumn = int32_t(caretText().size());
        break;
    case GumpKey::kHome:
        caretColumn = 0;
        break;
    case GumpKey::kLeft:
        if (caretColumn > 0) {
            --caretColumn;
        } else if (caretLine > 0) {
            --caretLine;
            caretColumn = int32_t(caretText().size());
        }
        break;
    case GumpKey::kRight:
        if (caretColumn < int32_t(caretText().size())) {
            ++caretColumn;
        } else if (caretLine < lineCount() && view.textBottom - view.textTop >= (caretLine + 2) * view.lineStep) {
            ++caretLine;
            caretColumn = 0;
        }
        break;
    case GumpKey::kUp:
        if (caretLine > 0) {
            --caretLine;
            // Up scrolls one row when the caret passes above the first shown line.
            if (caretLine < firstShown) {
                --firstShown;
                scrolled = true;
            }
        }
        break;
    case GumpKey::kDown:
        scrolled = moveDown(view);
        break;
    default:
        // The other navigation keys and control characters type nothing.
        if (code >= 0x20 && code != 0x7F && code <= 0xFFFF)
            scrolled = insert(char16_t(code), view);
        break;
    }
    // Every key ends with the caret clamped: for example, Up onto a shorter line pulls the column
    // back to that line's end.
    clampColumn();
    return scrolled;
}

bool MessageBody::moveDown(const View& view)
{
    // There is no line after the spare line.
    if (caretLine >= lineCount())
        return false;
    const int32_t old = caretLine++;
    // Arriving on the spare line puts the caret at column 0, since that line holds no text.
    if (caretLine == lineCount())
        caretColumn = 0;
    // Scrolls when the row after the new one would end below the text bottom: with top 120, step
    // 15, bottom 230 and firstShown 0, leaving row 6 gives 120 + 8 * 15 = 240 > 230, while row 5
    // gives 225.
    if (view.bodyTop + (old - firstShown + 2) * view.lineStep > view.textBottom) {
        ++firstShown;
        return true;
    }
    return false;
}

bool MessageBody::backspace(const View&)
{
    if (caretColumn > 0 && caretLine < lineCount()) {
        lines[size_t(caretLine)].erase(size_t(caretColumn - 1), 1);
        --caretColumn;
        // When the only line is emptied, the body becomes empty and the caret stands on the spare
        // line at row 0.
        if (lineCount() == 1 && lines.front().empty())
            lines.clear();
        return false;
    }
    if (caretLine == 0)
        return false;
    // On the spare line, backspace only steps back to the end of the last line.
    if (caretLine >= lineCount()) {
        --caretLine;
        caretColumn = int32_t(caretText().size());
        return false;
    }
    // The two lines are joined in a string that grows as needed, then split
    // again where the joined line no longer fits.
    std::u16string& above = lines[size_t(caretLine - 1)];
    const int32_t aboveLength = int32_t(above.size());
    std::u16string joined = above + lines[size_t(caretLine)];
    // The joined line is measured against kJoinWidth, two pixels wider than the insert wrap, and
    // the break does not carry on into later lines.
    const int32_t keep = wrappedKeepLength(joined, kJoinWidth, kMaxLineChars);
    --caretLine;
    caretColumn = aboveLength;
    if (keep >= 0) {
        above = joined.substr(0, size_t(keep));
        lines[size_t(caretLine + 1)] = joined.substr(size_t(keep));
        if (caretColumn > keep) {
            ++caretLine;
            caretColumn -= keep;
        }
    } else {
        above = std::move(joined);
        lines.erase(lines.begin() + caretLine + 1);
    }
    if (lineCount() == 1 && lines.front().empty())
        lines.clear();
    // Always false: backspace leaves firstShown as it was.
    return false;
}

bool MessageBody::enter(const View& view)
{
    // At 79 lines, Enter does nothing.
    if (lineCount() >= kMaxLines)
        return false;
    const int32_t old = caretLine;
    if (caretLine >= lineCount()) {
        // On the spare line an empty line is appended, and the caret moves on to the new spare
        // line below it.
        lines.emplace_back();
    } else {
        std::u16string& line = lines[size_t(caretLine)];
        std::u16string tail = line.substr(size_t(caretColumn));
        line.resize(size_t(caretColumn));
        lines.insert(lines.begin() + caretLine + 1, std::move(tail));
    }
    ++caretLine;
    caretColumn = 0;
    // The same scroll test as moveDown, using the row the caret left.
    if (view.bodyTop + (old - firstShown + 2) * view.lineStep > view.textBottom) {
        ++firstShown;
        return true;
    }
    return false;
}

bool MessageBody::insert(char16_t character, const View& view)
{
    // A character whose wrapping would push text past the last line is
    // refused: the body is kept as it was, so nothing written is lost.
    const std::vector<std::u16string> linesBefore = lines;
    const int32_t lineBefore = caretLine;
    const int32_t columnBefore = caretColumn;
    const int32_t firstShownBefore = firstShown;
    // Typing on the spare line first makes it a real line, unless the body is full.
    if (caretLine >= lineCount()) {
        if (lineCount() >= kMaxLines)
            return false;
        lines.emplace_back();
        caretLine = lineCount() - 1;
    }
    lines[size_t(caretLine)].insert(size_t(caretColumn), 1, character);
    ++caretColumn;
    bool cut = false;
    bool scrolled = false;
    // Rewrapping cascades downward only while each line overflows; the first line that fits ends
    // the loop.
    for (int32_t row = caretLine; row < lineCount() && rewrapLine(row, view, cut, scrolled); ++row) { }
    if (cut) {
        lines = linesBefore;
        caretLine = lineBefore;
        caretColumn = columnBefore;
        firstShown = firstShownBefore;
        return false;
    }
    return scrolled;
}

bool MessageBody::rewrapLine(int32_t row, const View& view, bool& cut, bool& scrolled)
{
    std::u16string& line = lines[size_t(row)];
    const int32_t keep = wrappedKeepLength(line, kWrapWidth, kMaxLineChars);
    if (keep < 0)
        return false;
    if (row == lineCount() - 1) {
        // The last line the body may hold would have to give up its tail:
        // the caller takes the whole insertion back.
        if (lineCount() + 1 > kMaxLines) {
            cut = true;
            return false;
        }
        // A new last line receives the tail.
        lines.emplace_back();
    }
    // The reference is taken again because emplace_back may have reallocated the vector, which
    // would leave `line` dangling.
    std::u16string& wrapped = lines[size_t(row)];
    // The tail goes in front of the next line's text, which may then overflow and be wrapped by
    // the caller's next step.
    lines[size_t(row + 1)].insert(0, wrapped.substr(size_t(keep)));
    wrapped.resize(size_t(keep));
    // A caret at or past the break moves with the tail: keep 6 and column 8 put it at column 2 of
    // the next row, scrolling by the same test as moveDown.
    if (row == caretLine && caretColumn >= keep) {
        caretColumn = std::max(caretColumn - keep, 0);
        ++caretLine;
        if (view.bodyTop + (row - firstShown + 2) * view.lineStep > view.textBottom) {
            ++firstShown;
            scrolled = true;
        }
    }
    return true;
}
