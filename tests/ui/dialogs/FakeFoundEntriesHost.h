#pragma once

#include "platform/MessageBoxes.h"
#include "store/PasswordData.h"
#include "store/PasswordDataHolder.h"
#include "ui/dialogs/FoundEntriesHost.h"

#include <QByteArrayList>
#include <QList>
#include <QStringLiteral>

#include <optional>
#include <utility>

// A main window reduced to its list and its select, edit and remove commands, with the
// same row semantics: an edit replaces the selected entry in place, a removal asks through
// the message layer and then selects the entry above.
class FakeFoundEntriesHost final : public FoundEntriesHost
{
public:
    explicit FakeFoundEntriesHost(const QByteArrayList &descriptions)
    {
        for (const QByteArray &description : descriptions)
            entries.Add(MakeEntry(description));
    }

    static PasswordData MakeEntry(const QByteArray &description, QList<QByteArray> infoLines = {},
                                  qint32 expiryDay = PasswordData::kNoExpiryDate)
    {
        return PasswordData(description, "user of " + description, "pw of " + description,
                            "Modified: today", expiryDay, false, 3, std::move(infoLines));
    }

    const PasswordDataHolder *Entries() const override { return &entries; }

    std::optional<PasswordData> MakeEntryCopy(int index) const override
    {
        const PasswordData *entry = entries.Get(index);
        if (!entry)
            return std::nullopt;
        return entry->OwnCopy(index);
    }

    void SelectEntry(int index) override
    {
        selected = index;
        selections.append(index);
    }

    // Renames the selected entry to `nextEdit`, or answers false when none is set.
    bool EditSelectedEntry() override
    {
        if (!nextEdit || !entries.Get(selected))
            return false;
        entries.Insert(selected, MakeEntry(*std::exchange(nextEdit, std::nullopt)));
        entries.Remove(selected + 1);
        return true;
    }

    bool RemoveSelectedEntry() override
    {
        const auto answer = MessageBoxes::Show(QStringLiteral("Removal confirmation!"),
                                               QStringLiteral("Are you sure you want to delete the selected entry?"),
                                               MessageBoxes::Icon::Information, MessageBoxes::Buttons::YesNo);
        if (answer != MessageBoxes::Answer::Yes || !entries.Get(selected))
            return false;
        entries.Remove(selected);
        selected = qMax(selected - 1, 0);
        return true;
    }

    QByteArrayList Descriptions() const
    {
        QByteArrayList descriptions;
        for (int i = 0; i < entries.GetCount(); ++i)
            descriptions.append(entries.Get(i)->GetDescription());
        return descriptions;
    }

    PasswordDataHolder entries;
    int selected = -1;
    QList<int> selections;
    std::optional<QByteArray> nextEdit;
};
