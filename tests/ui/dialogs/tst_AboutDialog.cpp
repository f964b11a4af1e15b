/*
 * Checks the about dialog that is built from AboutInfo::VersionText and the product name: its
 * title and window flags, its labels and OK button, closing by OK or Esc, the clickable contact
 * lines, how it widens for long text, and the datafile line. Each test gives the dialog an
 * OpenedUrls opener in place of the system browser. Every URL the dialog would open then lands in
 * a list that the test can read back.
 */
#include "ui/dialogs/TAboutDialog.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

// Collects the URLs the dialog asks to open instead of opening them. Opener captures this, so the
// OpenedUrls must outlive every dialog that holds the returned function.
struct OpenedUrls
{
    QList<QUrl> urls;
    UrlOpener Opener()
    {
        return [this](const QUrl &url) { urls.append(url); };
    }
};

// Finds the label by object name anywhere below the dialog, not only among its direct children.
QLabel *Label(const QWidget &dialog, const char *name)
{
    return dialog.findChild<QLabel *>(QString::fromLatin1(name));
}

}

class TestAboutDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void versionTextIsVersionThenBuildDateThenAnEmptyLine();
    void showsTheProductAndTheAboutText();
    void closing_data();
    void closing();
    void contactLinesOpenTheHomePageAndAMail();
    void longAboutTextWidensTheDialog();
    void namesTheDatafileOnlyWhenOneIsOpen();
};

void TestAboutDialog::versionTextIsVersionThenBuildDateThenAnEmptyLine()
{
    // Each line ends in CR LF, and an extra CR LF adds a blank line at the end.
    QCOMPARE(AboutInfo::VersionText(),
             QStringLiteral("Version: 2.6.3\r\nBuild date: Feb 25 2004, 15:03:20\r\n\r\n"));
}

void TestAboutDialog::showsTheProductAndTheAboutText()
{
    OpenedUrls opened;
    TAboutDialog dialog(AboutInfo::VersionText(), nullptr, AboutInfo::kProductName, opened.Opener());

    QCOMPARE(dialog.windowTitle(), QStringLiteral("About dialog."));
    // The dialog stays above other windows and offers a close button, but no minimize or maximize
    // button.
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // A freshly built dialog has not been confirmed by anyone.
    QVERIFY(!dialog.WasConfirmed());

    QCOMPARE(Label(dialog, "ProductLabel")->text(), QStringLiteral("\"Sekrova\""));
    // The label holds the text with its breaks as LF. Splitting on LF gives the two lines, then
    // two empty strings from the blank line and the final break.
    QCOMPARE(Label(dialog, "AboutLabel")->text().split(QLatin1Char('\n')),
             (QStringList{QStringLiteral("Version: 2.6.3"), QStringLiteral("Build date: Feb 25 2004, 15:03:20"),
                          QString(), QString()}));
    // The contact lines are only required to be non-empty. The label name is passed as the failure
    // message.
    for (const char *name : {"CompanyNameLabel", "CompanyAddressLabel", "CompanyHomePageLabel", "MailAddressLabel"})
        QVERIFY2(!Label(dialog, name)->text().isEmpty(), name);

    auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("OkButton"));
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    // OK is the default button, so Enter confirms the dialog.
    QVERIFY(ok->isDefault());
}

void TestAboutDialog::closing_data()
{
    // withOk picks how the dialog is closed, and it is also the expected WasConfirmed value.
    QTest::addColumn<bool>("withOk");
    QTest::newRow("OK button") << true;
    QTest::newRow("Esc") << false;
}

void TestAboutDialog::closing()
{
    QFETCH(bool, withOk);
    OpenedUrls opened;
    TAboutDialog dialog(AboutInfo::VersionText(), nullptr, AboutInfo::kProductName, opened.Opener());

    // The zero-delay timer is queued before exec, so it runs inside exec's event loop, when the
    // dialog is the active modal widget.
    QTimer::singleShot(0, this, [withOk] {
        QWidget *shown = QApplication::activeModalWidget();
        if (!shown)
            return;
        if (withOk)
            shown->findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
        else
            QTest::keyClick(shown, Qt::Key_Escape);
    });
    dialog.exec();
    // Esc closes the dialog without confirming, and neither way of closing opens a URL.
    QCOMPARE(dialog.WasConfirmed(), withOk);
    QVERIFY(opened.urls.isEmpty());
}

