// Where an image's bytes live: in ordinary memory, or in the system's far memory, where
// the plug-in can be handed a far pointer into the image itself (the host copies just
// the selection there otherwise, as the command does, since far memory is small).
// Loaders take a factory and so decode straight into the place the caller wants.
#pragma once
#include "platform/types.h"
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class PixelStorage {
  public:
    virtual ~PixelStorage() = default;
    virtual uint8_t* data() = 0;
    virtual size_t size() const = 0;
    // The far address of data(), or 0 when the bytes are not in far memory.
    virtual FARPTR farAddress() const { return 0; }
};

// Answers null when the bytes cannot be had.
using PixelStorageFactory = std::function<std::unique_ptr<PixelStorage>(size_t bytes)>;

std::unique_ptr<PixelStorage> AllocateNativePixels(size_t bytes);
