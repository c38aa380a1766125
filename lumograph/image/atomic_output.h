// An output file that appears whole or not at all: the bytes go to a temporary file in
// the same folder, which is renamed over the final name only once everything is written
// and closed. Abandoning it (or destroying it uncommitted) removes the temporary file.
// The name "-" writes straight to standard output.
#pragma once
#include "lumograph/image/outcome.h"
#include <cstdio>
#include <string>

class AtomicOutput {
  public:
    explicit AtomicOutput(std::string finalName) : name(std::move(finalName)) {}
    ~AtomicOutput();
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;

    Status Open();
    FILE* stream() const { return file; }
    Status Commit();
    void Abandon();

  private:
    std::string name;
    std::string temporaryName;
    FILE* file = nullptr;
    bool toStandardOutput = false;
};
