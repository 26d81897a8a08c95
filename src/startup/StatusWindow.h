#pragma once

#include "RecordAccess.h"

#include <QWidget>

#include <memory>

class QLabel;

namespace knit {

// A plain window that shows which database the program reached and how many
// machines, running orders and rolls it holds: what the program opens until
// the floor terminal window takes its place.
class StatusWindow : public QWidget {
    Q_OBJECT
public:
    StatusWindow(std::unique_ptr<RecordAccess> db, const QString& databaseDescription, QWidget* parent = nullptr);

private:
    // The count of a table's rows as text, or "?" when it cannot be read.
    QString countText(const QString& table);

    std::unique_ptr<RecordAccess> m_db;
};

} // namespace knit
