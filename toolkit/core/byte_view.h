// Little-endian reads over untrusted bytes. ByteView checks every range
// against the end of the bytes before a read, in 64-bit arithmetic so that no
// sum of header fields can wrap; the free functions read from a pointer the
// caller has already checked.
#pragma once

#include <cstddef>
#include <cstdint>

inline uint16_t LoadLe16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t LoadLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline void StoreLe16(uint8_t* p, uint16_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

inline void StoreLe32(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

class ByteView {
public:
    ByteView() = default;
    ByteView(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    const uint8_t* Data() const { return m_data; }
    uint64_t Size() const { return m_size; }

    // True when [offset, offset + length) lies within the bytes.
    bool Holds(uint64_t offset, uint64_t length) const {
        return offset <= m_size && length <= m_size - offset;
    }
    // Reads at an offset the caller has checked with Holds.
    uint16_t U16(uint64_t offset) const { return LoadLe16(m_data + offset); }
    uint32_t U32(uint64_t offset) const { return LoadLe32(m_data + offset); }
    // The bytes from offset on, or an empty view when offset lies past the end.
    ByteView From(uint64_t offset) const {
        return offset <= m_size ? ByteView(m_data + offset, static_cast<size_t>(m_size - offset)) : ByteView();
    }

private:
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
};
