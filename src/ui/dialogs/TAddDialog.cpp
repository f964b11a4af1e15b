/*
 * Builds the modal entry editor and checks what it hands back. The caller fills the fields through
 * the setters and then shows the dialog. The first non-spontaneous show records the snapshot that
 * HasUnsavedInput compares with, so fields filled after it count as unsaved input. The same show
 * starts the link-tidying ticker, and a non-spontaneous hide stops it. Add and Save close the
 * dialog only when RefuseUnstorableText finds no character the datafile cannot hold.
 */
#include "ui/dialogs/TAddDialog.h"

#include "platform/MessageBoxes.h"
#include "platform/WindowPlacement.h"
#include "store/ExpiryDay.h"
#include "store/StorableText.h"
#include "ui/common/EnterPressesButton.h"
#include "ui/common/LinkedInfoTextBox.h"
#include "ui/common/PasswordFont.h"
#include "ui_TAddDialog.h"

#include <QHideEvent>
#include <QLocale>
#include <QShowEvent>
#include <QTextCursor>
#include <QValidator>

#include <utility>

namespace {

// The datafile keeps every field on a line of its own, so a line break pasted into one of
// the single-line edits would split the entry. The edits drop them, as web forms do.
class SingleLine final : public QValidator
{
public:
    using QValidator::QValidator;

    // Strips line feeds and carriage returns in place instead of rejecting the text. Walking from
    // the end keeps the indices not yet visited valid, and only breaks before the cursor move it
    // left. Example: "ab", a line feed and "cd" with the cursor at 5 become "abcd" with the cursor
    // at 4.
    State validate(QString &text, int &position) const override
    {
        for (qsizetype i = text.size() - 1; i >= 0; --i) {
            if (text[i] == QLatin1Char('\n') || text[i] == QLatin1Char('\r')) {
                text.remove(i, 1);
                if (i < position)
                    --position;
            }
        }
        return Acceptable;
    }
};

// Units the character at `position` takes: two for one outside the basic plane.
int CharacterLength(const QString &text, qsizetype position)
{
    // A high surrogate in the last unit counts as 1, because the bounds test runs before the next
    // unit is read. A pair counts as 2, so the selection covers the whole character.
    const bool pair = position + 1 < text.size() && text[position].isHighSurrogate()
        && text[position + 1].isLowSurrogate();
    return pair ? 2 : 1;
}

void ShowUnstorable(QWidget *parent)
{
    MessageBoxes::Show(QStringLiteral("Unsupported characters!"),
                       QStringLiteral("The entry contains characters that can not be stored in the datafile.\r\n"
                                      "Please remove them and try again."),
                       MessageBoxes::Icon::Warning, MessageBoxes::Buttons::Ok, parent);
}

constexpr int kDefaultExpiryDays = 30;

}

