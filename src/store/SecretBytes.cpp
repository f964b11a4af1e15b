/*
 * Backs SecretBytes with libsodium's guarded allocator, starting the library before the first
 * allocation, and wipes QByteArray buffers in place.
 */
#include "store/SecretBytes.h"

#include <sodium.h>

#include <new>
#include <stdexcept>
#include <utility>

SecretBytes::SecretBytes(qsizetype size)
{
    // Zero or a negative size leaves an empty object with a null pointer.
    if (size <= 0)
        return;
    Secrets::Initialize();
    m_data = static_cast<unsigned char *>(sodium_malloc(std::size_t(size)));
    if (!m_data)
        throw std::bad_alloc();
    m_size = size;
    sodium_memzero(m_data, std::size_t(size));
}

SecretBytes::SecretBytes(SecretBytes &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0))
{
}

SecretBytes &SecretBytes::operator=(SecretBytes &&other) noexcept
{
    if (this != &other) {
        // The self-check keeps a self-move from freeing its own buffer.
        sodium_free(m_data);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

SecretBytes::~SecretBytes()
{
    sodium_free(m_data); // wipes before it frees; nothing for null
}

namespace Secrets {

void Initialize()
{
    // The static makes sodium_init run once; a failed start throws on every later call.
    static const int result = sodium_init();
    if (result < 0)
        throw std::runtime_error("the cryptographic library cannot start");
}

void Wipe(QByteArray &bytes)
{
    if (bytes.isDetached()) {
        QByteArray::DataPointer &buffer = bytes.data_ptr();
        // Starts before data() so that the free space on both sides is wiped as well.
        char *begin = bytes.data() - buffer.freeSpaceAtBegin();
        sodium_memzero(begin, std::size_t(buffer.freeSpaceAtBegin() + bytes.size() + buffer.freeSpaceAtEnd()));
    }
    bytes.clear();
}

}
