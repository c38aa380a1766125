// A locked block of the system's far memory that the host owns: its far address for the
// plug-in and its native address for the host. Freed when destroyed.
#pragma once
#include "platform/types.h"
#include <cstddef>
#include <cstdint>
#include <memory>

class FarBlock {
  public:
    // Null when the system cannot give `bytes` bytes. `zeroed` clears them.
    static std::unique_ptr<FarBlock> Allocate(size_t bytes, bool zeroed);
    ~FarBlock();
    FarBlock(const FarBlock&) = delete;
    FarBlock& operator=(const FarBlock&) = delete;

    FARPTR address() const { return farAddress; }
    uint8_t* data() const { return native; }
    size_t size() const { return bytes; }
    template <typename Record> Record& As() const { return *reinterpret_cast<Record*>(native); }

  private:
    FarBlock(HGLOBAL block, FARPTR address, uint8_t* data, size_t size)
        : handle(block), farAddress(address), native(data), bytes(size) {}
    HGLOBAL handle;
    FARPTR farAddress;
    uint8_t* native;
    size_t bytes;
};
