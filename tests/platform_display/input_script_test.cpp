// Input scripts: lines and the events they stand for, and the errors of bad lines.
#include "platform/display.h"
#include "platform/display/input_script.h"
#include "platform/user.h"
#include <gtest/gtest.h>

namespace {
// One expected event, written compactly: kind, time, x, y, key, character, flags.
struct Expected {
    int32_t kind; // 0: a screenshot
    uint32_t timeMs;
    // Key and character events carry the cursor position, 7 9 after the seed move; a screenshot
    // has 0 0.
    int16_t x, y;
    // Letters use their capital's code, so "a" and "A" share 'A' and differ in shift alone.
    uint16_t virtualKey;
    // Set for lone CHAR events; key events leave it 0 and identify themselves by virtualKey.
    uint8_t character;
    uint8_t rightButton, shift, alt, ctrl;
};

struct LineCase {
    const char* line;
    // Empty for comments and blank lines, which parse successfully but add nothing.
    std::vector<Expected> events;
};

// Short names that keep the table's rows readable.
constexpr int32_t MOVE = DISPLAY_MOUSE_MOVE, DOWN = DISPLAY_BUTTON_DOWN, UP = DISPLAY_BUTTON_UP,
                  KDOWN = DISPLAY_KEY_DOWN, KUP = DISPLAY_KEY_UP, CHAR = DISPLAY_CHAR;

// Lines after "0 move 7 9", so that key events show the cursor they carry.
const LineCase LINE_CASES[] = {
    {"10 move 100 200", {{MOVE, 10, 100, 200, 0, 0, 0, 0, 0, 0}}},
    {"  10\tmove   639 479   # far corner", {{MOVE, 10, 639, 479, 0, 0, 0, 0, 0, 0}}},
    {"20 press 5 6", {{DOWN, 20, 5, 6, 0, 0, 0, 0, 0, 0}}},
    {"20 release 5 6 right", {{UP, 20, 5, 6, 0, 0, 1, 0, 0, 0}}},
    {"30 click 1 2", {{DOWN, 30, 1, 2, 0, 0, 0, 0, 0, 0}, {UP, 30, 1, 2, 0, 0, 0, 0, 0, 0}}},
    {"30 click 1 2 right", {{DOWN, 30, 1, 2, 0, 0, 1, 0, 0, 0}, {UP, 30, 1, 2, 0, 0, 1, 0, 0, 0}}},
    {"40 key Return",
     {{KDOWN, 40, 7, 9, VK_RETURN, 0, 0, 0, 0, 0}, {KUP, 40, 7, 9, VK_RETURN, 0, 0, 0, 0, 0}}},
    {"40 key escape",
     {{KDOWN, 40, 7, 9, VK_ESCAPE, 0, 0, 0, 0, 0}, {KUP, 40, 7, 9, VK_ESCAPE, 0, 0, 0, 0, 0}}},
    {"40 key Shift+Tab", {{KDOWN, 40, 7, 9, VK_TAB, 0, 0, 1, 0, 0}, {KUP, 40, 7, 9, VK_TAB, 0, 0, 1, 0, 0}}},
    {"40 key BackSpace",
     {{KDOWN, 40, 7, 9, VK_BACK, 0, 0, 0, 0, 0}, {KUP, 40, 7, 9, VK_BACK, 0, 0, 0, 0, 0}}},
    {"40 key Delete",
     {{KDOWN, 40, 7, 9, VK_DELETE, 0, 0, 0, 0, 0}, {KUP, 40, 7, 9, VK_DELETE, 0, 0, 0, 0, 0}}},
    {"40 key Home", {{KDOWN, 40, 7, 9, VK_HOME, 0, 0, 0, 0, 0}, {KUP, 40, 7, 9, VK_HOME, 0, 0, 0, 0, 0}}},
    {"40 key Left", {{KDOWN, 40, 7, 9, VK_LEFT, 0, 0, 0, 0, 0}, {KUP, 40, 7, 9, VK_LEFT, 0, 0, 0, 0, 0}}},
    {"40 key Alt+O", {{KDOWN, 40, 7, 9, 'O', 0, 0, 0, 1, 0}, {KUP, 40, 7, 9, 'O', 0, 0, 0, 1, 0}}},
    {"40 key Alt+o", {{KDOWN, 40, 7, 9, 'O', 0, 0, 0, 1, 0}, {KUP, 40, 7, 9, 'O', 0, 0, 0, 1, 0}}},
    {"40 key a", {{KDOWN, 40, 7, 9, 'A', 0, 0, 0, 0, 0}, {KUP, 40, 7, 9, 'A', 0, 0, 0, 0, 0}}},
    {"40 key A", {{KDOWN, 40, 7, 9, 'A', 0, 0, 1, 0, 0}, {KUP, 40, 7, 9, 'A', 0, 0, 1, 0, 0}}},
    {"40 key -",
     {{KDOWN, 40, 7, 9, VK_OEM_MINUS, 0, 0, 0, 0, 0}, {KUP, 40, 7, 9, VK_OEM_MINUS, 0, 0, 0, 0, 0}}},
    {"40 key #", {{CHAR, 40, 7, 9, 0, '#', 0, 0, 0, 0}}},
    {"40 key Ctrl+c", {{KDOWN, 40, 7, 9, 'C', 0, 0, 0, 0, 1}, {KUP, 40, 7, 9, 'C', 0, 0, 0, 0, 1}}},
    {"50 type -5!",
     {{KDOWN, 50, 7, 9, VK_OEM_MINUS, 0, 0, 0, 0, 0},
      {KUP, 50, 7, 9, VK_OEM_MINUS, 0, 0, 0, 0, 0},
      {KDOWN, 50, 7, 9, '5', 0, 0, 0, 0, 0},
      {KUP, 50, 7, 9, '5', 0, 0, 0, 0, 0},
      {CHAR, 50, 7, 9, 0, '!', 0, 0, 0, 0}}},
    {"50 type  B", // the first blank separates; the second is typed
     {{KDOWN, 50, 7, 9, VK_SPACE, 0, 0, 0, 0, 0},
      {KUP, 50, 7, 9, VK_SPACE, 0, 0, 0, 0, 0},
      {KDOWN, 50, 7, 9, 'B', 0, 0, 1, 0, 0},
      {KUP, 50, 7, 9, 'B', 0, 0, 1, 0, 0}}},
    {"60 screenshot out dir/shot #1.png", {{0, 60, 0, 0, 0, 0, 0, 0, 0, 0}}},
    {"# a comment", {}},
    {"   ", {}},
    {"", {}},
};

// Parses one line after a seed move that puts the cursor at 7 9, and returns what that line added.
// Without an error pointer, a refused line fails the test. With one, the caller judges the
// outcome: the reason on refusal, an empty string on success.
std::vector<ScriptEntry> Parsed(const char* line, std::string* error = nullptr) {
    std::vector<ScriptEntry> entries;
    std::string reason;
    EXPECT_TRUE(ParseScriptLine("0 move 7 9", entries, reason));
    bool good = ParseScriptLine(line, entries, reason);
    if (error != nullptr)
        *error = good ? std::string() : reason;
    else
        EXPECT_TRUE(good) << line << ": " << reason;
    // The seed made exactly one entry, at the front, since the parser appends to the vector.
    entries.erase(entries.begin());
    return entries;
}
} // namespace

