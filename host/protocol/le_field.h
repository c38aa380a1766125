// Little-endian integer fields stored as bytes: a host record built from them has
// alignment 1 and the exact byte layout its declaration shows, with no packing pragma.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

template <typename T> struct LeField {
    static_assert(std::is_integral_v<T>);
    uint8_t bytes[sizeof(T)];

    constexpr T get() const {
        using U = std::make_unsigned_t<T>;
        U value = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            value = static_cast<U>(value | (static_cast<U>(bytes[i]) << (8 * i)));
        return static_cast<T>(value);
    }
    constexpr void set(T value) {
        using U = std::make_unsigned_t<T>;
        U raw = static_cast<U>(value);
        for (size_t i = 0; i < sizeof(T); ++i)
            bytes[i] = static_cast<uint8_t>(raw >> (8 * i));
    }
};

using le16 = LeField<int16_t>;
using ule16 = LeField<uint16_t>;
using le32 = LeField<int32_t>;
using ule32 = LeField<uint32_t>;

static_assert(sizeof(le16) == 2 && alignof(le16) == 1);
static_assert(sizeof(le32) == 4 && alignof(le32) == 1);
