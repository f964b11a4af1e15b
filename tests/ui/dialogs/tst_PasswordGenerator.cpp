/*
 * Tests PasswordGenerator through the RandomSource it draws 32-bit words from. A scripted source
 * checks exactly how words map to characters and that biased words are drawn again. A seeded
 * source checks the spread of characters statistically. The default-constructed generator is
 * checked for distinct, well-formed passwords.
 */
#include "ui/dialogs/PasswordGenerator.h"

#include <QList>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <array>
#include <cmath>

namespace {

// Hands out a fixed list of words in order. Once the list runs out it returns 0 and counts each
// extra draw, so a test can see whether the generator drew exactly as many words as were scripted.
class ScriptedSource final : public RandomSource
{
public:
    explicit ScriptedSource(QList<quint32> words) : m_words(std::move(words)) {}

    quint32 Draw() override
    {
        if (m_words.isEmpty()) {
            ++m_overdrawn;
            return 0;
        }
        return m_words.takeFirst();
    }

    qsizetype Unused() const { return m_words.size(); }
    int Overdrawn() const { return m_overdrawn; }

private:
    QList<quint32> m_words;
    int m_overdrawn = 0;
};

// Gives a repeatable stream from a fixed seed, so the statistical checks below give the same
// result on every run.
class SeededSource final : public RandomSource
{
public:
    explicit SeededSource(quint32 seed) : m_generator(seed) {}
    quint32 Draw() override { return m_generator.generate(); }

private:
    QRandomGenerator m_generator;
};

}

class TestPasswordGenerator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mapsWordsToTheAlphabetAndRedrawsTheBiasedTop();
    void isUniformAndIndependentWithASeededSource();
    void systemSourceNeverRepeatsAndCoversTheAlphabet();
};

void TestPasswordGenerator::mapsWordsToTheAlphabetAndRedrawsTheBiasedTop()
{
    // 2^32 = 62 * 69273666 + 4: the four topmost words would favour '0'-'3' and must be drawn again.
    ScriptedSource source({0xFFFFFFFFu, 4294967292u, 4294967291u, 0, 9, 10, 35, 36, 61, 62 + 5});

    // Traced: 0xFFFFFFFF and 4294967292 are at or above 62 * 69273666 and are dropped. 4294967291
    // mod 62 = 61 gives 'z'; then 0, 9, 10, 35, 36 and 61 give '0', '9', 'A', 'Z', 'a' and 'z';
    // and 67 mod 62 = 5 gives '5'.
    QCOMPARE(PasswordGenerator(source).Generate(), QStringLiteral("z09AZaz5"));
    // Ten words in, eight characters out: both counts at zero show the generator neither stops
    // short nor draws past the two redraws.
    QCOMPARE(source.Unused(), 0);
    QCOMPARE(source.Overdrawn(), 0);
}

void TestPasswordGenerator::isUniformAndIndependentWithASeededSource()
{
    const int passwords = 15500;
    const int alphabetSize = int(PasswordGenerator::kAlphabet.size());
    SeededSource source(20240611);
    PasswordGenerator generator(source);
    std::array<int, 62> counts{};
    int equalNeighbours = 0;

    for (int i = 0; i < passwords; ++i) {
        const QString password = generator.Generate();
        QCOMPARE(password.size(), PasswordGenerator::kLength);
        for (int at = 0; at < password.size(); ++at) {
            const qsizetype index = PasswordGenerator::kAlphabet.indexOf(password.at(at));
            QVERIFY2(index >= 0, qPrintable(password));
            ++counts[size_t(index)];
            if (at > 0 && password.at(at) == password.at(at - 1))
                ++equalNeighbours;
        }
    }

    // Chi-square over the 62 characters; 100.9 is the 99.9 % point for 61 degrees of freedom.
    const double expected = double(passwords) * PasswordGenerator::kLength / alphabetSize;
    // With 15500 passwords of 8 characters, each of the 62 characters is expected 124000 / 62 =
    // 2000 times.
    double chiSquare = 0;
    for (const int count : counts)
        chiSquare += (count - expected) * (count - expected) / expected;
    QVERIFY2(chiSquare < 100.9, qPrintable(QString::number(chiSquare)));

    // Neighbouring characters are equal with probability 1/62; allow five standard deviations.
    const double pairs = double(passwords) * (PasswordGenerator::kLength - 1);
    const double expectedEqual = pairs / alphabetSize;
    // Worked: 15500 * 7 = 108500 pairs give 1750 expected equal neighbours and a standard
    // deviation of about 41.5, so the count must lie within roughly 207 of 1750.
    const double deviation = std::sqrt(pairs * (1.0 / alphabetSize) * (1.0 - 1.0 / alphabetSize));
    QVERIFY2(std::abs(equalNeighbours - expectedEqual) < 5 * deviation, qPrintable(QString::number(equalNeighbours)));
}

void TestPasswordGenerator::systemSourceNeverRepeatsAndCoversTheAlphabet()
{
    // Created and dropped for each password, as the callers do, and all within the same second.
    const QRegularExpression shape(QStringLiteral("^[0-9A-Za-z]{8}$"));
    QSet<QString> passwords;
    QSet<QChar> characters;
    for (int i = 0; i < 2000; ++i) {
        // A fresh generator for each password; if generators built close together gave the same
        // stream, the set below would hold fewer than 2000 entries.
        const QString password = PasswordGenerator().Generate();
        QVERIFY2(shape.match(password).hasMatch(), qPrintable(password));
        passwords.insert(password);
        for (const QChar c : password)
            characters.insert(c);
    }
    QCOMPARE(passwords.size(), 2000);
    // Across 16000 characters, every one of the 62 alphabet characters must turn up at least once.
    QCOMPARE(characters.size(), 62);
}

QTEST_GUILESS_MAIN(TestPasswordGenerator)
#include "tst_PasswordGenerator.moc"
