#pragma once

#include <QAbstractListModel>

class PasswordDataHolder;

// The descriptions of a holder's entries, row i for entry i. Rows are decoded when shown,
// so filling the list costs nothing per entry.
class EntryListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // Shows `holder` (or nothing); the holder must outlive its use here or be replaced first.
    void SetHolder(const PasswordDataHolder *holder);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    const PasswordDataHolder *m_holder = nullptr;
};
