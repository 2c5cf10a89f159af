/*
 * The random player's keyboard actions: each one draws what it does from its StepRandom and turns
 * it into key, text and pointer input placed on the InputTimeline at offsets from the step's
 * client time. All key and text input goes through keyAt and textAt, which wrap a call on the
 * SdlInputMirror in work for the timeline, marked as typing or not. typeAscii maps ASCII text onto
 * US-layout keys with Shift and sends characters without a key as text alone; typeInto and say
 * build on it. holdKey and say also leave state on RandomActions: a key held across steps and the
 * answer word for the next say.
 */
#include "support/random_actions.h"

#include "support/stage_part.h"
#include "support/stage_server_words.h"
#include "support/window_events.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

// The random player's keyboard: keys, chords, text, pastes and words.

namespace test {

namespace {

// Lines of the speech line's own commands, and plain lines.
constexpr std::array<const char*, 14> kLines = { "/accept", "/decline", "/t1 hi", "/add", "/quit", "/hello all", ".sw",
    ".dis", "! hey", "; psst", ": waves", "hello there", "bank", "guards" };

// Each UTF-16 unit becomes one char by plain conversion, so only ASCII words come through
// unchanged.
std::string narrowWord(std::u16string_view word) { return std::string(word.begin(), word.end()); }

// What the player says: the lines above, every word a part of the stage
// answers and every word of the server's, from the stage's own tables.
const std::vector<std::string>& spokenWords()
{
    // Built once, on the first call, and kept for the run; the stage's tables are read only then.
    static const std::vector<std::string> words = [] {
        std::vector<std::string> list(kLines.begin(), kLines.end());
        // A cue word already in the list is skipped, so several parts sharing a word do not add it
        // twice.
        for (const std::unique_ptr<StagePart>& part : stageParts()) {
            for (const std::u16string& word : part->cueWords()) {
                if (std::find(list.begin(), list.end(), narrowWord(word)) == list.end())
                    list.push_back(narrowWord(word));
            }
        }
        // Server words are appended without the duplicate check the cue words get.
        for (const StageServerWord& word : stageServerWords())
            list.push_back(narrowWord(word.word));
        return list;
    }();
    return words;
}

// Whether the server ends the session when it hears the word.
bool endsSession(const std::string& said)
{
    // Compares against the narrowed server word, the same form spokenWords() puts in the list, so
    // a word drawn from there matches exactly.
    for (const StageServerWord& word : stageServerWords()) {
        if (word.endsSession && narrowWord(word.word) == said)
            return true;
    }
    return false;
}
// The game master's command that takes him beside the woman.
constexpr const char* kGameMasterWord = "=go #769";

// Letters that layouts type with AltGr, with the key that types them.
struct AltGrLetter {
    // The US-layout letter key pressed together with the modifier.
    char key;
    // UTF-8 text delivered as the text event of that key press.
    const char* typed;
};
constexpr std::array<AltGrLetter, 14> kAltGrLetters = { { { 'a', "\xC4\x85" }, { 'c', "\xC4\x87" },
    { 'e', "\xC4\x99" }, { 'l', "\xC5\x82" }, { 'n', "\xC5\x84" }, { 'o', "\xC3\xB3" }, { 's', "\xC5\x9B" },
    { 'z', "\xC5\xBC" }, { 'x', "\xC5\xBA" }, { 'q', "@" }, { 'e', "\xE2\x82\xAC" }, { 'b', "{" }, { 'r', "\xC2\xB6" },
    { 'm', "\xC2\xB5" } } };

// Text past Latin-1, as an input method commits it: Polish, Cyrillic,
// Greek, Japanese, Korean, Hebrew, Arabic, combining marks and characters
// outside the basic plane (surrogate pairs).
constexpr std::array<const char*, 12> kForeignTexts = { "\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87",
    "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "\xCE\xB3\xCE\xB5\xCE\xB9\xCE\xAC",
    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D",
    "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", "e\xCC\x81\xCC\x82", "\xF0\x9F\x98\x80", "\xF0\x9D\x84\x9E",
    "\xE2\x80\xAE" "abc", "\xEF\xBC\xA1\xE3\x80\x80\xE3\x81\x82" };

// Clipboard texts: plain, long, with line breaks and control characters,
// past Latin-1, and with a lone surrogate.
const std::u16string& clipboardText(uint32_t which)
{
    // The table is built once; texts are UTF-16 because they go straight to the window's
    // clipboard.
    static const std::array<std::u16string, 6> texts = { u"hello from the clipboard", std::u16string(600, u'x'),
        u"first line\nsecond line\r\nthird", u"tab\there\x1B" u"escape\bback", u"\u017C\u00F3\u0142w \u65E5\u672C",
        std::u16string(u"lone ") + char16_t(0xD800) + u" surrogate" };
    // paste draws which in 0..5, so the modulo only matters for other callers.
    return texts[which % texts.size()];
}

// A key of the US layout that types the ASCII character, and whether Shift
// goes with it; false for one it has no key for.
bool asciiKey(char c, sdl::Key& key, bool& shift)
{
    // Shift is cleared first, so a false return also leaves it false; key is left unchanged then.
    shift = false;
    if (c >= 'a' && c <= 'z') {
        key = sdl::letter(c);
        return true;
    }
    if (c >= 'A' && c <= 'Z') {
        key = sdl::letter(char(c - 'A' + 'a'));
        shift = true;
        return true;
    }
    if (c >= '0' && c <= '9') {
        key = sdl::digit(c - '0');
        return true;
    }
    switch (c) {
    case ' ': key = sdl::kSpace; return true;
    // Punctuation keys are given as an explicit code and scancode pair.
    case '/': key = { '/', 56 }; return true;
    case '.': key = { '.', 55 }; return true;
    case ';': key = { ';', 51 }; return true;
    case '=': key = { '=', 46 }; return true;
    case ',': key = { ',', 54 }; return true;
    case '-': key = { '-', 45 }; return true;
    // Shifted symbols reuse the unshifted key of the US layout, the way a hand types them.
    case '!': key = sdl::digit(1), shift = true; return true;
    case '#': key = sdl::digit(3), shift = true; return true;
    case ':': key = { ';', 51 }, shift = true; return true;
    // Any other character, including non-ASCII bytes, gets no key; typeAscii then sends it as text
    // alone.
    default: return false;
    }
}

struct NamedKey {
    sdl::Key key;
    const char* name;
};
constexpr std::array<NamedKey, 14> kSpecialKeys = { { { sdl::kEscape, "Escape" }, { sdl::kReturn, "Enter" },
    { sdl::kTab, "Tab" }, { sdl::kUp, "Up" }, { sdl::kDown, "Down" }, { sdl::kLeft, "Left" }, { sdl::kRight, "Right" },
    { sdl::kBackspace, "Backspace" }, { sdl::kDelete, "Delete" }, { sdl::kHome, "Home" }, { sdl::kEnd, "End" },
    { sdl::kPageUp, "PageUp" }, { sdl::kPageDown, "PageDown" }, { sdl::kInsert, "Insert" } } };

} // namespace

// Only the down or up is planned; nothing here pairs a press with its release.
void RandomActions::keyAt(uint64_t at, bool down, int32_t code, uint8_t scancode, bool typing)
{
    // The work captures this, so the RandomActions must outlive every entry it puts on the
    // timeline.
    auto work = [this, down, code, scancode] {
        if (down)
            m_keys.keyDown({ code, scancode });
        else
            m_keys.keyUp({ code, scancode });
    };
    // Typing work is marked so that InputTimeline can report the batch as typed text; the
    // character 0 marks a key that types none itself.
    if (typing)
        m_timeline.typing(at, std::move(work), 0);
    else
        m_timeline.call(at, std::move(work));
}

// A multi-byte string, such as a foreign text or an AltGr letter, is always handed over as plain
// work even with typing set.
void RandomActions::textAt(uint64_t at, const std::string& utf8, bool typing)
{
    auto work = [this, utf8] { m_keys.textInput(utf8); };
    // Typed ASCII is one character.
    if (typing && utf8.size() == 1)
        m_timeline.typing(at, std::move(work), char16_t(utf8[0]));
    else
        m_timeline.call(at, std::move(work));
}

// Down at at, up 40 ms later.
void RandomActions::pressKey(uint64_t at, int32_t code, uint8_t scancode)
{
    keyAt(at, true, code, scancode);
    keyAt(at + 40, false, code, scancode);
}

// Example with clearCount 2 and the 60 ms gap: click at t, End at t+200, Backspaces at t+260 and
// t+320, the first typed key from t+380.
uint64_t RandomActions::typeInto(uint64_t at, const ScreenRect& rect, size_t clearCount, const std::string& text)
{
    constexpr uint32_t kKeyGapMs = 60;
    // The click is there to give the field the keyboard before End and Backspace reach it.
    clickMiddle(at, rect, true);
    at += 200;
    // To the end of what the field holds, then Backspace over it.
    pressKey(at, sdl::kEnd.code, sdl::kEnd.scancode);
    // clearCount 0 goes straight from End to typing.
    for (size_t i = 0; i < clearCount; ++i) {
        at += kKeyGapMs;
        pressKey(at, sdl::kBackspace.code, sdl::kBackspace.scancode);
    }
    return typeAscii(at + kKeyGapMs, text, kKeyGapMs);
}

// Per character: a lowercase letter with gap 40 goes down, types and comes up at t+20 and the next
// starts at t+40; an uppercase one holds Shift from t to t+40 and the next starts at t+60.
uint64_t RandomActions::typeAscii(uint64_t at, const std::string& text, uint32_t gapMs)
{
    for (char c : text) {
        sdl::Key key {};
        bool shift = false;
        // No key for it: only the text event, still marked as typing, and a full gap.
        if (!asciiKey(c, key, shift)) {
            textAt(at, std::string(1, c), true);
            at += gapMs;
            continue;
        }
        if (shift)
            keyAt(at, true, sdl::kLeftShift.code, sdl::kLeftShift.scancode, true);
        // Down, text and up share one time, so they fall into the same update.
        keyAt(at + gapMs / 2, true, key.code, key.scancode, true);
        textAt(at + gapMs / 2, std::string(1, c), true);
        keyAt(at + gapMs / 2, false, key.code, key.scancode, true);
        if (shift)
            keyAt(at + gapMs, false, sdl::kLeftShift.code, sdl::kLeftShift.scancode, true);
        // A shifted character takes an extra half gap, so the next Shift press never comes before
        // this one is let go.
        at += gapMs + (shift ? gapMs / 2 : 0);
    }
    return at;
}

void RandomActions::typeLetters(StepRandom& random, const StepScene& scene, StepPlan& plan)
{
    std::string text;
    // One to eight characters from the 43 in kTyped, space included.
    const int32_t count = random.between(1, 8);
    static constexpr std::string_view kTyped = "abcdefghijklmnopqrstuvwxyzABCXYZ0123456789 ";
    for (int32_t i = 0; i < count; ++i)
        text.push_back(kTyped[random.below(uint32_t(kTyped.size()))]);
    // Half the time into a field of a window, clicked first, as a player
    // fills in a form.
    std::vector<const ScreenRect*> fields;
    // A control counts as a text field when its type name contains Input or Entry.
    for (const WindowTargets& window : scene.desktop.windows) {
        for (const auto& [rect, type] : window.controls) {
            const std::string_view name = type;
            if (name.find("Input") != std::string_view::npos || name.find("Entry") != std::string_view::npos)
                fields.push_back(&rect);
        }
    }
    uint64_t at = scene.now;
    std::string into;
    // The chance is drawn only when some field exists, so a desktop without fields draws one
    // number fewer.
    if (!fields.empty() && random.chance(500)) {
        const ScreenRect& field = *fields[random.below(uint32_t(fields.size()))];
        const TargetPoint point = clickMiddle(at, field, true);
        into = " into the field at (" + std::to_string(point.x) + "," + std::to_string(point.y) + ")";
        // The typing starts 150 ms after the click.
        at += 150;
    }
    // One gap for the whole word, between 20 and 90 ms.
    typeAscii(at, text, uint32_t(random.between(20, 90)));
    plan.kind = "type";
    plan.text = "type \"" + text + "\"" + into;
}

void RandomActions::specialKey(StepRandom& random, const StepScene& scene, StepPlan& plan)
{
    const NamedKey& chosen = kSpecialKeys[random.below(uint32_t(kSpecialKeys.size()))];
    keyAt(scene.now, true, chosen.key.code, chosen.key.scancode);
    uint64_t at = scene.now;
    int32_t repeats = 0;
    // Held a while, as a walk is: the key repeats.
    if (random.chance(250)) {
        repeats = random.between(2, 20);
        for (int32_t i = 0; i < repeats; ++i) {
            at += 50;
            keyAt(at, true, chosen.key.code, chosen.key.scancode);
        }
    }
    keyAt(at + uint64_t(random.between(20, 150)), false, chosen.key.code, chosen.key.scancode);
    plan.kind = "key";
    plan.text = std::string("key ") + chosen.name + (repeats ? ", repeated " + std::to_string(repeats) + " times" : "");
}

void RandomActions::functionKey(StepRandom& random, const StepScene& scene, StepPlan& plan)
{
    const int32_t number = random.between(1, 12);
    const sdl::Key key = sdl::function(number);
    // 0 or 1 holds Shift (20%), 2 holds Ctrl (10%), the rest press the bare key.
    const uint32_t modifier = random.below(10);
    std::string name = "F" + std::to_string(number);
    uint64_t at = scene.now;
    const sdl::Key* held = nullptr;
    if (modifier < 2)
        held = &sdl::kLeftShift, name = "Shift+" + name;
    else if (modifier == 2)
        held = &sdl::kLeftControl, name = "Ctrl+" + name;
    // With a modifier: modifier down at t, key down at t+60, key up at t+120, modifier up at
    // t+180.
    if (held) {
        keyAt(at, true, held->code, held->scancode);
        at += 60;
    }
    keyAt(at, true, key.code, key.scancode);
    keyAt(at + 60, false, key.code, key.scancode);
    if (held)
        keyAt(at + 120, false, held->code, held->scancode);
    plan.kind = "function key";
    plan.text = "key " + name;
}

void RandomActions::chord(StepRandom& random, const StepScene& scene, StepPlan& plan)
{
    // Bands of 100: below 30 Alt, 30..59 AltGr, 60..74 Ctrl+Alt, 75..89 Ctrl, 90..99 Ctrl+Shift.
    const uint32_t which = random.below(100);
    uint64_t at = scene.now;
    // A random letter is the default key for every band, replaced below for some.
    sdl::Key key = sdl::letter(char('a' + random.below(26)));
    std::string typed;
    std::vector<sdl::Key> modifiers;
    std::string name;
    if (which < 30) {
        // Left Alt: the client's commands (Alt+R, Alt+O, Alt+Enter...).
        modifiers = { sdl::kLeftAlt };
        // 0 picks Enter, 1 a function key, 2 a digit; the other seven keep the letter.
        const uint32_t other = random.below(10);
        if (other == 0)
            key = sdl::kReturn;
        else if (other == 1)
            key = sdl::function(random.between(1, 12));
        else if (other == 2)
            key = sdl::digit(random.between(0, 9));
        name = "Alt";
    } else if (which < 60) {
        // AltGr types a letter of the layout.
        const AltGrLetter& letter = kAltGrLetters[random.below(uint32_t(kAltGrLetters.size()))];
        modifiers = { sdl::kRightAlt };
        key = sdl::letter(letter.key);
        typed = letter.typed;
        name = "AltGr";
    } else if (which < 75) {
        // Ctrl+Alt, which some layouts type with and the client's toggles use.
        modifiers = { sdl::kLeftControl, sdl::kLeftAlt };
        if (random.chance(300))
            key = sdl::letter(random.chance(500) ? 'm' : 's');
        // The letter is drawn whether or not it is used, so the numbers drawn after it do not
        // depend on the chance below.
        const AltGrLetter& letter = kAltGrLetters[random.below(uint32_t(kAltGrLetters.size()))];
        // Half the time the letter and its AltGr text replace the key, including the m or s chosen
        // above.
        if (random.chance(500)) {
            key = sdl::letter(letter.key);
            typed = letter.typed;
        }
        name = "Ctrl+Alt";
    } else if (which < 90) {
        modifiers = { sdl::kLeftControl };
        if (random.chance(200))
            key = sdl::letter('v');
        name = "Ctrl";
    } else {
        modifiers = { sdl::kLeftControl, sdl::kLeftShift };
        name = "Ctrl+Shift";
    }
    // Example for Ctrl+Alt from t: Ctrl down at t, Alt at t+40, key at t+80, key up at t+140, Alt
    // up at t+180, Ctrl up at t+220.
    for (const sdl::Key& modifier : modifiers) {
        keyAt(at, true, modifier.code, modifier.scancode);
        at += 40;
    }
    keyAt(at, true, key.code, key.scancode);
    if (!typed.empty())
        textAt(at, typed);
    at += 60;
    keyAt(at, false, key.code, key.scancode);
    // Modifiers are let go in the reverse of their press order.
    for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier) {
        at += 40;
        keyAt(at, false, modifier->code, modifier->scancode);
    }
    plan.kind = name + " chord";
    // Only the low 16 bits of the key code go into the journal text.
    plan.text = "chord " + name + "+key " + std::to_string(key.code & 0xFFFF) + (typed.empty() ? "" : " typing " + typed);
}

