// Whether the resampler's SSE 4.1 code runs: where the processor has it, unless tests
// force the scalar code so that both can be compared on one machine. Safe to read and
// set from any thread: both codes give the same bytes, so a run that sees it change
// part way gives the same image.
#pragma once

bool UseSse41();
void ForceScalarCode(bool force);

// Forces the scalar code for one scope.
class ScalarCodeScope {
  public:
    ScalarCodeScope() { ForceScalarCode(true); }
    ~ScalarCodeScope() { ForceScalarCode(false); }
    ScalarCodeScope(const ScalarCodeScope&) = delete;
    ScalarCodeScope& operator=(const ScalarCodeScope&) = delete;
};
