// A value or the failure that prevented it; the caller tests ok() before using either.
// Reaching for the wrong one is a bug in the caller and stops the program in every build.
#pragma once
#include "lumograph/result/failure.h"
#include "platform/invariant.h"
#include <optional>
#include <utility>

template <typename T> class [[nodiscard]] Outcome {
  public:
    Outcome(T value) : storedValue(std::move(value)) {}
    Outcome(Failure failure) : storedFailure(std::move(failure)) {}

    bool ok() const { return storedValue.has_value(); }
    T& value() {
        INVARIANT("outcome", ok());
        return *storedValue;
    }
    const T& value() const {
        INVARIANT("outcome", ok());
        return *storedValue;
    }
    const Failure& failure() const {
        INVARIANT("outcome", !ok());
        return storedFailure;
    }

  private:
    std::optional<T> storedValue;
    Failure storedFailure;
};

// The outcome of a step that yields nothing but may fail.
class [[nodiscard]] Status {
  public:
    Status() = default;
    Status(Failure failure) : failed(true), storedFailure(std::move(failure)) {}
    static Status Ok() { return Status(); }

    bool ok() const { return !failed; }
    const Failure& failure() const {
        INVARIANT("outcome", failed);
        return storedFailure;
    }

  private:
    bool failed = false;
    Failure storedFailure;
};
