// An output file that appears whole or not at all: the bytes go to a temporary file in
// the same folder, which is flushed to disk and renamed over the final name only once
// everything is written, and the folder is flushed after the rename, so that a power cut
// leaves the old file or the new one, never an empty one. A file it replaces keeps its
// permissions; a read-only one is replaced only when allowed. Abandoning the output (or
// destroying it uncommitted) removes the temporary file. The name "-" writes straight to
// standard output.
#pragma once
#include "lumograph/result/outcome.h"
#include <cstdio>
#include <memory>
#include <string>

class AtomicOutput {
  public:
    explicit AtomicOutput(std::string finalName, bool replaceReadOnly = false)
        : name(std::move(finalName)), mayReplaceReadOnly(replaceReadOnly) {}
    ~AtomicOutput();
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;

    Status Open();
    FILE* stream() const { return file; }
    // The temporary file's descriptor, for writes at offsets (-1 for standard output).
    int descriptor() const { return temporaryDescriptor; }
    Status Commit();
    void Abandon();

  private:
    void ForgetTemporary();
    std::string name;
    std::string temporaryName;
    FILE* file = nullptr;
    int temporaryDescriptor = -1; // the temporary file's, which `file` owns
    // The stream's buffer: stdio takes a size only with a buffer to go with it.
    std::unique_ptr<char[]> buffer;
    bool toStandardOutput = false;
    bool mayReplaceReadOnly;
    int temporarySlot = -1; // where RemoveTemporaryFiles finds it
};

// Whether `name` is an existing file this process may not write to (for the superuser,
// who may write anything: one with no write permission at all).
bool IsReadOnlyFile(const std::string& name);
// Refuses a read-only `name` unless `replaceReadOnly`; what Open checks first.
Status CheckMayReplace(const std::string& name, bool replaceReadOnly);
