// A value or the failure that prevented it; the caller tests ok() before using either.
#pragma once
#include "lumograph/image/failure.h"
#include <cassert>
#include <optional>
#include <utility>

template <typename T> class Outcome {
  public:
    Outcome(T value) : storedValue(std::move(value)) {}
    Outcome(Failure failure) : storedFailure(std::move(failure)) {}

    bool ok() const { return storedValue.has_value(); }
    T& value() {
        assert(ok());
        return *storedValue;
    }
    const T& value() const {
        assert(ok());
        return *storedValue;
    }
    const Failure& failure() const {
        assert(!ok());
        return storedFailure;
    }

  private:
    std::optional<T> storedValue;
    Failure storedFailure;
};

// The outcome of a step that yields nothing but may fail.
class Status {
  public:
    Status() = default;
    Status(Failure failure) : failed(true), storedFailure(std::move(failure)) {}
    static Status Ok() { return Status(); }

    bool ok() const { return !failed; }
    const Failure& failure() const {
        assert(failed);
        return storedFailure;
    }

  private:
    bool failed = false;
    Failure storedFailure;
};
