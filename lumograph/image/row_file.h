// An output file written row by row, in any order, while its image is being made: the
// netpbm formats with 8-bit samples, whose rows in the file are the image's rows as they
// lie in memory after a fixed header. Most of the writing is then done by the time the
// image is finished. Like SaveImageFile, it goes through an AtomicOutput: nothing appears
// under the name unless every row was written and Commit succeeds.
#pragma once
#include "lumograph/image/atomic_output.h"
#include "lumograph/image/image_file.h"
#include "lumograph/image/row_sink.h"
#include <atomic>
#include <memory>
#include <vector>

class RowFile final : public RowSink {
  public:
    // Whether an image like `like` saved under `name` can be written as rows: a netpbm
    // format holding it with 8-bit samples, to a file (not standard output).
    static bool Suits(const Image& like, const std::string& name, const SaveOptions& options);
    // Opens the temporary file for an image of `like`'s size and kind, with its header.
    static Outcome<std::unique_ptr<RowFile>> Open(const Image& like, const std::string& name,
                                                  const SaveOptions& options);

    void WriteRows(const Image& image, int32_t top, int32_t bottom) override;
    // Puts the file in place; fails, leaving the name as it was, if a write failed or
    // some row was never written.
    Status Commit();
    void Abandon();

  private:
    RowFile(const std::string& name, bool replaceReadOnly) : output(name, replaceReadOnly), shown(name) {}
    AtomicOutput output;
    std::string shown;
    size_t headerBytes = 0;
    size_t rowBytes = 0;
    std::vector<uint8_t> rowWritten; // one flag a row; rows never overlap between threads
    std::atomic<int> writeError{0};  // the first write's errno, 0 while all went well
};
