/*
 * Presents a PasswordDataHolder to the list view, one row per entry, showing only the description
 * in the display role. SetHolder resets the model, so views drop every old row.
 */
#include "ui/main/EntryListModel.h"

#include "store/PasswordDataHolder.h"

void EntryListModel::SetHolder(const PasswordDataHolder *holder)
{
    beginResetModel();
    m_holder = holder;
    endResetModel();
}

int EntryListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent has no rows, which keeps the model flat. Without a holder there are zero
    // rows.
    return parent.isValid() || !m_holder ? 0 : m_holder->GetCount();
}

QVariant EntryListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !m_holder)
        return {};
    const PasswordData *entry = m_holder->Get(index.row());
    return entry ? QVariant(entry->Description()) : QVariant();
}
