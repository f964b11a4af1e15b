#include "ui/dialogs/PwdsDialogLayout.h"

#include <algorithm>

namespace PwdsDialogLayout {

namespace {

constexpr int kBottomMargin = 15;

}

Layout Compute(const Input &input)
{
    const Design &design = input.design;
    Layout layout;

    const int shift = input.header ? input.header->height() : 0;
    int widest = input.header ? input.header->width() : 0;
    layout.headerVisible = input.header.has_value();

    layout.buttonTop = design.buttonTop;
    for (int i = 0; i < FieldCount; ++i) {
        layout.labelTops[i] = design.labelTops[i] + shift;
        layout.editTops[i] = design.editTops[i] + shift;
        layout.fieldVisible[i] = input.labelWidths[i].has_value();
        if (!layout.fieldVisible[i])
            continue;
        // The buttons take the place of the next field, or their own after the last one.
        layout.buttonTop = shift + (i + 1 < FieldCount ? design.editTops[i + 1] : design.buttonTop);
        widest = std::max(widest, *input.labelWidths[i]);
    }

    const int clientHeight = layout.buttonTop + design.buttonHeight + kBottomMargin;
    // Centred for the width as drawn; widening for a long text keeps the left edge in place.
    // Division truncates towards zero, also when the window is larger than the screen.
    layout.windowTopLeft = QPoint(input.screen.x() + (input.screen.width() - design.clientWidth) / 2,
                                  input.screen.y() + (input.screen.height() - clientHeight) / 2);

    const int clientWidth = std::max(design.clientWidth, 2 * design.editLeft + widest);
    layout.client = QSize(clientWidth, clientHeight);
    layout.editWidth = clientWidth - 2 * design.editLeft;
    return layout;
}

}
