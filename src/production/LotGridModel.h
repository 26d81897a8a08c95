#pragma once

#include "production/LotList.h"

#include <QAbstractTableModel>
#include <QIdentityProxyModel>

#include <optional>

namespace knit {

// The lots of the lot panel as the grid ssLot shows them: ten rows, the
// lots filled column by column (lotCell), as many columns as lotColumnCount
// gives. DisplayRole is the lot number; PassCompanyRole the lot's pass
// company, which the hidden grid ssPass_com shows at the same place
// (PassCompanyGridModel).
//
// An empty list keeps ten empty rows and its columns, as the emptied grids do.
class LotGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { PassCompanyRole = Qt::UserRole + 1 };

    explicit LotGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The lots to show in columnCount columns.
    void setLots(std::vector<LotEntry> lots, int columnCount);
    // No lots; the columns stay.
    void clearLots();

    const std::vector<LotEntry>& lots() const { return m_lots; }
    // The lot at a cell (both 1-based); nothing for an empty cell.
    std::optional<LotEntry> entryAt(int column, int row) const;

private:
    std::vector<LotEntry> m_lots;
    int m_columns = 0;
};

// The hidden grid ssPass_com: the same cells, showing pass companies.
class PassCompanyGridModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit PassCompanyGridModel(LotGridModel* lots, QObject* parent = nullptr);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

} // namespace knit
