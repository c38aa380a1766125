/*
 * Writes an image's rows straight to their final place in the output, behind a header written when
 * the file is opened. Writes carry their own offset and share no file position, so threads can
 * deliver bands in any order. WriteRows reports nothing itself: it leaves an errno or sets row
 * flags, and Commit turns these into success or failure. Commit must therefore run only after all
 * WriteRows calls have returned.
 */
#include "lumograph/image/row_file.h"
#include "lumograph/image/netpbm_codec.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
bool NetpbmKindOf(ImageFormat format, NetpbmKind& kind) {
    switch (format) {
    case ImageFormat::PGM:
        kind = NetpbmKind::PGM;
        return true;
    case ImageFormat::PPM:
        kind = NetpbmKind::PPM;
        return true;
    case ImageFormat::PAM:
        kind = NetpbmKind::PAM;
        return true;
    default:
        return false;
    }
}

// All of `count` bytes at `offset`; the errno of a failure, else 0.
int WriteAt(int descriptor, const uint8_t* bytes, size_t count, off_t offset) {
    // pwrite may take only part of the bytes: if 600 of 1000 are written, the next round writes
    // the other 400 at offset + 600. An interrupted call is repeated unchanged.
    while (count > 0) {
        ssize_t wrote = pwrite(descriptor, bytes, count, offset);
        if (wrote < 0 && errno == EINTR)
            continue;
        // A result of 0 sets no errno and could repeat forever, so it is reported as EIO.
        if (wrote <= 0)
            return wrote < 0 ? errno : EIO;
        bytes += wrote;
        count -= static_cast<size_t>(wrote);
        offset += wrote;
    }
    return 0;
}

// The netpbm kind an image like `like` is written in under `name`, where it can be written
// as rows; false where it cannot.
bool RowKind(const Image& like, const std::string& name, const SaveOptions& options, NetpbmKind& kind) {
    // The kind may already be filled in when the last check fails, so it counts only with a true
    // answer.
    return name != "-" && like.bytesPerSample() == 1 &&
           NetpbmKindOf(OutputFormat(like.colorModel(), name, options), kind) &&
           CheckCanSave(like.colorModel(), name, options).ok();
}
} // namespace

bool RowFile::Suits(const Image& like, const std::string& name, const SaveOptions& options) {
    NetpbmKind kind;
    return RowKind(like, name, options, kind);
}

Outcome<std::unique_ptr<RowFile>> RowFile::Open(const Image& like, const std::string& name,
                                                const SaveOptions& options) {
    NetpbmKind kind;
    if (!RowKind(like, name, options, kind))
        return Failure(FailureKind::UNSUPPORTED, name + ": cannot be written row by row");
    // Made before the output is opened, so that a failure here leaves nothing to abandon.
    Outcome<std::string> header = NetpbmHeaderText(like, kind);
    if (!header.ok())
        return Failure(header.failure().kind, name + ": " + header.failure().message);
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<RowFile> file(new RowFile(name, options.replaceReadOnly));
    Status opened = file->output.Open();
    if (!opened.ok())
        return opened.failure();
    file->headerBytes = header.value().size();
    file->rowBytes = like.rowBytes();
    file->rowWritten.assign(static_cast<size_t>(like.height()), 0);
    int error = WriteAt(file->output.descriptor(), reinterpret_cast<const uint8_t*>(header.value().data()),
                        header.value().size(), 0);
    if (error != 0) {
        file->output.Abandon();
        return Failure(FailureKind::CANNOT_WRITE, name + ": cannot write (" + std::strerror(error) + ")");
    }
    return file;
}

void RowFile::WriteRows(const Image& image, int32_t top, int32_t bottom) {
    if (top >= bottom)
        return;
    // The image's rows lie one after the other in memory, as in the file.
    const off_t offset = static_cast<off_t>(headerBytes + static_cast<size_t>(top) * rowBytes);
    // With a 15-byte header and rows of 1440 bytes, rows 10..19 are 14400 bytes from offset 14415.
    const size_t count = static_cast<size_t>(bottom - top) * rowBytes;
    int error = WriteAt(output.descriptor(), image.Row(top), count, offset);
    if (error != 0) {
        int none = 0;
        // The exchange succeeds only while writeError is still 0, so the first errno is kept when
        // several threads fail.
        writeError.compare_exchange_strong(none, error);
        return;
    }
    // Start the writeback now, so that the flush at the commit finds little left to do.
    sync_file_range(output.descriptor(), offset, static_cast<off_t>(count), SYNC_FILE_RANGE_WRITE);
    // Flags are whole bytes, so threads marking neighbouring rows touch different memory; packed
    // bits would race.
    std::memset(rowWritten.data() + top, 1, static_cast<size_t>(bottom - top));
}

Status RowFile::Commit() {
    // Checked before the flags: a failed write also leaves its rows unmarked, and the errno says
    // more than the missing rows do.
    if (int error = writeError.load()) {
        output.Abandon();
        return Failure(FailureKind::CANNOT_WRITE, shown + ": cannot write (" + std::strerror(error) + ")");
    }
    for (uint8_t written : rowWritten)
        if (!written) {
            output.Abandon();
            return Failure(FailureKind::CANNOT_WRITE,
                           shown + ": cannot write (some rows were never written)");
        }
    return output.Commit();
}

void RowFile::Abandon() {
    output.Abandon();
}
