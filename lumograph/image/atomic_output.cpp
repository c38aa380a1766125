#include "lumograph/image/atomic_output.h"
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
Failure CannotWrite(const std::string& name, int error) {
    return Failure(FailureKind::CANNOT_WRITE, name + ": cannot write (" + std::strerror(error) + ")");
}

// The permissions a newly created file would get: 0666 less the umask.
mode_t NewFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}
} // namespace

AtomicOutput::~AtomicOutput() {
    Abandon();
}

Status AtomicOutput::Open() {
    if (name == "-") {
        toStandardOutput = true;
        file = stdout;
        return Status::Ok();
    }
    size_t slash = name.find_last_of('/');
    std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    std::string pattern = folder + "." + base + ".XXXXXX";
    int descriptor = mkstemp(pattern.data());
    if (descriptor < 0)
        return CannotWrite(name, errno);
    fchmod(descriptor, NewFileMode());
    temporaryName = pattern;
    file = fdopen(descriptor, "wb");
    if (!file) {
        int error = errno;
        close(descriptor);
        unlink(temporaryName.c_str());
        temporaryName.clear();
        return CannotWrite(name, error);
    }
    // Large buffered writes: the encoders hand over one row at a time.
    std::setvbuf(file, nullptr, _IOFBF, 1 << 20);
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
    if (std::fclose(file) != 0 && !failed) {
        failed = true;
        error = errno;
    }
    file = nullptr;
    if (!failed && std::rename(temporaryName.c_str(), name.c_str()) != 0) {
        failed = true;
        error = errno;
    }
    if (failed) {
        unlink(temporaryName.c_str());
        temporaryName.clear();
        return CannotWrite(name, error == 0 ? EIO : error);
    }
    temporaryName.clear();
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
    }
    if (!temporaryName.empty()) {
        unlink(temporaryName.c_str());
        temporaryName.clear();
    }
}
