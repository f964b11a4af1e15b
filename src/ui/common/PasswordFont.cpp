/*
 * Swaps a field's font for the system fixed-pitch font while keeping the field's own size.
 */
#include "ui/common/PasswordFont.h"

#include <QFont>
#include <QFontDatabase>
#include <QLineEdit>

void ShowInPasswordFont(QLineEdit &field)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QFont &own = field.font();
    // pointSizeF is -1 for a font sized in pixels.
    if (own.pointSizeF() > 0)
        font.setPointSizeF(own.pointSizeF());
    else
        font.setPixelSize(own.pixelSize());
    field.setFont(font);
}
