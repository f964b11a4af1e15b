/*
 * Builds and runs the modal prompt for one to three masked password fields under an optional
 * header. The constructor sets up the generated form, caps each field's length with LengthLimit,
 * wires the two buttons and then calls LayOut once. LayOut hands the designed positions and the
 * measured header and label sizes to PwdsDialogLayout::Compute, then applies the geometry it
 * returns. OfferProtectionChoice may later grow the window to make room for StrongCheckBox above
 * the buttons. Showing, reactivation and Escape steer the focus and m_confirmed, and callers read
 * the fields and flags after exec returns.
 */
#include "ui/dialogs/TPasswordsDialog.h"

#include "platform/MessageBoxes.h"
#include "platform/WindowPlacement.h"
#include "ui/dialogs/PwdsDialogLayout.h"
#include "ui_TPasswordsDialog.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QValidator>

#include <array>

namespace {

// Refuses an edit that would make the text too long as a whole, so that a pasted password
// is never cut short without the user noticing.
class LengthLimit : public QValidator
{
public:
    LengthLimit(int maximum, QObject *parent) : QValidator(parent), m_maximum(maximum) {}

    State validate(QString &text, int &) const override
    {
        // Invalid, unlike Intermediate, makes the line edit refuse the change and keep its
        // previous text, so with a maximum of 99 a 100-character paste is rejected whole rather
        // than stored as its first 99 characters.
        return text.size() <= m_maximum ? Acceptable : Invalid;
    }

private:
    int m_maximum;
};

}

TPasswordsDialog::TPasswordsDialog(QWidget *owner, const QString &header, const QString &firstLabel,
                                   const QString &secondLabel, const QString &thirdLabel)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                         | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                         | Qt::WindowStaysOnTopHint),
      ui(std::make_unique<Ui::TPasswordsDialog>())
{
    ui->setupUi(this);
    ui->OkButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    ui->CancelButton->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    ui->StrongCheckBox->hide(); // only the change of password offers the choice
    // Each validator is parented to its own edit, so Qt deletes it together with that field.
    for (QLineEdit *edit : {ui->PasswordOneEdit, ui->PasswordTwoEdit, ui->PasswordThreeEdit})
        edit->setValidator(new LengthLimit(MaxPasswordLength, edit));

    connect(ui->OkButton, &QPushButton::clicked, this, &TPasswordsDialog::OkButtonClick);
    connect(ui->CancelButton, &QPushButton::clicked, this, &TPasswordsDialog::CancelButtonClick);

    // LayOut reads the positions that setupUi gave the widgets, so it has to run after setupUi and
    // before anything else moves them.
    LayOut(header, firstLabel, secondLabel, thirdLabel);
}

TPasswordsDialog::~TPasswordsDialog() = default;

QString TPasswordsDialog::PasswordOne() const
{
    return ui->PasswordOneEdit->text();
}

QString TPasswordsDialog::PasswordTwo() const
{
    return ui->PasswordTwoEdit->text();
}

QString TPasswordsDialog::PasswordThree() const
{
    return ui->PasswordThreeEdit->text();
}

void TPasswordsDialog::ClearPasswords()
{
    ui->PasswordOneEdit->clear();
    ui->PasswordTwoEdit->clear();
    ui->PasswordThreeEdit->clear();
}

void TPasswordsDialog::OfferProtectionChoice(bool strong)
{
    constexpr int gap = 8;
    QCheckBox *box = ui->StrongCheckBox;
    box->setChecked(strong);
    // adjustSize comes first so that the height and width read below match the box's text.
    box->adjustSize();
    box->move(box->x(), ui->OkButton->y());
    box->show();
    // The shift equals the box height plus the gap. For example, a 20-pixel box moves buttons at
    // y=150 down to 178 and a 200-pixel-high window grows to 228.
    const int shift = box->height() + gap;
    ui->OkButton->move(ui->OkButton->x(), ui->OkButton->y() + shift);
    ui->CancelButton->move(ui->CancelButton->x(), ui->CancelButton->y() + shift);
    // Width only grows: it becomes the larger of the current width and the box's right edge plus
    // the gap.
    setFixedSize(qMax(width(), box->x() + box->width() + gap), height() + shift);
    // The taller window may now reach past the screen's edge, so it is placed again.
    WindowPlacement::KeepOnScreen(*this);
}

bool TPasswordsDialog::StrongChosen() const
{
    return ui->StrongCheckBox->isChecked();
}

