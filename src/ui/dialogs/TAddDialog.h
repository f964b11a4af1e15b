#pragma once

#include "platform/Shell.h"
#include "ui/dialogs/PasswordGenerator.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

class LinkedInfoTextBox;

namespace Ui {
class TAddDialog;
}

// The modal editor for a new or a changed entry: description, user name, password, the
// additional info with its links, and an optional expiry date. It only collects text; the
// caller fills it, shows it, reads it back after the modal show and builds the entry.
// The one thing it refuses is text the datafile cannot hold: Add and Save then say which
// character is at fault, select it and keep the dialog open.
class TAddDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kTickInterval{3000};

    // Edit mode shows Save where add mode shows Add; either answers Enter. The picker starts
    // on `today` + 30 days. `tickInterval` is the seam tests shorten the ticker with.
    TAddDialog(QWidget *owner, const QString &caption, bool editMode, Shell &shell = SystemShell::Instance(),
               RandomSource &random = SystemRandomSource(), QDate today = QDate::currentDate(),
               std::chrono::milliseconds tickInterval = kTickInterval);
    ~TAddDialog() override;

    void SetDescriptionText(const QString &text);
    void SetUserNameText(const QString &text);
    void SetPasswordText(const QString &text);
    void SetInfoLines(const QStringList &lines);
    // Ticks the box and enables the picker exactly when ticked.
    void SetUseExpiryDate(bool use);
    // The day against which IsExpiryDateChanged() judges; the picker moves to it too.
    void SetReferenceDate(const QDate &date);

    // True only after Add or Save closed the dialog.
    bool IsAccepted() const { return m_accepted; }
    // Whether the picker shows another day than the reference date; still valid after close.
    bool IsExpiryDateChanged() const;
    // Whether any field differs from what it showed when the dialog came on screen.
    bool HasUnsavedInput() const;

    QString GetDescriptionText() const;
    QString GetUserNameText() const;
    QString GetPasswordText() const;
    QStringList GetInfoLines() const;
    bool IsUseExpiryDate() const;
    // The picker's date and its day number, ticked or not; the caller decides by IsUseExpiryDate().
    QDate GetExpiryDate() const;
    qint32 GetExpiryDay() const;

    // The info text box, whose link highlighting the ticker tidies.
    LinkedInfoTextBox *InfoRichEdit() const;
    // The ticker's job: removes the highlighting of the links found since the last tick, so
    // that they show for a few seconds after each change of the info text.
    void TidyLinkHighlighting();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Fields
    {
        QString description;
        QString userName;
        QString password;
        QString info;
        bool useExpiryDate = false;
        QDate expiryDate;

        bool operator==(const Fields &) const = default;
    };

    Fields CurrentFields() const;
    void CancelButtonClick();
    void UseExpiryDateCheckBoxClick();
    void GeneratePasswordButtonClick();
    void AddOrSaveButtonClick();
    bool RefuseUnstorableText();

    std::unique_ptr<Ui::TAddDialog> m_ui;
    RandomSource &m_random;
    QTimer m_ticker;
    QDate m_referenceDate;
    std::optional<Fields> m_shownFields;
    bool m_accepted = false;
};
