#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

void SystemClipboard::SetText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

QString SystemClipboard::GetText() const
{
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}