void TestAboutDialog::contactLinesOpenTheHomePageAndAMail()
{
    OpenedUrls opened;
    TAboutDialog dialog(AboutInfo::VersionText(), nullptr, AboutInfo::kProductName, opened.Opener());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    for (const char *name : {"CompanyHomePageLabel", "MailAddressLabel"}) {
        QLabel *label = Label(dialog, name);
        QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
        // Clicks 4 pixels in from the left edge, halfway down, so the point lies inside the label
        // near the start of its text.
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(4, label->height() / 2));
    }
    // The list has one URL per click, in click order: the home page with the https scheme, then
    // the mail address as a mailto URL whose path holds an @.
    QCOMPARE(opened.urls.size(), 2);
    QCOMPARE(opened.urls.at(0).scheme(), QStringLiteral("https"));
    QCOMPARE(opened.urls.at(1).scheme(), QStringLiteral("mailto"));
    QVERIFY(opened.urls.at(1).path().contains(QLatin1Char('@')));
}

void TestAboutDialog::longAboutTextWidensTheDialog()
{
    OpenedUrls opened;
    const TAboutDialog shortDialog(AboutInfo::VersionText(), nullptr, AboutInfo::kProductName, opened.Opener());
    // VersionText followed by a run of 150 characters with no break makes a line far wider than
    // the default text.
    const QString longText = AboutInfo::VersionText() + QStringLiteral("Licensed to ") + QString(150, QLatin1Char('W'));
    TAboutDialog longDialog(longText, nullptr, AboutInfo::kProductName, opened.Opener());
    longDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&longDialog));

    // shortDialog is never shown, so its width is the width it was constructed with.
    QVERIFY(longDialog.width() > shortDialog.width());
    QLabel *about = Label(longDialog, "AboutLabel");
    // The about label gets at least its preferred width, so the long line is not cut.
    QVERIFY(about->width() >= about->sizeHint().width());
    const int rightEdge = about->mapTo(&longDialog, QPoint(about->width(), 0)).x();
    // The label's right edge, mapped into dialog coordinates, must leave a margin of at least 30
    // pixels. The actual margin is the failure message.
    QVERIFY2(longDialog.width() - rightEdge >= 30, qPrintable(QString::number(longDialog.width() - rightEdge)));
}

void TestAboutDialog::namesTheDatafileOnlyWhenOneIsOpen()
{
    OpenedUrls opened;
    TAboutDialog dialog(AboutInfo::VersionText(), nullptr, AboutInfo::kProductName, opened.Opener());
    QLabel *datafile = Label(dialog, "DatafileLabel");
    // isVisibleTo judges visibility relative to the dialog, so this works without showing the
    // dialog.
    QVERIFY(!datafile->isVisibleTo(&dialog));

    // A file name is only ever text, whatever it looks like.
    const QString path = QStringLiteral("/home/ann/<b>odd</b> & co.skx");
    dialog.ShowDatafile(path, KeyMaterial::Protection::Strong);

    QVERIFY(datafile->isVisibleTo(&dialog));
    // The label shows the prefix and the path, then a line break and the protection level.
    // PlainText format keeps any markup characters in the path as literal text.
    QCOMPARE(datafile->text(), QStringLiteral("Datafile: ") + path + QStringLiteral("\nEncryption: strong"));
    QCOMPARE(datafile->textFormat(), Qt::PlainText);
    // Showing the datafile leaves the first line of the about text unchanged.
    QCOMPARE(Label(dialog, "AboutLabel")->text().split(QLatin1Char('\n')).first(), QStringLiteral("Version: 2.6.3"));
}

QTEST_MAIN(TestAboutDialog)
#include "tst_AboutDialog.moc"