TEST(InputScript, LinesBecomeTheirEvents) {
    for (const LineCase& c : LINE_CASES) {
        std::vector<ScriptEntry> entries = Parsed(c.line);
        // Must stop here on a mismatch, because the loop below indexes both lists by the same i.
        ASSERT_EQ(entries.size(), c.events.size()) << c.line;
        for (size_t i = 0; i < entries.size(); ++i) {
            const DisplayInputEvent& e = entries[i].event;
            const Expected& x = c.events[i];
            // Fields are compared one by one, so a failure names the script line and the event's
            // index.
            EXPECT_EQ(e.kind, x.kind) << c.line << " #" << i;
            EXPECT_EQ(e.timeMs, x.timeMs) << c.line << " #" << i;
            EXPECT_EQ(e.x, x.x) << c.line << " #" << i;
            EXPECT_EQ(e.y, x.y) << c.line << " #" << i;
            EXPECT_EQ(e.virtualKey, x.virtualKey) << c.line << " #" << i;
            EXPECT_EQ(e.character, x.character) << c.line << " #" << i;
            EXPECT_EQ(e.rightButton, x.rightButton) << c.line << " #" << i;
            EXPECT_EQ(e.shift, x.shift) << c.line << " #" << i;
            EXPECT_EQ(e.alt, x.alt) << c.line << " #" << i;
            EXPECT_EQ(e.ctrl, x.ctrl) << c.line << " #" << i;
        }
    }
    // In a screenshot line the rest is the file name, so blanks stay and "#" starts no comment.
    EXPECT_EQ(Parsed("60 screenshot out dir/shot #1.png")[0].screenshotPath, "out dir/shot #1.png");
}

