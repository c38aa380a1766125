// Reading input scripts. A line is "TIME VERB ARGUMENTS", TIME in ms from the start;
// blank lines and lines starting with '#' are skipped. Mouse and key lines may end in
// a '#' comment; `type` and `screenshot` take the rest of the line as it stands.
#include "platform/display/input_script.h"
#include "platform/display/key_layout.h"
#include "platform/user.h"
#include <cctype>
#include <cstdlib>
#include <sstream>

namespace {
// The line's words after the time and the verb, split on blanks, up to a comment.
std::vector<std::string> WordsOf(const std::string& rest) {
    std::vector<std::string> words;
    std::istringstream in(rest);
    std::string word;
    while (in >> word) {
        // A '#' as the very first word is kept, so "key #" names the key '#', while "move 5 6 #
        // note" yields just 5 and 6.
        if (word[0] == '#' && !words.empty())
            break;
        words.push_back(word);
    }
    return words;
}

// Decimal digits only: a sign, a blank or a point is refused. `value` means something only when
// the answer is true, as a refusal can leave it untouched or half built.
bool ParseNumber(const std::string& text, uint64_t limit, uint64_t& value) {
    // Ten digits are enough for the largest 32-bit number, 4294967295, and even 9999999999 fits in
    // 64 bits, so the sum cannot overflow before it is held against the limit.
    if (text.empty() || text.size() > 10)
        return false;
    value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value <= limit;
}

// The cursor position the script has left so far, for the key events.
POINT LastCursor(const std::vector<ScriptEntry>& entries) {
    // The newest mouse entry decides. Key, character and screenshot entries are passed over, as
    // they do not move the cursor.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        int32_t kind = it->event.kind;
        if (kind == DISPLAY_MOUSE_MOVE || kind == DISPLAY_BUTTON_DOWN || kind == DISPLAY_BUTTON_UP)
            return POINT{it->event.x, it->event.y};
    }
    // With no mouse entry yet, this agrees with the cursor a fresh DisplayState starts with.
    return POINT{0, 0};
}

// Works on a single line: entries gather in `made`, and the reason for a refusal in `error`.
// ParseScriptLine appends `made` to the script only when the whole line is good, so a `type` that
// fails at its third character adds nothing.
struct LineParser {
    uint32_t timeMs;
    // Copied into every event by Event(); Mouse() moves it to the position it has read.
    POINT cursor;
    std::vector<ScriptEntry> made;
    std::string error;

    DisplayInputEvent Event(int32_t kind) const {
        // Zeroed first, so modifiers, button, key and character stay 0 unless the caller sets
        // them.
        DisplayInputEvent event{};
        event.timeMs = timeMs;
        event.kind = kind;
        event.x = cursor.x;
        event.y = cursor.y;
        return event;
    }
    void Add(const DisplayInputEvent& event) { made.push_back(ScriptEntry{event, {}}); }

    bool Mouse(const std::string& verb, const std::vector<std::string>& words) {
        if (words.size() < 2 || words.size() > 3) {
            error = verb + " takes X Y and optionally right";
            return false;
        }
        uint64_t x, y;
        // The limits are the last column and the last row, so a coordinate equal to the width or
        // height is already refused.
        if (!ParseNumber(words[0], SCREEN_WIDTH - 1, x) || !ParseNumber(words[1], SCREEN_HEIGHT - 1, y)) {
            error = "position " + words[0] + " " + words[1] + " is not on the 640x480 screen";
            return false;
        }
        bool right = words.size() == 3;
        if (right && words[2] != "right") {
            error = "unknown button '" + words[2] + "' (only right may follow the position)";
            return false;
        }
        if (verb == "move" && right) {
            error = "move takes no button";
            return false;
        }
        // Must be set before Event() is called, which takes the position from here.
        cursor = POINT{static_cast<int16_t>(x), static_cast<int16_t>(y)};
        DisplayInputEvent event = Event(DISPLAY_MOUSE_MOVE);
        event.rightButton = right ? 1 : 0;
        if (verb == "move") {
            Add(event);
            return true;
        }
        // A click passes both this test and the next: "100 click 5 6 right" makes a button down
        // and a button up, both at 100 ms, at (5, 6) and with rightButton 1.
        if (verb == "press" || verb == "click") {
            event.kind = DISPLAY_BUTTON_DOWN;
            Add(event);
        }
        if (verb == "release" || verb == "click") {
            event.kind = DISPLAY_BUTTON_UP;
            Add(event);
        }
        return true;
    }

