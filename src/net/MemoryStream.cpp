#include "net/MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace net {

namespace {
// The least a stream grows to, so that small writes do not reallocate byte by byte at first.
constexpr std::size_t kMinimumGrowth = 256;
} // namespace

MemoryStream::MemoryStream(std::size_t capacity) : m_Data(capacity) {}

MemoryStream::MemoryStream(std::vector<std::uint8_t> content) : m_Data(std::move(content)), m_iLength(m_Data.size()) {}

void MemoryStream::SetLength(std::size_t length) {
    EnsureCapacity(length);
    if (length > m_iLength) {
        // Bytes left from earlier content must not reappear as new content.
        std::fill(m_Data.begin() + static_cast<std::ptrdiff_t>(m_iLength),
                  m_Data.begin() + static_cast<std::ptrdiff_t>(length), std::uint8_t{0});
    }
    m_iLength = length;
    m_iPosition = std::min(m_iPosition, m_iLength);
}

void MemoryStream::Write(const std::uint8_t* data, std::size_t count) {
    if (count == 0) return;
    const std::size_t end = m_iPosition + count;
    EnsureCapacity(end);
    if (m_iPosition > m_iLength) {
        std::fill(m_Data.begin() + static_cast<std::ptrdiff_t>(m_iLength),
                  m_Data.begin() + static_cast<std::ptrdiff_t>(m_iPosition), std::uint8_t{0});
    }
    std::memcpy(m_Data.data() + m_iPosition, data, count);
    m_iPosition = end;
    m_iLength = std::max(m_iLength, end);
}

std::size_t MemoryStream::Read(std::uint8_t* out, std::size_t count) {
    const std::size_t n = std::min(count, Remaining());
    if (n > 0) std::memcpy(out, m_Data.data() + m_iPosition, n);
    m_iPosition += n;
    return n;
}

void MemoryStream::Zero() {
    std::fill(m_Data.begin(), m_Data.begin() + static_cast<std::ptrdiff_t>(m_iLength), std::uint8_t{0});
}

void MemoryStream::EnsureCapacity(std::size_t needed) {
    if (needed <= m_Data.size()) return;
    // Doubling keeps appends amortised constant; buffers keep their grown capacity across uses.
    m_Data.resize(std::max({needed, m_Data.size() * 2, kMinimumGrowth}));
}

} // namespace net
