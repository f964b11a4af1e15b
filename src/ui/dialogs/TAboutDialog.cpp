#include "ui/dialogs/TAboutDialog.h"

#include "platform/WindowPlacement.h"
#include "ui/dialogs/EncryptionText.h"
#include "ui/dialogs/Version.h"
#include "ui_TAboutDialog.h"

#include <QFile>
#include <QFont>
#include <QIcon>
#include <QPushButton>
#include <QUrl>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QFont LabelFont(const QString &family, int pixelSize, bool bold)
{
    QFont font(family);
    // Falls back to a serif face where the family is not installed.
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

}

namespace AboutInfo {

QString VersionText()
{
    return QStringLiteral("Version: ") + QLatin1String(kSekrovaVersion) + kCrLf + QStringLiteral("Build date: ")
        + QStringLiteral("Feb 25 2004") + QStringLiteral(", ") + QStringLiteral("15:03:20") + kCrLf + kCrLf;
}

}

TAboutDialog::TAboutDialog(const QString &aboutText, QWidget *owner, const QString &productName, UrlOpener openUrl)
    : QDialog(owner), m_ui(std::make_unique<Ui::TAboutDialog>()), m_openUrl(std::move(openUrl))
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowStaysOnTopHint);

    // The logo comes with the program's icons; a build without them keeps the space empty.
    const QString logo = QStringLiteral(":/icons/logo.svg");
    if (QFile::exists(logo))
        m_ui->LogoImage->setPixmap(QIcon(logo).pixmap(m_ui->LogoImage->size()));
    m_ui->ProductLabel->setFont(LabelFont(QStringLiteral("Copperplate Gothic Bold"), 24, true));
    m_ui->ProductLabel->setText(QLatin1Char('"') + productName + QLatin1Char('"'));
    m_ui->AboutLabel->setFont(LabelFont(QStringLiteral("Times New Roman"), 13, false));
    // Labels break lines at LF; a lone CR would show as a stray glyph.
    m_ui->AboutLabel->setText(QString(aboutText).replace(kCrLf, QStringLiteral("\n")));

    const auto open = [this](const QString &link) { m_openUrl(QUrl(link)); };
    connect(m_ui->CompanyHomePageLabel, &QLabel::linkActivated, this, open);
    connect(m_ui->MailAddressLabel, &QLabel::linkActivated, this, open);
    connect(m_ui->OkButton, &QPushButton::clicked, this, &TAboutDialog::OkButtonClick);
    // Enter closes the dialog; the links are reached with Tab or the mouse.
    m_ui->OkButton->setDefault(true);
    m_ui->OkButton->setFocus();

    adjustSize();
    WindowPlacement::CentreOnScreen(*this);
}

TAboutDialog::~TAboutDialog() = default;

void TAboutDialog::ShowDatafile(const QString &path, KeyMaterial::Protection protection)
{
    m_ui->DatafileLabel->setFont(m_ui->AboutLabel->font());
    m_ui->DatafileLabel->setText(QStringLiteral("Datafile: ") + path + QLatin1Char('\n') + EncryptionText(protection));
    m_ui->DatafileLabel->show();
    adjustSize();
    WindowPlacement::CentreOnScreen(*this);
}

void TAboutDialog::OkButtonClick()
{
    m_confirmed = true;
    accept();
}
