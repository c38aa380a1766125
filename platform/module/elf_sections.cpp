// Section lookup in a 64-bit little-endian ELF file. Every offset and size read from the
// file is checked against the file's length before it is used.
#include "platform/module/elf_sections.h"
#include "platform/module.h"
#include <cerrno>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "ELF headers are read as native records");

namespace {

// No module section comes near this; a larger claim is a corrupt header, not a reason
// to allocate.
constexpr uint64_t MAX_SECTION_BYTES = 64u << 20;

// Owns the descriptor from Open until destruction. It is handed around by reference, because a
// copy would close the same descriptor a second time. The length taken in Open is the bound for
// each later Read.
class ElfFile {
  public:
    ~ElfFile() {
        if (fd >= 0)
            close(fd);
    }

    int Open(const char* path, std::string* reason) {
        fd = open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            // errno is saved first, since strerror and the string assignment may change it.
            int error = errno;
            *reason = strerror(error);
            if (error == ENOENT)
                return LOADERR_FILE_NOT_FOUND;
            if (error == ENOTDIR)
                return LOADERR_PATH_NOT_FOUND;
            if (error == EACCES || error == EPERM)
                return LOADERR_ACCESS_DENIED;
            return LOADERR_FILE_NOT_FOUND;
        }
        struct stat info;
        // Only a regular file has an st_size that can serve as the bound for reads. The descriptor
        // is already stored, so the destructor closes it on this path too.
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            *reason = "not a regular file";
            return LOADERR_INVALID_FORMAT;
        }
        fileSize = static_cast<uint64_t>(info.st_size);
        return 0;
    }

    // Reads `size` bytes at `offset`; false when the range is not inside the file.
    bool Read(uint64_t offset, uint64_t size, void* out) const {
        // Written as a subtraction because offset + size could wrap around. In a file of 100
        // bytes, offset 90 with size 20 fails, as 20 is more than the 10 left; offset 100 with
        // size 0 passes.
        if (offset > fileSize || size > fileSize - offset)
            return false;
        uint8_t* bytes = static_cast<uint8_t*>(out);
        // pread may deliver less than asked for, so the loop goes on until the range is complete.
        // A result of 0 here means that the file has become shorter since Open.
        while (size > 0) {
            ssize_t got = pread(fd, bytes, size, static_cast<off_t>(offset));
            if (got <= 0)
                return false;
            bytes += got;
            offset += static_cast<uint64_t>(got);
            size -= static_cast<uint64_t>(got);
        }
        return true;
    }

    uint64_t size() const { return fileSize; }

  private:
    int fd = -1;
    uint64_t fileSize = 0;
};

// Stores the reason and gives back the code, so that a failed check can be left in a single return
// statement.
int Invalid(std::string* reason, std::string text) {
    *reason = std::move(text);
    return LOADERR_INVALID_FORMAT;
}

// On success the headers are not empty and namesIndex is a valid index into them; ReadElfSections
// relies on this when it indexes without a test of its own.
int ReadSectionHeaders(const ElfFile& file, std::vector<Elf64_Shdr>* headers, uint32_t* namesIndex,
                       std::string* reason) {
    Elf64_Ehdr header;
    if (!file.Read(0, sizeof header, &header))
        return Invalid(reason, "too short for an ELF header");
    if (memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return Invalid(reason, "not an ELF file");
    if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB)
        return Invalid(reason, "not a 64-bit little-endian ELF file");
    if (header.e_type != ET_DYN)
        return Invalid(reason, "not a shared object");
    if (header.e_shoff == 0)
        return Invalid(reason, "has no section headers");
    // The table is read in one piece into an array of Elf64_Shdr, so the entry size in the file
    // must match the struct exactly.
    if (header.e_shentsize != sizeof(Elf64_Shdr))
        return Invalid(reason, "section header size " + std::to_string(header.e_shentsize) + " is not " +
                                   std::to_string(sizeof(Elf64_Shdr)));

    // With 0xFF00 sections or more the count and the names index move into header 0.
    Elf64_Shdr first;
    if (!file.Read(header.e_shoff, sizeof first, &first))
        return Invalid(reason, "section headers lie beyond the end of the file");
    uint64_t count = header.e_shnum != 0 ? header.e_shnum : first.sh_size;
    *namesIndex = header.e_shstrndx != SHN_XINDEX ? header.e_shstrndx : first.sh_link;
    // This limit comes before the resize, so a false count cannot cause a huge allocation, and it
    // keeps the multiplication below from overflowing. With headers of 64 bytes, a file of 6400
    // bytes can claim 100 sections at most.
    if (count == 0 || count > file.size() / sizeof(Elf64_Shdr))
        return Invalid(reason, "section count " + std::to_string(count) + " does not fit the file");
    headers->resize(count);
    if (!file.Read(header.e_shoff, count * sizeof(Elf64_Shdr), headers->data()))
        return Invalid(reason, "section headers lie beyond the end of the file");
    if (*namesIndex == SHN_UNDEF || *namesIndex >= count)
        return Invalid(reason,
                       "section name table index " + std::to_string(*namesIndex) + " is out of range");
    return 0;
}

// The name serves only for the messages. An empty section succeeds and leaves an empty vector.
int ReadSectionContents(const ElfFile& file, const Elf64_Shdr& section, const std::string& name,
                        std::vector<uint8_t>* out, std::string* reason) {
    // For such a section sh_size is the space it takes in memory; the file holds no bytes for it.
    if (section.sh_type == SHT_NOBITS)
        return Invalid(reason, "section " + name + " has no contents in the file");
    if (section.sh_size > MAX_SECTION_BYTES)
        return Invalid(reason, "section " + name + " claims " + std::to_string(section.sh_size) + " bytes");
    out->resize(section.sh_size);
    if (!file.Read(section.sh_offset, section.sh_size, out->data()))
        return Invalid(reason, "section " + name + " runs past the end of the file");
    return 0;
}

} // namespace

// A section the file lacks is no error: the answer is still 0 and the request's found flag stays
// false, so callers must look at the flag. Requests have to come in with found unset, or they are
// passed over.
int ReadElfSections(const char* path, std::vector<ElfSectionRequest>& requests, std::string* reason) {
    ElfFile file;
    if (int code = file.Open(path, reason))
        return code;
    std::vector<Elf64_Shdr> headers;
    uint32_t namesIndex = 0;
    if (int code = ReadSectionHeaders(file, &headers, &namesIndex, reason))
        return code;
    std::vector<uint8_t> names;
    if (int code = ReadSectionContents(file, headers[namesIndex], "name table", &names, reason))
        return code;

    // The name of each section is checked, requested or not, so one bad name rejects the whole
    // file.
    for (const Elf64_Shdr& section : headers) {
        if (section.sh_name >= names.size())
            return Invalid(reason, "a section name lies outside the section name table");
        const char* start = reinterpret_cast<const char*>(names.data()) + section.sh_name;
        // The search stops at the end of the table; a length equal to the rest means that no
        // terminator was found. With a table of 10 bytes and a name at 7, a length of 3 is
        // rejected. The strcmp below depends on this check.
        size_t length = strnlen(start, names.size() - section.sh_name);
        if (length == names.size() - section.sh_name)
            return Invalid(reason, "a section name is not terminated");
        for (ElfSectionRequest& request : requests) {
            // The first section of a given name wins, and later ones with the same name are
            // ignored. There is no break after a match, so two requests for one name are both
            // filled.
            if (request.found || strcmp(request.name, start) != 0)
                continue;
            if (int code = ReadSectionContents(file, section, request.name, &request.contents, reason))
                return code;
            request.found = true;
        }
    }
    return 0;
}
