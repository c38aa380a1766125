/*
 * Turns the text of command-line options into checked values, or into a failure whose message
 * quotes the option and what was typed. Numbers pass through ParseWhole, which accepts a text only
 * if all of it is a number; ranges, comma lists and geometries are built on top of it. A selection
 * may be written in two forms, and both are brought to the same four numbers before the edges are
 * computed.
 */
#include "apps/domewarp/option_values.h"
#include "host/protocol/filter_limits.h"
#include "host/protocol/plugin_codes.h"
#include "lumograph/resample/interpolation.h"
#include <charconv>
#include <vector>

namespace {
bool ParseWhole(const std::string& text, int64_t& value) {
    const char* end = text.data() + text.size();
    // from_chars takes a minus sign but not a plus, so one leading plus is stepped over: "+25" is
    // read from the "2".
    auto [stop, error] = std::from_chars(text.data() + (!text.empty() && text[0] == '+'), end, value);
    // Reading must stop at the very end, which refuses "12px"; a number too big for 64 bits sets
    // the error instead.
    return error == std::errc() && stop == end && !text.empty();
}
} // namespace

Outcome<int> ParseRange(const std::string& option, const std::string& text, int low, int high) {
    int64_t value;
    if (!ParseWhole(text, value))
        return Failure(FailureKind::BAD_VALUE, option + " " + text + ": not a whole number");
    if (value < low || value > high)
        return Failure(FailureKind::BAD_VALUE, option + " " + text + ": outside " + std::to_string(low) +
                                                   ".." + std::to_string(high));
    // Cannot lose digits: the value lies between two ints by now.
    return static_cast<int>(value);
}

Outcome<int16_t> ParseAmount(const std::string& text) {
    Outcome<int> value = ParseRange("--amount", text, AMOUNT_MIN, AMOUNT_MAX);
    if (!value.ok())
        return value.failure();
    // The narrowing relies on AMOUNT_MIN and AMOUNT_MAX both fitting 16 bits.
    return static_cast<int16_t>(value.value());
}

Outcome<int16_t> ParseMode(const std::string& text) {
    if (text == "normal")
        return int16_t{MODE_NORMAL};
    if (text == "horizontal")
        return int16_t{MODE_HORIZONTAL};
    if (text == "vertical")
        return int16_t{MODE_VERTICAL};
    return Failure(FailureKind::BAD_VALUE, "--mode " + text + ": not normal, horizontal or vertical");
}

Outcome<int16_t> ParseInterpolation(const std::string& text) {
    if (text == "nearest")
        return int16_t{INTERP_NEAREST};
    if (text == "bilinear")
        return int16_t{INTERP_BILINEAR};
    if (text == "bicubic")
        return int16_t{INTERP_BICUBIC};
    return Failure(FailureKind::BAD_VALUE, "--interpolation " + text + ": not nearest, bilinear or bicubic");
}

namespace {
// Splits `text` at every `separator`; answers false unless every part is a whole number
// within a million (a selection any larger is refused by the image anyway).
bool ParseNumbers(const std::string& text, char separator, std::vector<int64_t>& values) {
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        // Two separators in a row, or one at either end, give an empty part, which ParseWhole
        // refuses.
        std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        int64_t value;
        if (!ParseWhole(part, value) || value < -1000000 || value > 1000000)
            return false;
        // Appends without clearing, which lets ParseGeometry gather two calls in one list. After a
        // false answer the list may hold the parts read so far.
        values.push_back(value);
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

// WxH, then optionally an offset of two signed numbers: +X+Y, -X+Y, +X-Y or -X-Y.
bool ParseGeometry(const std::string& text, std::vector<int64_t>& values) {
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos)
        return false;
    // The search starts at the x, so a sign before it stays in the size and is refused below.
    size_t offset = text.find_first_of("+-", x);
    std::string size = text.substr(0, offset);
    size[x] = ',';
    std::vector<int64_t> sides;
    if (!ParseNumbers(size, ',', sides) || sides.size() != 2 || size.find_first_of("+-") != std::string::npos)
        return false;
    int64_t left = 0, top = 0;
    if (offset != std::string::npos) {
        // The second sign ends the first number. One directly after the first sign, as in "+-5",
        // leaves no number between them and is refused.
        size_t second = text.find_first_of("+-", offset + 1);
        if (second == std::string::npos || second == offset + 1)
            return false;
        int64_t sign[2] = {text[offset] == '-' ? -1 : 1, text[second] == '-' ? -1 : 1};
        std::vector<int64_t> place;
        std::string first = text.substr(offset + 1, second - offset - 1), rest = text.substr(second + 1);
        if (!ParseNumbers(first, ',', place) || !ParseNumbers(rest, ',', place) || place.size() != 2 ||
            first.find_first_of("+-") != std::string::npos || rest.find_first_of("+-") != std::string::npos)
            return false;
        left = sign[0] * place[0];
        top = sign[1] * place[1];
    }
    // Offset first, then size: the order of the X,Y,W,H form, so the caller treats both alike.
    values = {left, top, sides[0], sides[1]};
    return true;
}
} // namespace

Outcome<Selection> ParseSelection(const std::string& text) {
    std::vector<int64_t> values;
    // A comma anywhere selects the four-number form, so a geometry never reaches ParseGeometry
    // with one in it.
    bool parsed = text.find(',') != std::string::npos ? ParseNumbers(text, ',', values) && values.size() == 4
                                                      : ParseGeometry(text, values);
    if (!parsed)
        return Failure(FailureKind::USAGE,
                       "--select " + text + ": expected X,Y,W,H, WxH+X+Y or WxH in whole pixels");
    Selection selection;
    selection.left = static_cast<int32_t>(values[0]);
    selection.top = static_cast<int32_t>(values[1]);
    // Right and bottom are start plus size: left 10 and width 640 give 650. With each number held
    // within a million, the sum stays within two million and fits 32 bits.
    selection.right = static_cast<int32_t>(values[0] + values[2]);
    selection.bottom = static_cast<int32_t>(values[1] + values[3]);
    return selection;
}

Outcome<ImageFormat> ParseFormat(const std::string& text) {
    // Made into a file name, "x.png" for "png", so that the lookup by name serves here too.
    ImageFormat format = FormatOfName("x." + text);
    if (format == ImageFormat::UNKNOWN)
        return Failure(FailureKind::BAD_VALUE, "--format " + text + ": not png, jpeg, pgm, ppm, pam or pnm");
    return format;
}

Status RefuseEmptyValues(const CLI::App& command) {
    for (const CLI::Option* option : command.get_options()) {
        // Skips positional arguments, options not given, and those that can stand without a value.
        if (!option->nonpositional() || option->count() == 0 || option->get_items_expected_min() == 0)
            continue;
        for (const std::string& value : option->results())
            if (value.empty())
                return Failure(FailureKind::BAD_VALUE, option->get_name() + ": empty value");
    }
    return Status::Ok();
}