    // One character typed: its key press with the character's shift, or a lone character.
    bool Character(uint8_t character, bool alt, bool shiftAsked) {
        KeyStroke stroke;
        if (!StrokeOfCharacter(character, stroke)) {
            error = "character " + std::to_string(character) + " cannot be typed";
            return false;
        }
        DisplayInputEvent event = Event(DISPLAY_CHAR);
        event.alt = alt ? 1 : 0;
        // No key of the layout types this one, '!' for example, so a single DISPLAY_CHAR is made.
        // There is no press or release, and a requested shift is not recorded.
        if (stroke.virtualKey == 0) {
            event.character = character;
            Add(event);
            return true;
        }
        // A mnemonic is the letter's key, whatever its case.
        event.shift = (stroke.shift && !alt) || shiftAsked ? 1 : 0;
        // For 'A' this makes key 'A' with shift 1, down and then up. No DISPLAY_CHAR is added,
        // because the character comes from the key press and would otherwise arrive twice.
        event.virtualKey = stroke.virtualKey;
        event.kind = DISPLAY_KEY_DOWN;
        Add(event);
        event.kind = DISPLAY_KEY_UP;
        Add(event);
        return true;
    }

    bool Key(const std::vector<std::string>& words) {
        if (words.size() != 1) {
            error = "key takes one key name";
            return false;
        }
        std::string name = words[0];
        bool alt = false, shift = false, ctrl = false;
        // Prefixes may stand in any order: "Shift+Alt+Tab" loses "Shift+", then "Alt+", and leaves
        // "Tab". Each length test demands at least one character after the prefix, so a bare
        // "Alt+" is not stripped and ends as an unknown key.
        for (;;) {
            if (name.size() > 4 && name.compare(0, 4, "Alt+") == 0) {
                alt = true;
                name.erase(0, 4);
            } else if (name.size() > 6 && name.compare(0, 6, "Shift+") == 0) {
                shift = true;
                name.erase(0, 6);
            } else if (name.size() > 5 && name.compare(0, 5, "Ctrl+") == 0) {
                ctrl = true;
                name.erase(0, 5);
            } else {
                break;
            }
        }
        // A lone character goes through the layout, which also finds its shift. With Ctrl the key
        // itself is meant: "Ctrl+c" skips this and becomes key 'C' with ctrl 1.
        if (name.size() == 1 && !ctrl)
            return Character(static_cast<uint8_t>(name[0]), alt, shift);
        uint16_t virtualKey =
            name.size() == 1 ? static_cast<uint16_t>(std::toupper(name[0])) : VirtualKeyOfName(name);
        if (virtualKey == 0) {
            error = "unknown key '" + words[0] + "'";
            return false;
        }
        DisplayInputEvent event = Event(DISPLAY_KEY_DOWN);
        event.virtualKey = virtualKey;
        event.alt = alt ? 1 : 0;
        event.shift = shift ? 1 : 0;
        event.ctrl = ctrl ? 1 : 0;
        Add(event);
        // The release repeats the modifiers of the press; the headless device clears its modifier
        // state on any key up.
        event.kind = DISPLAY_KEY_UP;
        Add(event);
        return true;
    }
};

// Without the line end; blanks at the end stay, as typed text may end in one.
std::string WithoutLineEnd(const std::string& text) {
    // std::getline removes the '\n' but leaves the '\r' of a CRLF file, which would otherwise
    // become part of typed text or a file name.
    size_t end = text.find_last_not_of("\r\n");
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string TrimmedRight(const std::string& text) {
    size_t end = text.find_last_not_of(" \t");
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}
} // namespace

