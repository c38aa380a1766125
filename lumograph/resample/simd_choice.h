// Which of the resampler's processor codes run: the fastest the processor has (AVX-512
// with its byte and word instructions, else AVX2, else SSE 4.1, else the scalar code), unless tests lower the
// ceiling so that every code can be compared with the others on one machine. Safe to read and set from any
// thread: every code gives the same bytes, so a run that sees it change part way gives the same image.
#pragma once

enum CodePath : int {
    CODE_SCALAR = 0,
    CODE_SSE41 = 1,
    CODE_AVX2 = 2,
    CODE_AVX512 = 3,
};

bool UseSse41();
bool UseAvx2();
bool UseAvx512();
// The highest code that may run from now on; the processor's own limit still holds.
void LimitCodePath(CodePath highest);
CodePath CodePathLimit();

// Lowers the ceiling for one scope, then puts back the one before.
class CodePathScope {
  public:
    explicit CodePathScope(CodePath highest) : previous(CodePathLimit()) { LimitCodePath(highest); }
    ~CodePathScope() { LimitCodePath(previous); }
    CodePathScope(const CodePathScope&) = delete;
    CodePathScope& operator=(const CodePathScope&) = delete;

  private:
    CodePath previous;
};

// Forces the scalar code for one scope.
class ScalarCodeScope : public CodePathScope {
  public:
    ScalarCodeScope() : CodePathScope(CODE_SCALAR) {}
};
