#include "ui/common/LinkScanner.h"
#include "ui/common/LinkedInfoTextBox.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>
#include <QTextCursor>

namespace {

// An info text of about `size` characters in lines like those people keep: words, a web
// address or a mail address now and then, labels with colons.
QString TypicalInfoText(qsizetype size)
{
    const QString lines[] = {
        QStringLiteral("Login page: https://www.example.com/account/login?next=home"),
        QStringLiteral("Support mail support@example.com, phone +44 20 7946 0000"),
        QStringLiteral("Security question: name of the first school; answer in the notes below"),
        QStringLiteral("Old site www.example.org:8080/legacy (do not use)"),
        QStringLiteral("Customer number 4711-0815, contract renewed every year in March"),
    };
    QString text;
    text.reserve(size + 100);
    for (qsizetype i = 0; text.size() < size; ++i)
        text += lines[i % 5] + QLatin1Char('\n');
    return text;
}

// Short links packed as densely as the delimiters allow: one link every four characters.
QString DenseLinks(qsizetype size)
{
    return QStringLiteral("a@b ").repeated(size / 4);
}

// No delimiter at all: one word of the whole size, full of patterns.
QString OneLongWord(qsizetype size)
{
    return QStringLiteral("wwwhttp://@").repeated(size / 11);
}

template<QString (*MakeText)(qsizetype)>
void ScanLinks(benchmark::State &state)
{
    const QString text = MakeText(state.range(0));
    LinkDataHolder links;
    for (auto _ : state) {
        LinkScanner::ScanLinks(text, links);
        benchmark::DoNotOptimize(links.GetCount());
    }
    state.counters["links"] = double(links.GetCount());
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
    state.SetComplexityN(text.size());
}

// What a keystroke costs in the entry editor: the change, the scan of the whole text and
// the highlighting of the links in view.
void TypeInTextBox(benchmark::State &state)
{
    LinkedInfoTextBox box;
    box.resize(600, 300);
    box.show();
    box.setPlainText(TypicalInfoText(state.range(0)));
    box.moveCursor(QTextCursor::End);
    QApplication::processEvents();
    for (auto _ : state)
        box.textCursor().insertText(QStringLiteral("x"));
    state.counters["links"] = double(box.GetLinks().GetCount());
    state.SetComplexityN(state.range(0));
}

}

BENCHMARK(ScanLinks<TypicalInfoText>)->RangeMultiplier(4)->Range(64 << 10, 4 << 20)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(ScanLinks<DenseLinks>)->RangeMultiplier(4)->Range(64 << 10, 4 << 20)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(ScanLinks<OneLongWord>)->RangeMultiplier(4)->Range(64 << 10, 4 << 20)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(TypeInTextBox)->RangeMultiplier(4)->Range(64 << 10, 4 << 20)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
