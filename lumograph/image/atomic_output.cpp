#include "lumograph/image/atomic_output.h"
#include "lumograph/image/temporary_files.h"
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
Failure CannotWrite(const std::string& name, int error) {
    return Failure(FailureKind::CANNOT_WRITE, name + ": cannot write (" + std::strerror(error) + ")");
}

// The permissions of the file being replaced, else those a newly created file would
// get: 0666 less the umask.
mode_t OutputMode(const std::string& name) {
    struct stat info;
    if (stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        return info.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string FolderOf(const std::string& name) {
    size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
}

// The temporary file's stream writes straight to its descriptor and, every few megabytes,
// has the system start writing what came so far to disk: the flush before the rename
// then finds most of the file there already instead of writing all of it at that point.
constexpr off_t WRITEBACK_BYTES = 4 << 20;

struct FileSink {
    int descriptor;
    off_t written = 0;
    off_t writebackFrom = 0; // the start of the bytes not yet sent to the disk
};

ssize_t SinkWrite(void* cookie, const char* bytes, size_t count) {
    auto* sink = static_cast<FileSink*>(cookie);
    for (size_t done = 0; done < count;) {
        ssize_t wrote = write(sink->descriptor, bytes + done, count - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return done > 0 ? static_cast<ssize_t>(done) : -1;
        done += static_cast<size_t>(wrote);
        sink->written += wrote;
    }
    if (sink->written - sink->writebackFrom >= WRITEBACK_BYTES) {
        // Only a hint: where the system cannot, the flush at the end does it all.
        sync_file_range(sink->descriptor, sink->writebackFrom, sink->written - sink->writebackFrom,
                        SYNC_FILE_RANGE_WRITE);
        sink->writebackFrom = sink->written;
    }
    return static_cast<ssize_t>(count);
}

int SinkClose(void* cookie) {
    auto* sink = static_cast<FileSink*>(cookie);
    int result = close(sink->descriptor);
    delete sink;
    return result;
}

// A buffered stream on `descriptor` that owns it; null when it cannot be made.
FILE* OpenSink(int descriptor) {
    auto* sink = new FileSink{descriptor};
    cookie_io_functions_t functions{};
    functions.write = SinkWrite;
    functions.close = SinkClose;
    FILE* stream = fopencookie(sink, "wb", functions);
    if (!stream)
        delete sink;
    return stream;
}

// After a rename the new name is only in the folder's cached copy until it is flushed.
int FlushFolder(const std::string& folder) {
    int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0)
        return errno;
    int error = fsync(descriptor) == 0 || errno == EINVAL ? 0 : errno;
    close(descriptor);
    return error;
}
} // namespace

bool IsReadOnlyFile(const std::string& name) {
    struct stat info;
    if (name == "-" || stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    if (geteuid() == 0)
        return (info.st_mode & 0222) == 0;
    return faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0;
}

Status CheckMayReplace(const std::string& name, bool replaceReadOnly) {
    if (!replaceReadOnly && IsReadOnlyFile(name))
        return Failure(FailureKind::WOULD_OVERWRITE, name + ": is read-only; give --force to replace it");
    return Status::Ok();
}

AtomicOutput::~AtomicOutput() {
    Abandon();
}

Status AtomicOutput::Open() {
    if (name == "-") {
        toStandardOutput = true;
        file = stdout;
        return Status::Ok();
    }
    Status mayReplace = CheckMayReplace(name, mayReplaceReadOnly);
    if (!mayReplace.ok())
        return mayReplace;
    size_t slash = name.find_last_of('/');
    std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    std::string pattern = folder + "." + base + ".XXXXXX";
    // No signal between creating the file and remembering it: a handler that has to end
    // the process at once removes every remembered one.
    sigset_t all, previous;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previous);
    int descriptor = mkstemp(pattern.data());
    int error = errno;
    if (descriptor >= 0)
        temporarySlot = RememberTemporaryFile(pattern);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (descriptor < 0)
        return CannotWrite(name, error);
    fchmod(descriptor, OutputMode(name));
    temporaryName = pattern;
    file = OpenSink(descriptor);
    temporaryDescriptor = file ? descriptor : -1;
    if (!file) {
        error = errno;
        close(descriptor);
        unlink(temporaryName.c_str());
        ForgetTemporary();
        return CannotWrite(name, error);
    }
    // Large buffered writes: the encoders hand over one row at a time. (Without a buffer
    // of its own the stream keeps its few kilobytes whatever size is asked.)
    constexpr size_t BUFFER_BYTES = 1 << 20;
    buffer = std::make_unique<char[]>(BUFFER_BYTES);
    std::setvbuf(file, buffer.get(), _IOFBF, BUFFER_BYTES);
    return Status::Ok();
}

Status AtomicOutput::Commit() {
    if (toStandardOutput) {
        file = nullptr;
        if (std::fflush(stdout) != 0 || std::ferror(stdout))
            return CannotWrite("standard output", errno);
        return Status::Ok();
    }
    if (!file)
        return CannotWrite(name, EBADF);
    bool failed = std::ferror(file) != 0;
    int error = errno;
    if (!failed && (std::fflush(file) != 0 || fsync(temporaryDescriptor) != 0)) {
        failed = true;
        error = errno;
    }
    if (std::fclose(file) != 0 && !failed) {
        failed = true;
        error = errno;
    }
    file = nullptr;
    temporaryDescriptor = -1;
    if (!failed && std::rename(temporaryName.c_str(), name.c_str()) != 0) {
        failed = true;
        error = errno;
    }
    if (failed) {
        unlink(temporaryName.c_str());
        ForgetTemporary();
        return CannotWrite(name, error == 0 ? EIO : error);
    }
    ForgetTemporary();
    if (int folderError = FlushFolder(FolderOf(name)))
        return CannotWrite(name, folderError);
    return Status::Ok();
}

void AtomicOutput::Abandon() {
    if (toStandardOutput) {
        file = nullptr;
        return;
    }
    if (file) {
        std::fclose(file);
        file = nullptr;
        temporaryDescriptor = -1;
    }
    if (!temporaryName.empty()) {
        unlink(temporaryName.c_str());
        ForgetTemporary();
    }
}

void AtomicOutput::ForgetTemporary() {
    ForgetTemporaryFile(temporarySlot);
    temporarySlot = -1;
    temporaryName.clear();
}