// Splits the line into time, verb and rest, checks the time against the last entry, and lets
// LineParser build the entries. `entries` is touched only at the very end, once nothing can be
// refused any more.
bool ParseScriptLine(const std::string& rawLine, std::vector<ScriptEntry>& entries, std::string& error) {
    std::string line = WithoutLineEnd(rawLine);
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#')
        return true;
    size_t timeEnd = line.find_first_of(" \t", start);
    size_t verbStart =
        timeEnd == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", timeEnd);
    // Catches both a time standing alone and a time followed only by blanks. Past this point
    // timeEnd is a real index, so the substr for the time needs no npos case.
    if (verbStart == std::string::npos) {
        error = "expected a time and an action";
        return false;
    }
    size_t verbEnd = line.find_first_of(" \t", verbStart);
    std::string timeText = line.substr(start, timeEnd - start);
    std::string verb =
        line.substr(verbStart, verbEnd == std::string::npos ? std::string::npos : verbEnd - verbStart);
    // The rest after exactly one separating blank, so that typed text may start with blanks.
    std::string rest = verbEnd == std::string::npos ? std::string() : line.substr(verbEnd + 1);

    uint64_t time;
    if (!ParseNumber(timeText, 0xFFFFFFFFu, time)) {
        error = "'" + timeText + "' is not a time in milliseconds";
        return false;
    }
    // Equal times are allowed and keep their line order: after an entry at 500, another 500 passes
    // and 499 is refused. The device plays entries from front to back, so it relies on times that
    // never fall.
    uint32_t previous = entries.empty() ? 0 : entries.back().event.timeMs;
    if (time < previous) {
        error = "time " + std::to_string(time) + " is earlier than the line before (" +
                std::to_string(previous) + ")";
        return false;
    }
    LineParser parser{static_cast<uint32_t>(time), LastCursor(entries), {}, {}};
    bool good = true;
    if (verb == "move" || verb == "press" || verb == "release" || verb == "click") {
        good = parser.Mouse(verb, WordsOf(rest));
    } else if (verb == "key") {
        good = parser.Key(WordsOf(rest));
    } else if (verb == "type") {
        if (rest.empty()) {
            parser.error = "type needs the text to type";
            good = false;
        }
        // Stops at the first character that cannot be typed, keeping its message. "100 type Hi"
        // makes four entries at 100 ms: H down with shift, H up, i down, i up.
        for (size_t i = 0; good && i < rest.size(); ++i)
            good = parser.Character(static_cast<uint8_t>(rest[i]), false, false);
    } else if (verb == "screenshot") {
        // Only the end is trimmed, so a file name may have blanks inside it.
        rest = TrimmedRight(rest);
        if (rest.empty()) {
            parser.error = "screenshot needs a file name";
            good = false;
        } else {
            // The kind stays 0, which is what marks the entry as a screenshot.
            DisplayInputEvent shot{};
            shot.timeMs = parser.timeMs;
            parser.made.push_back(ScriptEntry{shot, rest});
        }
    } else {
        parser.error = "unknown action '" + verb + "'";
        good = false;
    }
    if (!good) {
        error = parser.error;
        return false;
    }
    entries.insert(entries.end(), parser.made.begin(), parser.made.end());
    return true;
}

bool ParseInputScript(const std::string& text, const std::string& name, std::vector<ScriptEntry>& entries,
                      std::string& error) {
    std::istringstream in(text);
    std::string line;
    // Parsed apart from `entries`, so a bad line anywhere leaves the caller's script as it was.
    std::vector<ScriptEntry> parsed;
    // Blank and comment lines are counted too, so the number in an error is the line's place in
    // the text.
    for (int number = 1; std::getline(in, line); ++number) {
        std::string reason;
        if (!ParseScriptLine(line, parsed, reason)) {
            error = name + ":" + std::to_string(number) + ": " + reason;
            return false;
        }
    }
    entries = std::move(parsed);
    return true;
}
