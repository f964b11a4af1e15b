#include "ui/dialogs/PasswordGenerator.h"

#include <QRandomGenerator>

namespace {

class SystemSource final : public RandomSource
{
public:
    quint32 Draw() override { return QRandomGenerator::system()->generate(); }
};

constexpr quint64 kWordRange = quint64(1) << 32;
// Words at or above the last whole multiple of the alphabet size would favour the first
// characters if reduced modulo the size; they are drawn again instead.
constexpr quint64 kAcceptedWords = kWordRange - kWordRange % PasswordGenerator::kAlphabet.size();

}

RandomSource &SystemRandomSource()
{
    static SystemSource source;
    return source;
}

PasswordGenerator::PasswordGenerator(RandomSource &source)
    : m_source(source)
{
}

QString PasswordGenerator::Generate()
{
    QString password;
    password.reserve(kLength);
    for (int i = 0; i < kLength; ++i)
        password.append(DrawCharacter());
    return password;
}

QChar PasswordGenerator::DrawCharacter()
{
    quint32 word;
    do {
        word = m_source.Draw();
    } while (word >= kAcceptedWords);
    return kAlphabet.at(word % kAlphabet.size());
}
