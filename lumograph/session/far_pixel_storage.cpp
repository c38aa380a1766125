/*
 * Backs an image's pixels with a far block, which the storage owns and frees with itself. One
 * allocator answers null when far memory runs out, the other then falls back to native memory.
 */
#include "lumograph/session/far_pixel_storage.h"
#include "lumograph/session/far_block.h"

namespace {
class FarPixelStorage : public PixelStorage {
  public:
    explicit FarPixelStorage(std::unique_ptr<FarBlock> memory) : block(std::move(memory)) {}
    uint8_t* data() override { return block->data(); }
    size_t size() const override { return block->size(); }
    FARPTR farAddress() const override { return block->address(); }

  private:
    std::unique_ptr<FarBlock> block;
};
} // namespace

std::unique_ptr<PixelStorage> AllocateFarPixels(size_t bytes) {
    // A far block of zero bytes is refused, so an empty request takes one byte and null still
    // means failure.
    std::unique_ptr<FarBlock> block = FarBlock::Allocate(bytes == 0 ? 1 : bytes, false);
    if (!block)
        return nullptr;
    return std::make_unique<FarPixelStorage>(std::move(block));
}

std::unique_ptr<PixelStorage> AllocateFarPixelsOrNative(size_t bytes) {
    std::unique_ptr<PixelStorage> far = AllocateFarPixels(bytes);
    return far ? std::move(far) : AllocateNativePixels(bytes);
}
