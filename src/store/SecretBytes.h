#pragma once

#include <QByteArray>

// Key material and other secrets: kept in guarded memory, locked out of swap where the system
// allows, and wiped when released. Move-only, so no stray copy outlives its owner.
class SecretBytes
{
public:
    SecretBytes() = default;
    // `size` bytes, zeroed. Throws std::bad_alloc when the memory cannot be had.
    explicit SecretBytes(qsizetype size);
    SecretBytes(SecretBytes &&other) noexcept;
    SecretBytes &operator=(SecretBytes &&other) noexcept;
    SecretBytes(const SecretBytes &) = delete;
    SecretBytes &operator=(const SecretBytes &) = delete;
    ~SecretBytes();

    unsigned char *data() { return m_data; }
    const unsigned char *data() const { return m_data; }
    qsizetype size() const { return m_size; }

private:
    unsigned char *m_data = nullptr;
    qsizetype m_size = 0;
};

namespace Secrets {

// Readies the cryptographic library; safe to call any number of times, from any thread.
// Throws std::runtime_error when it cannot start (no source of randomness).
void Initialize();

// Overwrites the whole buffer of `bytes`, spare capacity included, then empties it. Call it
// where the last copy of a secret text dies: a buffer still shared with another QByteArray
// is left to that one and only emptied here.
void Wipe(QByteArray &bytes);

}
