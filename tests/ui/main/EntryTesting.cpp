/*
 * Helpers shared by the main window tests. They write datafiles through the store, reopen them
 * read-only to check what was saved, and drive the window and its dialogs by finding widgets
 * through their object names. FillEditor returns a callable meant to be queued on a ModalScript,
 * so it runs only once the entry editor is shown.
 */
#include "EntryTesting.h"

#include "store/DatafileSession.h"
#include "store/KeyMaterial.h"
#include "store/PasswordDataHolder.h"
#include "store/Windows1252.h"
#include "ui/main/TMain.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTextEdit>

#include <stdexcept>

namespace {

// Test texts are turned into the store's single-byte form here, so every field written by
// WriteDatafile goes through the same encoding.
QByteArray Bytes(const QString &text)
{
    return Windows1252::EncodeKnownGood(text);
}

QLineEdit *Field(const TMain &window, const char *name)
{
    return window.findChild<QLineEdit *>(QLatin1String(name));
}

}

bool WriteDatafile(const QString &path, const QByteArray &password, const QList<TestEntry> &entries)
{
    // Creates the file with a key made from the legacy password; a null session means creation
    // failed and nothing is written.
    const std::unique_ptr<DatafileSession> session =
        DatafileSession::Create(path, KeyMaterial::ForLegacyPassword(password)).session;
    if (!session)
        return false;
    for (const TestEntry &entry : entries) {
        // Each entry's other fields follow from its description: "mail" gives user "mail-user",
        // password "mail-pw" and the single info line "About mail". The modified stamp is the same
        // fixed text for every entry.
        session->Entries().Add(PasswordData(
            Bytes(entry.description), Bytes(entry.description + QStringLiteral("-user")),
            Bytes(entry.description + QStringLiteral("-pw")), QByteArrayLiteral("Modified: 01.02.2026, 10:00:00"),
            entry.expiryDay, entry.reported, entry.warningPeriod,
            QList<QByteArray>{Bytes(QStringLiteral("About ") + entry.description)}));
    }
    // Entries only reach disk here, so the result is false when the save fails even though every
    // Add ran.
    return session->Save().Ok();
}

std::unique_ptr<DatafileSession> Reopen(const QString &path, const QByteArray &password)
{
    // ReadOnly lets a test inspect what the window saved without changing the file.
    DatafileSession::OpenResult opened =
        DatafileSession::Open(path, KeyMaterial::ForLegacyPassword(password), DatafileSession::Access::ReadOnly);
    if (!opened.session)
        throw std::runtime_error("the datafile does not open: " + opened.error.toStdString());
    return std::move(opened.session);
}

QStringList Descriptions(const PasswordDataHolder &holder)
{
    QStringList descriptions;
    // Descriptions come back in the holder's index order, which is the order a test compares
    // against.
    for (int i = 0; i < holder.GetCount(); ++i)
        descriptions.append(holder.Get(i)->Description());
    return descriptions;
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened yields an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int SelectedRow(const TMain &window)
{
    const QModelIndex current = window.findChild<QListView *>(QStringLiteral("DescriptionListBox"))->currentIndex();
    // Gives -1 when the list has no current index, as when no entry is selected.
    return current.isValid() ? current.row() : -1;
}

QString ShownUserName(const TMain &window)
{
    return Field(window, "UserNameNonEdit")->text();
}

QString ShownPassword(const TMain &window)
{
    return Field(window, "PasswordNonEdit")->text();
}

bool IsMasked(const TMain &window)
{
    // True only when both the user name and the password field hide their text.
    return Field(window, "UserNameNonEdit")->echoMode() == QLineEdit::Password
           && Field(window, "PasswordNonEdit")->echoMode() == QLineEdit::Password;
}

void Trigger(TMain &window, const char *action)
{
    window.findChild<QAction *>(QLatin1String(action))->trigger();
}

void Type(QDialog *dialog, const char *field, const QString &text)
{
    dialog->findChild<QLineEdit *>(QLatin1String(field))->setText(text);
}

void Click(QDialog *dialog, const char *button)
{
    dialog->findChild<QPushButton *>(QLatin1String(button))->click();
}

std::function<void(QDialog *)> FillEditor(const EditorInput &input, const char *button)
{
    // The input is copied into the callable, but button is kept as a pointer, so it must outlive
    // the call; the default is a string literal.
    return [input, button](QDialog *editor) {
        const std::pair<const char *, QString> fields[] = {
            {"DescriptionEdit", input.description}, {"UserNameEdit", input.userName}, {"PasswordEdit", input.password}};
        for (const auto &[name, text] : fields) {
            // A null text leaves its field alone, while an empty but non-null text clears it.
            if (!text.isNull())
                Type(editor, name, text);
        }
        // Info lines are joined with newlines into the rich edit; an empty list leaves it
        // untouched.
        if (!input.info.isEmpty())
            editor->findChild<QTextEdit *>(QStringLiteral("InfoRichEdit"))->setPlainText(input.info.join(QLatin1Char('\n')));
        if (input.expiry.isValid()) {
            // The checkbox is ticked before the date is set; an invalid date leaves the expiry
            // option as it was.
            editor->findChild<QCheckBox *>(QStringLiteral("UseExpiryDateCheckBox"))->setChecked(true);
            editor->findChild<QDateEdit *>(QStringLiteral("ExpiryDatePicker"))->setDate(input.expiry);
        }
        // The button is pressed last, after every field holds its value.
        Click(editor, button);
    };
}
