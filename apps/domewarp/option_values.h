// The command's option values, parsed and checked: each failure names the option.
#pragma once
#include "lumograph/image/image_format.h"
#include "lumograph/result/outcome.h"
#include "lumograph/session/filter_host.h"
#include <CLI/CLI.hpp>
#include <string>

Outcome<int16_t> ParseAmount(const std::string& text);
Outcome<int16_t> ParseMode(const std::string& text);          // normal, horizontal, vertical
Outcome<int16_t> ParseInterpolation(const std::string& text); // nearest, bilinear, bicubic
// X,Y,W,H, WxH+X+Y (either offset may be negative, as -X) or WxH at the origin, in
// pixels; only the form is checked here, the image decides the rest.
Outcome<Selection> ParseSelection(const std::string& text);
Outcome<ImageFormat> ParseFormat(const std::string& text);
Outcome<int> ParseRange(const std::string& option, const std::string& text, int low, int high);
// An option given an empty value (as from an unset variable in a script) is refused,
// never taken for one not given: that would quietly run with the defaults.
Status RefuseEmptyValues(const CLI::App& command);
