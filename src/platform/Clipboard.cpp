/*
 * Puts text on, reads and clears the Clipboard mode of the running QGuiApplication's clipboard,
 * marking text it sets with a password-manager hint.
 */
#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

void SystemClipboard::SetText(const QString &text)
{
    // The hint keeps clipboard managers from remembering user names and passwords.
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    // setMimeData takes ownership, so the pointer is released rather than deleted here.
    QGuiApplication::clipboard()->setMimeData(data.release(), QClipboard::Clipboard);
}

QString SystemClipboard::GetText() const
{
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

void SystemClipboard::Clear()
{
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
}
