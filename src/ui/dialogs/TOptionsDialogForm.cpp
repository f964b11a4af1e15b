/*
 * Edits the option values it is given and returns a new set through Values. The constructor bounds
 * each number edit by its setting's minimum and maximum, filters key presses on the two hotkey
 * edits, loads the values, and then sizes and centres the window. A key pressed in a hotkey edit
 * becomes that edit's text through HotkeyKeys, which is passed the other edit's key. The texts the
 * edits opened with stand in when an edit shows no valid key. Ok sets the confirmed flag before
 * closing, and every other way out leaves it false.
 */
#include "ui/dialogs/TOptionsDialogForm.h"

#include "platform/HotkeyKeys.h"
#include "platform/WindowPlacement.h"
#include "settings/SettingsTable.h"
#include "ui_TOptionsDialogForm.h"

#include <QKeyEvent>

namespace {

// Keys that move the focus, confirm or cancel belong to the dialog, not to a hotkey edit.
bool IsDialogKey(int key)
{
    // Tab and Backtab move the focus, Return and Enter confirm, and Escape cancels. A true result
    // makes eventFilter let these keys through.
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

// Holds an edit within the bounds of the setting it is stored in.
void Bound(NumberArrows *arrows, QLineEdit *edit, QLatin1StringView setting)
{
    // The limits come from the settings table, so the edit and the stored setting share one range.
    const SettingInfo &info = FindSetting(setting);
    arrows->Attach(edit, info.minimum, info.maximum);
}

}

TOptionsDialogForm::TOptionsDialogForm(QWidget *owner, const OptionValues &values)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      ui(std::make_unique<Ui::TOptionsDialogForm>())
{
    ui->setupUi(this);
    // The bounds are attached before SetValues puts the values in.
    Bound(ui->DescriptionWidthUpDown, ui->DescriptionWidthEdit, SettingName::DescColumnWidthEntry);
    Bound(ui->UserNameWidthUpDown, ui->UserNameWidthEdit, SettingName::UserNameColumnWidthEntry);
    Bound(ui->PasswordWidthUpDown, ui->PasswordWidthEdit, SettingName::PasswordColumnWidthEntry);
    Bound(ui->NumberOfExpiryDaysUpDown, ui->NumberOfExpiryDaysEdit, SettingName::ExpiryDatePeriodEntry);
    Bound(ui->ClipboardSecondsUpDown, ui->ClipboardSecondsEdit, SettingName::ClipboardClearSecondsEntry);
    Bound(ui->IdleMinutesUpDown, ui->IdleMinutesEdit, SettingName::LockAfterIdleMinutesEntry);
    // The dialog filters these edits' key presses, so typed keys are captured rather than
    // inserted.
    ui->RestoreNonEdit->installEventFilter(this);
    ui->MinimizeNonEdit->installEventFilter(this);

    connect(ui->OkButton, &QPushButton::clicked, this, &TOptionsDialogForm::OkButtonClick);
    connect(ui->CancelButton, &QPushButton::clicked, this, &TOptionsDialogForm::CancelButtonClick);

    SetValues(values);
    FormCreate();
}

TOptionsDialogForm::~TOptionsDialogForm() = default;

void TOptionsDialogForm::FormCreate()
{
    const QRect pages = ui->OptionsPageControl->geometry();
    // The page control's offset is used as a margin on both sides. Example: pages at (8, 8) sized
    // 400 by 300 give a 416 by 316 window.
    setFixedSize(pages.width() + 2 * pages.x(), pages.height() + 2 * pages.y());
    ui->OptionsPageControl->setCurrentIndex(0);
    WindowPlacement::CentreOnScreen(*this);
}

void TOptionsDialogForm::SetValues(const OptionValues &values)
{
    ui->ShowUserNameCheckBox->setChecked(values.showUserName);
    ui->ShowPasswordCheckBox->setChecked(values.showPassword);
    ui->LaunchCheckBox->setChecked(values.launchAtStartUp);
    ui->RunMinimizedAtStartupCheckBox->setChecked(values.launchMinimized);
    ui->PromptForPasswordCheckBox->setChecked(values.promptForPassword);
    ui->MakeBackupCheckBox->setChecked(values.makeBackUp);
    ui->KeepDescriptionColumnFixed->setChecked(values.descriptionWidthFixed);
    ui->KeepUserNameColumnFixed->setChecked(values.userNameWidthFixed);
    ui->KeepPasswordColumnFixed->setChecked(values.passwordWidthFixed);
    ui->RestoreNonEdit->setText(values.restoreKeyText);
    ui->MinimizeNonEdit->setText(values.minimizeKeyText);
    ui->DescriptionWidthUpDown->SetPosition(values.descriptionWidth);
    ui->UserNameWidthUpDown->SetPosition(values.userNameWidth);
    ui->PasswordWidthUpDown->SetPosition(values.passwordWidth);
    ui->NumberOfExpiryDaysUpDown->SetPosition(values.expiryDays);
    ui->ClipboardSecondsUpDown->SetPosition(values.clipboardSeconds);
    ui->IdleMinutesUpDown->SetPosition(values.idleMinutes);
    ui->LockOnScreenLockCheckBox->setChecked(values.lockOnScreenLock);
    // KeyShownBy falls back to these opened texts while an edit shows no valid hotkey.
    m_openedRestoreText = values.restoreKeyText;
    m_openedMinimizeText = values.minimizeKeyText;
}

OptionValues TOptionsDialogForm::Values() const
{
    OptionValues values;
    values.showUserName = ui->ShowUserNameCheckBox->isChecked();
    values.showPassword = ui->ShowPasswordCheckBox->isChecked();
    values.launchAtStartUp = ui->LaunchCheckBox->isChecked();
    values.launchMinimized = ui->RunMinimizedAtStartupCheckBox->isChecked();
    values.promptForPassword = ui->PromptForPasswordCheckBox->isChecked();
    values.makeBackUp = ui->MakeBackupCheckBox->isChecked();
    values.descriptionWidthFixed = ui->KeepDescriptionColumnFixed->isChecked();
    values.userNameWidthFixed = ui->KeepUserNameColumnFixed->isChecked();
    values.passwordWidthFixed = ui->KeepPasswordColumnFixed->isChecked();
    values.restoreKeyText = ui->RestoreNonEdit->text();
    values.minimizeKeyText = ui->MinimizeNonEdit->text();
    values.descriptionWidth = ui->DescriptionWidthUpDown->Position();
    values.userNameWidth = ui->UserNameWidthUpDown->Position();
    values.passwordWidth = ui->PasswordWidthUpDown->Position();
    values.expiryDays = ui->NumberOfExpiryDaysUpDown->Position();
    values.clipboardSeconds = ui->ClipboardSecondsUpDown->Position();
    values.idleMinutes = ui->IdleMinutesUpDown->Position();
    values.lockOnScreenLock = ui->LockOnScreenLockCheckBox->isChecked();
    return values;
}

bool TOptionsDialogForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses in the two hotkey edits are handled here, and everything else goes to
    // QDialog.
    if (event->type() == QEvent::KeyPress
        && (watched == ui->RestoreNonEdit || watched == ui->MinimizeNonEdit)) {
        const auto &keyEvent = static_cast<const QKeyEvent &>(*event);
        // Returning false passes focus, confirm and cancel keys on unchanged.
        if (IsDialogKey(keyEvent.key()))
            return false;
        if (watched == ui->RestoreNonEdit)
            RestoreNonEditKeyDown(keyEvent);
        else
            MinimizeNonEditKeyDown(keyEvent);
        // Returning true swallows the key, so the edit never inserts it itself.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TOptionsDialogForm::RestoreNonEditKeyDown(const QKeyEvent &event)
{
    // The minimise edit's key is passed along so the captured text can be judged against it.
    ui->RestoreNonEdit->setText(HotkeyKeys::CapturedEditText(
        event.key(), event.modifiers(), KeyShownBy(ui->MinimizeNonEdit, m_openedMinimizeText)));
}

void TOptionsDialogForm::MinimizeNonEditKeyDown(const QKeyEvent &event)
{
    ui->MinimizeNonEdit->setText(HotkeyKeys::CapturedEditText(
        event.key(), event.modifiers(), KeyShownBy(ui->RestoreNonEdit, m_openedRestoreText)));
}

// The key a hotkey edit stands for: its own when it shows one, else the key it opened with,
// which confirming keeps. Comparing with that stops both hotkeys ending on the same key.
QString TOptionsDialogForm::KeyShownBy(const QLineEdit *edit, const QString &openedText)
{
    // When the edit's text does not convert to a setting, the text the edit opened with is used
    // instead.
    return HotkeyKeys::SettingFromEditText(edit->text()) ? edit->text() : openedText;
}

void TOptionsDialogForm::OkButtonClick()
{
    // Set before accept, so WasConfirmed is already true when the modal loop returns.
    m_confirmed = true;
    accept();
}

void TOptionsDialogForm::CancelButtonClick()
{
    m_confirmed = false;
    reject();
}