// Every printable character typed reaches the program exactly once: either as a key
// the layout translates to it, or as a lone character.
TEST(InputScript, EveryPrintableCharacterIsTypedOnce) {
    // Covers printable ASCII, from the blank to '~'.
    for (int c = 0x20; c <= 0x7E; ++c) {
        std::string line = "5 type ";
        line += static_cast<char>(c);
        std::vector<ScriptEntry> entries = Parsed(line.c_str());
        std::string typed;
        for (const ScriptEntry& entry : entries) {
            const DisplayInputEvent& e = entry.event;
            // Key-up events are left out, or a typed key would count twice. A result of 0 means
            // that the key yields no character. For 'B' this is key 'B' with shift; for '!' no key
            // is sent and the CHAR branch below adds it.
            if (e.kind == DISPLAY_KEY_DOWN && DisplayCharacterOfKey(e.virtualKey, e.shift) != 0)
                typed += static_cast<char>(DisplayCharacterOfKey(e.virtualKey, e.shift));
            if (e.kind == DISPLAY_CHAR)
                typed += static_cast<char>(e.character);
        }
        // Fails on a lost character as well as on one sent both as a key and as a CHAR.
        EXPECT_EQ(typed, std::string(1, static_cast<char>(c))) << "character " << c;
    }
}

TEST(InputScript, BadLinesAreRefusedWithTheReason) {
    struct BadCase {
        const char* line;
        const char* reason;
    };
    // Reasons are matched as parts of the message. 99999999999 exceeds the 4294967295 that 32 bits
    // hold, and 640 and 480 are the first positions off a screen running 0..639 by 0..479. The
    // last letter of "caf\xC3\xA9" is two bytes outside printable ASCII.
    const BadCase cases[] = {
        {"move 1 2", "'move' is not a time in milliseconds"},
        {"10", "expected a time and an action"},
        {"-5 move 1 2", "'-5' is not a time in milliseconds"},
        {"99999999999 move 1 2", "is not a time in milliseconds"},
        {"10 jump 1 2", "unknown action 'jump'"},
        {"10 move 640 0", "position 640 0 is not on the 640x480 screen"},
        {"10 move 0 480", "not on the 640x480 screen"},
        {"10 move -1 0", "not on the 640x480 screen"},
        {"10 move 1", "move takes X Y"},
        {"10 move 1 2 right", "move takes no button"},
        {"10 press 1 2 middle", "unknown button 'middle'"},
        {"10 click 1 2 right extra", "click takes X Y"},
        {"10 key", "key takes one key name"},
        {"10 key Return Escape", "key takes one key name"},
        {"10 key Enter", "unknown key 'Enter'"},
        {"10 key Alt+Bogus", "unknown key 'Alt+Bogus'"},
        {"10 type", "type needs the text to type"},
        {"10 type caf\xC3\xA9", "cannot be typed"},
        {"10 screenshot", "screenshot needs a file name"},
    };
    for (const BadCase& c : cases) {
        std::string error;
        std::vector<ScriptEntry> entries = Parsed(c.line, &error);
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << " gave: " << error;
        // A refused line adds nothing at all: "caf" could be typed, but its events must not stay
        // behind when the next character fails.
        EXPECT_TRUE(entries.empty()) << c.line;
    }
}

TEST(InputScript, ErrorsNameTheFileAndLine) {
    std::vector<ScriptEntry> entries;
    std::string error;
    const char* text = "# dialog run\n"
                       "0 move 10 10\n"
                       "\n"
                       "500 click 10 10\n"
                       "400 key Return\n";
    EXPECT_FALSE(ParseInputScript(text, "run.script", entries, error));
    EXPECT_EQ(error, "run.script:5: time 400 is earlier than the line before (500)");
    // The good lines before the bad one are not handed over either.
    EXPECT_TRUE(entries.empty());
    // Accepts CRLF endings, two lines at the same time and a last line without a newline. Two
    // moves and a key's down and up make 4 entries.
    EXPECT_TRUE(ParseInputScript("0 move 1 1\r\n0 move 2 2\r\n10 key Tab", "crlf", entries, error)) << error;
    EXPECT_EQ(entries.size(), 4u);
}

TEST(InputScript, DisplayUseScriptReportsAMissingFile) {
    char error[200];
    EXPECT_FALSE(DisplayUseScript("/nonexistent/run.script", error, sizeof error));
    // Checks for the path alone, as the rest of the message may depend on the system.
    EXPECT_NE(std::string(error).find("/nonexistent/run.script"), std::string::npos) << error;
    // Inline text has no file, so the given name stands in the message where a path would.
    EXPECT_FALSE(DisplayUseScriptText("1 move 1 1\n2 hop", "inline", error, sizeof error));
    EXPECT_STREQ(error, "inline:2: unknown action 'hop'");
    // Eight bytes hold the 7 characters of "inline:" and the terminator.
    char tiny[8];
    EXPECT_FALSE(DisplayUseScriptText("x", "inline", tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "inline:"); // cut to the buffer, still terminated
}
