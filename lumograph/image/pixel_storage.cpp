#include "lumograph/image/pixel_storage.h"
#include <cstdlib>
#include <sys/mman.h>

namespace {
struct FreeBytes {
    void operator()(uint8_t* bytes) const { std::free(bytes); }
};

class NativePixelStorage : public PixelStorage {
  public:
    NativePixelStorage(std::unique_ptr<uint8_t, FreeBytes> bytes, size_t length)
        : buffer(std::move(bytes)), bytes(length) {}
    uint8_t* data() override { return buffer.get(); }
    size_t size() const override { return bytes; }

  private:
    std::unique_ptr<uint8_t, FreeBytes> buffer;
    size_t bytes;
};

// Faulting a whole image in 4 KiB pages costs more than some filters: large images go
// on huge pages where the system offers them.
constexpr size_t LARGE_PIXELS = size_t{2} << 20;

uint8_t* AllocateBytes(size_t bytes) {
    if (bytes >= LARGE_PIXELS) {
        size_t rounded = (bytes + LARGE_PIXELS - 1) & ~(LARGE_PIXELS - 1);
        if (void* base = std::aligned_alloc(LARGE_PIXELS, rounded)) {
            madvise(base, rounded, MADV_HUGEPAGE); // only advice: failure leaves small pages
            return static_cast<uint8_t*>(base);
        }
    }
    return static_cast<uint8_t*>(std::malloc(bytes == 0 ? 1 : bytes));
}
} // namespace

std::unique_ptr<PixelStorage> AllocateNativePixels(size_t bytes) {
    // Not zero-filled: every loader writes every byte.
    std::unique_ptr<uint8_t, FreeBytes> buffer(AllocateBytes(bytes));
    if (!buffer)
        return nullptr;
    return std::make_unique<NativePixelStorage>(std::move(buffer), bytes);
}
