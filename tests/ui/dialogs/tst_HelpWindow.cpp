/*
 * Checks the help window: ShowHelp opens or reuses the window for an owner at the introduction,
 * and every topic from HelpTopics::All loads a titled page of real length. Every link inside the
 * help pages must resolve to a known topic, and the topic list, browser links and back button must
 * stay in step. The window's parts are reached through their object names HelpBrowser,
 * HelpTopicsList and BackButton.
 */
#include "ui/dialogs/HelpWindow.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>

Q_DECLARE_METATYPE(HelpTopics::Topic)

class TestHelpWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensAtTheIntroduction();
    void everyTopicHasItsPage_data();
    void everyTopicHasItsPage();
    void helpLinksLeadToHelpPages();
    void topicListAndLinksNavigate();
};

void TestHelpWindow::opensAtTheIntroduction()
{
    QWidget owner;
    HelpWindow *help = ShowHelp(owner);
    QVERIFY(help->isVisible());
    QCOMPARE(help->parentWidget(), &owner);
    QCOMPARE(help->CurrentTopic(), QStringLiteral("Introduction"));
    auto *browser = help->findChild<QTextBrowser *>(QStringLiteral("HelpBrowser"));
    QCOMPARE(browser->documentTitle(), QStringLiteral("Introduction"));
    QVERIFY(browser->toPlainText().contains(QStringLiteral("master password")));
    QCOMPARE(help->findChild<QListWidget *>(QStringLiteral("HelpTopicsList"))->currentItem()->text(),
             QStringLiteral("Introduction"));

    // A second request raises the same window at the topic asked for.
    help->ShowTopic(QStringLiteral("Printing"));
    // Getting the same pointer back shows the window is kept per owner, and the call moves it from
    // Printing back to the introduction.
    QCOMPARE(ShowHelp(owner), help);
    QCOMPARE(help->CurrentTopic(), QStringLiteral("Introduction"));
}

void TestHelpWindow::everyTopicHasItsPage_data()
{
    QTest::addColumn<QString>("title");
    // One row per topic, named by its title, so a failing page shows up by name.
    for (const HelpTopics::Topic &topic : HelpTopics::All())
        QTest::newRow(qPrintable(topic.title)) << topic.title;
}

void TestHelpWindow::everyTopicHasItsPage()
{
    QFETCH(QString, title);
    QWidget owner;
    HelpWindow help(&owner);
    help.ShowTopic(title);
    QCOMPARE(help.CurrentTopic(), title);
    const auto *browser = help.findChild<QTextBrowser *>(QStringLiteral("HelpBrowser"));
    QCOMPARE(browser->documentTitle(), title);
    // More than 400 characters of plain text tells a real page apart from an empty or near-empty
    // document.
    QVERIFY(browser->toPlainText().size() > 400);
}

void TestHelpWindow::helpLinksLeadToHelpPages()
{
    // Captures the href value of each anchor; the pattern only matches double-quoted attributes.
    static const QRegularExpression href(QStringLiteral("<a [^>]*href=\"([^\"]+)\""));
    for (const HelpTopics::Topic &topic : HelpTopics::All()) {
        QFile page(QStringLiteral(":/help/") + topic.page);
        QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(topic.page));
        const QString html = QString::fromUtf8(page.readAll());
        for (const QRegularExpressionMatch &link : href.globalMatch(html)) {
            // Relative links are resolved against the help resource folder, as the browser does
            // when a link is followed, so expiry.html becomes qrc:/help/expiry.html.
            const QUrl target = QUrl(QStringLiteral("qrc:/help/")).resolved(QUrl(link.captured(1)));
            // An empty title means the target is no known topic page; the failure message names
            // the page and the raw link.
            QVERIFY2(!HelpTopics::TitleOf(target).isEmpty(), qPrintable(topic.page + QStringLiteral(" -> ") + link.captured(1)));
        }
    }
}

void TestHelpWindow::topicListAndLinksNavigate()
{
    QWidget owner;
    HelpWindow *help = ShowHelp(owner);
    auto *list = help->findChild<QListWidget *>(QStringLiteral("HelpTopicsList"));
    auto *browser = help->findChild<QTextBrowser *>(QStringLiteral("HelpBrowser"));
    auto *back = help->findChild<QPushButton *>(QStringLiteral("BackButton"));

    // Row 7 stands for any topic other than the introduction; moving to it puts a page on the
    // history, which must enable Back.
    list->setCurrentRow(7);
    QCOMPARE(help->CurrentTopic(), list->item(7)->text());
    QVERIFY(back->isEnabled());

    browser->setSource(browser->source().resolved(QUrl(QStringLiteral("expiry.html")))); // as a link click does
    QCOMPARE(help->CurrentTopic(), QStringLiteral("Expiry dates"));
    // Following the link must also select the matching list row, not just load the page.
    QCOMPARE(list->currentItem()->text(), QStringLiteral("Expiry dates"));

    // Back returns to the topic of row 7, the page shown before the link.
    back->click();
    QCOMPARE(help->CurrentTopic(), list->item(7)->text());
}

QTEST_MAIN(TestHelpWindow)
#include "tst_HelpWindow.moc"
