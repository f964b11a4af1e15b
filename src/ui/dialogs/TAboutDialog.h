#pragma once

#include "store/KeyMaterial.h"
#include "ui/dialogs/UrlOpener.h"

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class TAboutDialog;
}

namespace AboutInfo {

inline const QString kProductName = QStringLiteral("Sekrova");

// "Version: ...", CR LF, "Build date: ..., ...", and two CR LF.
QString VersionText();

}

// The product name, the maker's contact lines and the about text handed in. The home page
// and mail lines open through `openUrl`. The dialog grows to fit a long about text.
class TAboutDialog : public QDialog
{
    Q_OBJECT

public:
    TAboutDialog(const QString &aboutText, QWidget *owner, const QString &productName, UrlOpener openUrl);
    ~TAboutDialog() override;

    // Below the about text: the open datafile's path and its protection. Without a call the
    // dialog names no datafile.
    void ShowDatafile(const QString &path, KeyMaterial::Protection protection);

    // True once the dialog was closed with OK.
    bool WasConfirmed() const { return m_confirmed; }

private:
    void OkButtonClick();

    std::unique_ptr<Ui::TAboutDialog> m_ui;
    UrlOpener m_openUrl;
    bool m_confirmed = false;
};
