#pragma once

#include "store/DatafileSession.h"
#include "store/PasswordData.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class PasswordDataHolder;
class QDialog;
class TMain;

// An entry written into a test datafile. Its other fields follow from the description:
// user name description + "-user", password description + "-pw", one info line "About " + description.
struct TestEntry
{
    QString description;
    qint32 expiryDay = PasswordData::kNoExpiryDate;
    bool reported = false;
    qint32 warningPeriod = 3;
};

// Writes a datafile with these entries, as the program would have saved it.
bool WriteDatafile(const QString &path, const QByteArray &password, const QList<TestEntry> &entries);
// Reads a datafile back through the store, the way the program opens it, without writing
// to it; throws when it does not open.
std::unique_ptr<DatafileSession> Reopen(const QString &path, const QByteArray &password);
QStringList Descriptions(const PasswordDataHolder &holder);
QByteArray FileBytes(const QString &path);

// The main window as the user sees it.
int SelectedRow(const TMain &window);
QString ShownUserName(const TMain &window);
QString ShownPassword(const TMain &window);
bool IsMasked(const TMain &window);
// Triggers a menu item, tool button or popup item by its name.
void Trigger(TMain &window, const char *action);

// Acting on an open dialog.
void Type(QDialog *dialog, const char *field, const QString &text);
void Click(QDialog *dialog, const char *button);

// Fills the entry editor's fields (a null text leaves a field as it is) and presses `button`.
struct EditorInput
{
    QString description;
    QString userName;
    QString password;
    QStringList info;
    // Ticks "Use expiry date:" and picks this day when valid.
    QDate expiry;
};
std::function<void(QDialog *)> FillEditor(const EditorInput &input, const char *button = "AddButton");