// Because the title bar is customised, only the system menu, minimise and close buttons appear,
// and no maximise button is listed.
TAddDialog::TAddDialog(QWidget *owner, const QString &caption, bool editMode, Shell &shell, RandomSource &random,
                       QDate today, std::chrono::milliseconds tickInterval)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::TAddDialog>()),
      m_random(random)
{
    m_ui->setupUi(this);
    setWindowTitle(caption);
    setFixedSize(size());

    // Each validator is parented to its edit, which deletes it. The multi-line info box gets none.
    for (QLineEdit *edit : {m_ui->DescriptionEdit, m_ui->UserNameEdit, m_ui->PasswordEdit})
        edit->setValidator(new SingleLine(edit));
    ShowInPasswordFont(*m_ui->PasswordEdit);
    m_ui->InfoRichEdit->SetShell(shell);
    m_ui->InfoRichEdit->SetCopyMode(LinkedInfoTextBox::CopyMode::Standard);

    // Only Save answers Enter in a field: in add mode Enter must not close the editor half
    // filled in. A focused button still answers it, as everywhere.
    m_ui->AddButton->setVisible(!editMode);
    m_ui->SaveButton->setVisible(editMode);
    m_ui->SaveButton->setDefault(editMode);
    // With auto-default on and no default button, Enter in a field would press the next
    // auto-default button in the focus chain, so in add mode Enter could press Add.
    for (QPushButton *button : {m_ui->AddButton, m_ui->SaveButton, m_ui->CancelButton, m_ui->GeneratePasswordButton})
        button->setAutoDefault(false);
    LetEnterPressFocusedButton(*this);

    QDateEdit *picker = m_ui->ExpiryDatePicker;
    picker->setDisplayFormat(picker->locale().dateFormat(QLocale::ShortFormat));
    // Earlier days have negative numbers, and day -1 means "no expiry date" in the datafile.
    picker->setMinimumDate(DateFromExpiryDay(0));

    connect(m_ui->AddButton, &QPushButton::clicked, this, &TAddDialog::AddOrSaveButtonClick);
    connect(m_ui->SaveButton, &QPushButton::clicked, this, &TAddDialog::AddOrSaveButtonClick);
    connect(m_ui->CancelButton, &QPushButton::clicked, this, &TAddDialog::CancelButtonClick);
    connect(m_ui->UseExpiryDateCheckBox, &QCheckBox::toggled, this, &TAddDialog::UseExpiryDateCheckBoxClick);
    connect(m_ui->GeneratePasswordButton, &QPushButton::clicked, this, &TAddDialog::GeneratePasswordButtonClick);
    m_ticker.setInterval(tickInterval);
    connect(&m_ticker, &QTimer::timeout, this, &TAddDialog::TidyLinkHighlighting);

    // setChecked(false) on a box that is already unticked emits no toggled signal. The setter
    // calls the slot itself, so the picker starts disabled either way.
    SetUseExpiryDate(false);
    // Example: today 1 March gives 31 March for both the picker and the reference date, so
    // IsExpiryDateChanged stays false until the user picks another day.
    SetReferenceDate(today.addDays(kDefaultExpiryDays));
    WindowPlacement::CentreOnScreen(*this);
}

TAddDialog::~TAddDialog() = default;

void TAddDialog::SetDescriptionText(const QString &text)
{
    m_ui->DescriptionEdit->setText(text);
}

void TAddDialog::SetUserNameText(const QString &text)
{
    m_ui->UserNameEdit->setText(text);
}

void TAddDialog::SetPasswordText(const QString &text)
{
    m_ui->PasswordEdit->setText(text);
}

void TAddDialog::SetInfoLines(const QStringList &lines)
{
    m_ui->InfoRichEdit->SetInfoLines(lines);
}

void TAddDialog::SetUseExpiryDate(bool use)
{
    m_ui->UseExpiryDateCheckBox->setChecked(use);
    UseExpiryDateCheckBoxClick();
}

void TAddDialog::SetReferenceDate(const QDate &date)
{
    m_referenceDate = date;
    m_ui->ExpiryDatePicker->setDate(date);
}

bool TAddDialog::IsExpiryDateChanged() const
{
    return GetExpiryDate() != m_referenceDate;
}

bool TAddDialog::HasUnsavedInput() const
{
    // False before the first show, when there is no snapshot. All six fields count, including the
    // expiry date while the box is unticked.
    return m_shownFields && CurrentFields() != *m_shownFields;
}

TAddDialog::Fields TAddDialog::CurrentFields() const
{
    return {GetDescriptionText(), GetUserNameText(), GetPasswordText(), m_ui->InfoRichEdit->GetInfoText(),
            IsUseExpiryDate(), GetExpiryDate()};
}

QString TAddDialog::GetDescriptionText() const
{
    return m_ui->DescriptionEdit->text();
}

QString TAddDialog::GetUserNameText() const
{
    return m_ui->UserNameEdit->text();
}

QString TAddDialog::GetPasswordText() const
{
    return m_ui->PasswordEdit->text();
}

QStringList TAddDialog::GetInfoLines() const
{
    return m_ui->InfoRichEdit->GetInfoLines();
}

bool TAddDialog::IsUseExpiryDate() const
{
    return m_ui->UseExpiryDateCheckBox->isChecked();
}

QDate TAddDialog::GetExpiryDate() const
{
    return m_ui->ExpiryDatePicker->date();
}