void TPasswordsDialog::LayOut(const QString &header, const QString &firstLabel, const QString &secondLabel,
                              const QString &thirdLabel)
{
    // Index i ties together a label, its edit and its text across these parallel arrays.
    const std::array<QLabel *, PwdsDialogLayout::FieldCount> labels = {
        ui->PasswordOneLabel, ui->PasswordTwoLabel, ui->PasswordThreeLabel};
    const std::array<QLineEdit *, PwdsDialogLayout::FieldCount> edits = {
        ui->PasswordOneEdit, ui->PasswordTwoEdit, ui->PasswordThreeEdit};
    const std::array<QString, PwdsDialogLayout::FieldCount> labelTexts = {firstLabel, secondLabel, thirdLabel};

    PwdsDialogLayout::Input input;
    // These are the form's designed positions, read before anything is moved. Compute starts from
    // them and from the sizes measured below.
    input.design = {{labels[0]->y(), labels[1]->y(), labels[2]->y()},
                    {edits[0]->y(), edits[1]->y(), edits[2]->y()},
                    edits[0]->x(),
                    ui->OkButton->y(),
                    ui->OkButton->height(),
                    width()};
    // With an empty header nothing is measured, and input.header is left as it was.
    if (!header.isEmpty()) {
        ui->HeaderLabel->setText(MessageBoxes::LinesForDisplay(header));
        ui->HeaderLabel->adjustSize();
        input.header = ui->HeaderLabel->size();
    }
    // Empty texts are skipped, so their labels keep their designed text and their width in input
    // is not filled in.
    for (int i = 0; i < PwdsDialogLayout::FieldCount; ++i) {
        if (labelTexts[i].isEmpty())
            continue;
        labels[i]->setText(labelTexts[i]);
        labels[i]->adjustSize();
        input.labelWidths[i] = labels[i]->width();
    }
    const QScreen *screen = this->screen();
    // screen() may be null, and then the dialog's own size at the origin is passed as the screen
    // area.
    input.screen = screen ? screen->geometry() : QRect(QPoint(0, 0), size());

    const PwdsDialogLayout::Layout layout = PwdsDialogLayout::Compute(input);
    ui->HeaderLabel->setVisible(layout.headerVisible);
    // Hidden fields are still moved and sized, so every field carries the computed geometry.
    for (int i = 0; i < PwdsDialogLayout::FieldCount; ++i) {
        labels[i]->setVisible(layout.fieldVisible[i]);
        edits[i]->setVisible(layout.fieldVisible[i]);
        labels[i]->move(labels[i]->x(), layout.labelTops[i]);
        // Edits keep their designed x and height. Only their top and their shared width change.
        edits[i]->setGeometry(edits[i]->x(), layout.editTops[i], layout.editWidth, edits[i]->height());
    }
    ui->OkButton->move(ui->OkButton->x(), layout.buttonTop);
    ui->CancelButton->move(ui->CancelButton->x(), layout.buttonTop);
    setFixedSize(layout.client);
    move(layout.windowTopLeft);
    // The window is placed from the layout first and then kept within the screen.
    WindowPlacement::KeepOnScreen(*this);
}

void TPasswordsDialog::showEvent(QShowEvent *event)
{
    // The base handler runs first, so the window is already shown when it is activated and a field
    // takes focus.
    QDialog::showEvent(event);
    DisplayWindow();
}

// Coming back to the front puts the caret into the first field again. Repaints do not,
// or the caret would jump out of the second field while the user types there.
void TPasswordsDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // ActivationChange comes both when the window gains and when it loses the active state.
    // isActiveWindow limits the refocus to gaining it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FocusFirstField();
}

// Escape acts as CancelButton, so it clears the confirmed flag; the close box does not.
void TPasswordsDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Clicking the button runs CancelButtonClick through its connection, which clears
        // m_confirmed before rejecting. Only Escape without modifiers is taken here, and every
        // other key keeps QDialog's handling.
        ui->CancelButton->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// A newly shown window is already in front; it still has to take the keyboard, as when
// the prompt appears from the notification area while another application is active.
void TPasswordsDialog::DisplayWindow()
{
    activateWindow();
    FocusFirstField();
}

void TPasswordsDialog::FocusFirstField()
{
    // Fields are tried in order, and the first one not explicitly hidden gets focus. With only the
    // second and third fields shown, the second one gets focus.
    for (QLineEdit *edit : {ui->PasswordOneEdit, ui->PasswordTwoEdit, ui->PasswordThreeEdit}) {
        if (!edit->isHidden()) {
            edit->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
    }
}

void TPasswordsDialog::OkButtonClick()
{
    // The flag is set before accept so that it is in place by the time exec returns.
    m_confirmed = true;
    accept();
}

void TPasswordsDialog::CancelButtonClick()
{
    m_confirmed = false;
    reject();
}
