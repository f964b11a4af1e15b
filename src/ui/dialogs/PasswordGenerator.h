#pragma once

#include <QString>
#include <QtGlobal>

// Where the generator's randomness comes from: uniformly distributed 32-bit words.
// Injected so that tests can make the generator deterministic.
class RandomSource
{
public:
    virtual ~RandomSource() = default;
    virtual quint32 Draw() = 0;
};

// The operating system's cryptographic random source; safe to share between threads.
RandomSource &SystemRandomSource();

// Makes random passwords of eight letters and digits, each character drawn uniformly and
// independently from the 62 of '0'-'9', 'A'-'Z' and 'a'-'z'.
class PasswordGenerator
{
public:
    static constexpr int kLength = 8;
    static constexpr QLatin1StringView kAlphabet{
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"};

    explicit PasswordGenerator(RandomSource &source = SystemRandomSource());

    QString Generate();

private:
    QChar DrawCharacter();

    RandomSource &m_source;
};