void RandomActions::foreignText(StepRandom& random, const StepScene& scene, StepPlan& plan)
{
    const char* text = kForeignTexts[random.below(uint32_t(kForeignTexts.size()))];
    // The whole string is one text event with no key events.
    textAt(scene.now, text);
    plan.kind = "foreign text";
    plan.text = std::string("text \"") + text + "\"";
}

void RandomActions::paste(StepRandom& random, const StepScene& scene, StepPlan& plan)
{
    const uint32_t which = random.below(6);
    // The clipboard is set as timeline work at the step's time, not at planning time.
    m_timeline.call(scene.now, [this, which] { m_window.setClipboardText(clipboardText(which)); });
    // 20% of the time Insert takes the place of V; Ctrl is held either way.
    const bool withShiftInsert = random.chance(200);
    // Ctrl down at t, key down at t+50, key up at t+100, Ctrl up at t+150.
    keyAt(scene.now, true, sdl::kLeftControl.code, sdl::kLeftControl.scancode);
    const sdl::Key key = withShiftInsert ? sdl::kInsert : sdl::letter('v');
    keyAt(scene.now + 50, true, key.code, key.scancode);
    keyAt(scene.now + 100, false, key.code, key.scancode);
    keyAt(scene.now + 150, false, sdl::kLeftControl.code, sdl::kLeftControl.scancode);
    plan.kind = "paste";
    plan.text = "paste clipboard text " + std::to_string(which) + (withShiftInsert ? " with Ctrl+Insert" : " with Ctrl+V");
}