qint32 TAddDialog::GetExpiryDay() const
{
    return ExpiryDayFromDate(GetExpiryDate());
}

LinkedInfoTextBox *TAddDialog::InfoRichEdit() const
{
    return m_ui->InfoRichEdit;
}

void TAddDialog::TidyLinkHighlighting()
{
    LinkedInfoTextBox *box = m_ui->InfoRichEdit;
    // Only the first tick after links were found resets them, and clearing the flag makes later
    // ticks do nothing. With 3000 ms, links found 1 s after a tick lose their highlighting 2 s
    // later.
    if (box->IsLinksFound()) {
        box->ResetLinkFormatting();
        box->ClearLinksFound();
    }
}

// The ticker runs exactly while the dialog is on screen; a minimised dialog keeps it.
void TAddDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, as when a minimised window is restored. They
    // take no snapshot and leave the ticker alone.
    if (event->spontaneous())
        return;
    // Only the first show sets the baseline, and later shows keep it.
    if (!m_shownFields)
        m_shownFields = CurrentFields();
    // QTimer::start would restart a running timer and push back its pending tick.
    if (!m_ticker.isActive())
        m_ticker.start();
}

// Every way of closing hides the dialog; once the ticker has stopped no tick reaches it.
void TAddDialog::hideEvent(QHideEvent *event)
{
    // A spontaneous hide, as on minimising, keeps the ticker running.
    if (!event->spontaneous())
        m_ticker.stop();
    QDialog::hideEvent(event);
}

// Add and Save: the caller reads the fields once the dialog has closed.
void TAddDialog::AddOrSaveButtonClick()
{
    // On refusal the dialog stays open and m_accepted is left untouched.
    if (RefuseUnstorableText())
        return;
    m_accepted = true;
    accept();
}

void TAddDialog::CancelButtonClick()
{
    m_accepted = false;
    reject();
}

void TAddDialog::UseExpiryDateCheckBoxClick()
{
    m_ui->ExpiryDatePicker->setEnabled(m_ui->UseExpiryDateCheckBox->isChecked());
}

void TAddDialog::GeneratePasswordButtonClick()
{
    // The password is generated before the question, so answering No discards it.
    const QString password = PasswordGenerator(m_random).Generate();
    if (!m_ui->PasswordEdit->text().isEmpty()) {
        const MessageBoxes::Answer answer = MessageBoxes::Show(
            QStringLiteral("Overwrite password?"),
            QStringLiteral("A password already exists.\r\nDo you want to overwrite the\r\ncurrent password?\r\n"),
            MessageBoxes::Icon::Warning, MessageBoxes::Buttons::YesNo, this);
        // Any answer but Yes keeps the current password.
        if (answer != MessageBoxes::Answer::Yes)
            return;
    }
    m_ui->PasswordEdit->setText(password);
}

// Tells the user about the first character the datafile cannot hold and selects it, so
// that nothing is stored changed; true when there was one.
bool TAddDialog::RefuseUnstorableText()
{
    // The single-line edits are checked in this order, then the info text. Only the first bad
    // character is reported per click.
    for (QLineEdit *edit : {m_ui->DescriptionEdit, m_ui->UserNameEdit, m_ui->PasswordEdit}) {
        const QString text = edit->text();
        const qsizetype position = StorableText::FirstUnstorable(text, StorableText::Field::SingleLine);
        if (position < 0)
            continue;
        edit->setSelection(int(position), CharacterLength(text, position));
        edit->setFocus();
        ShowUnstorable(this);
        return true;
    }

    LinkedInfoTextBox *box = m_ui->InfoRichEdit;
    const QString info = box->GetInfoText();
    // The info text is checked under the InfoText rule, not the SingleLine one.
    const qsizetype position = StorableText::FirstUnstorable(info, StorableText::Field::InfoText);
    if (position < 0)
        return false;
    QTextCursor cursor(box->document());
    cursor.setPosition(int(position));
    cursor.setPosition(int(position) + CharacterLength(info, position), QTextCursor::KeepAnchor);
    // Installing the cursor makes the selection visible in the box.
    box->setTextCursor(cursor);
    box->setFocus();
    ShowUnstorable(this);
    return true;
}
