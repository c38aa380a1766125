#include "lumograph/image/pixel_storage.h"
#include <new>

namespace {
class NativePixelStorage : public PixelStorage {
  public:
    NativePixelStorage(std::unique_ptr<uint8_t[]> bytes, size_t length)
        : buffer(std::move(bytes)), bytes(length) {}
    uint8_t* data() override { return buffer.get(); }
    size_t size() const override { return bytes; }

  private:
    std::unique_ptr<uint8_t[]> buffer;
    size_t bytes;
};
} // namespace

std::unique_ptr<PixelStorage> AllocateNativePixels(size_t bytes) {
    // Not zero-filled: every loader writes every byte.
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[bytes == 0 ? 1 : bytes]);
    if (!buffer)
        return nullptr;
    return std::make_unique<NativePixelStorage>(std::move(buffer), bytes);
}
