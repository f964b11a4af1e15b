#pragma once

class QLineEdit;

// A password is read here and typed elsewhere character by character: it is shown in the
// desktop's fixed-pitch font, whose look-alikes (0 and O, l and I and 1) differ, at the size
// of the field's own font.
void ShowInPasswordFont(QLineEdit &field);
