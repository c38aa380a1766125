// Whether the resampler's SSE 4.1 code runs: where the processor has it, unless tests
// force the scalar code so that both can be compared on one machine. Safe to read from
// the pool's threads; tests force it only while no resampling runs.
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
