#pragma once

class QWidget;

// Enter (and Return) on a focused push button of `window` presses it, as everywhere on the
// desktop, also where the buttons are kept from becoming the default one so that Enter in a
// field does not close the window.
void LetEnterPressFocusedButton(QWidget &window);