void RandomActions::say(StepRandom& random, const StepScene& scene, StepPlan& plan, std::string word)
{
    // An explicit word, such as the pending answer, skips the draw but still goes through the
    // overrides below.
    if (word.empty())
        word = spokenWords()[random.below(uint32_t(spokenWords().size()))];
    // A word that ends the session is said half as often as the others:
    // each costs a login.
    if (endsSession(word) && random.chance(500))
        word = kLines[random.below(uint32_t(kLines.size()))];
    // The game master's command overrides any word, even one passed in.
    if (scene.gameMaster && random.chance(300))
        word = kGameMasterWord;
    // The woman's invitation waits for an answer.
    if (word == "party")
        m_answerWord = random.chance(800) ? "/accept" : "/decline";
    // Set from the final word, so a party that was replaced does not set an answer.
    uint64_t at = scene.now;
    // Half the time the speech line is given the keys first: a click on the
    // bare ground takes the keyboard from any window.
    if (random.chance(500)) {
        // The ground click: move and press at t, release at t+40, typing from t+120.
        const Aim ground = aimAtWorld(random, scene, false);
        moveAt(at, ground.point);
        buttonAt(at, true, true, ground.point);
        buttonAt(at + 40, true, false, ground.point);
        at += 120;
    }
    // Return is pressed right after the last character and let go 40 ms later.
    at = typeAscii(at, word, 40);
    keyAt(at, true, sdl::kReturn.code, sdl::kReturn.scancode);
    keyAt(at + 40, false, sdl::kReturn.code, sdl::kReturn.scancode);
    plan.kind = "say";
    plan.text = "say \"" + word + "\"";
    plan.word = word;
    // Checked again on the final word, since the overrides above may have changed it.
    plan.endsSession = endsSession(word);
}

void RandomActions::holdKey(StepRandom& random, const StepScene& scene, StepPlan& plan)
{
    static constexpr std::array<NamedKey, 3> kHeld
        = { { { sdl::kTab, "Tab" }, { sdl::kLeftShift, "Shift" }, { sdl::kLeftControl, "Ctrl" } } };
    // Only the down is planned; the fields record the key so its up can come in a later step.
    const NamedKey& chosen = kHeld[random.below(uint32_t(kHeld.size()))];
    keyAt(scene.now, true, chosen.key.code, chosen.key.scancode);
    m_heldKey = chosen.key.code;
    m_heldScancode = chosen.key.scancode;
    // The last step for the release is 1 to kMostStepsHeld after this one: at step 10 it is 11 to
    // 16.
    m_releaseKeyBy = scene.step + 1 + random.below(kMostStepsHeld);
    plan.kind = "hold key";
    plan.text = std::string("hold ") + chosen.name;
}

} // namespace test
