/*
 * Builds a status window with a heading that names the database and one form row per table that
 * shows its row count. Each count is read once, during construction, through the RecordAccess that
 * the window owns as m_db.
 */
#include "StatusWindow.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace knit {

StatusWindow::StatusWindow(std::unique_ptr<RecordAccess> db, const QString& databaseDescription, QWidget* parent)
    : QWidget(parent), m_db(std::move(db))
{
    setObjectName(QStringLiteral("StatusWindow"));
    setWindowTitle(QStringLiteral("knitfloor"));

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Connected to %1").arg(databaseDescription), this);
    // Plain text, so markup in the description is shown as typed and not rendered.
    heading->setTextFormat(Qt::PlainText);
    heading->setObjectName(QStringLiteral("LBLDATABASE"));
    QFont big = heading->font();
    // Scaled from the label's current size, for example 10 pt becomes 16 pt, and the same font is
    // reused for every count label.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    heading->setFont(big);
    layout->addWidget(heading);

    auto* counts = new QFormLayout;
    const struct {
        const char* caption;
        const char* table;
    } rows[] = {{"Machines", "MK_MACHINE"}, {"Running orders", "MK_ROLL_ORDER"}, {"Rolls", "MK_DAYMAKE"}};
    for (const auto& row : rows) {
        // Each row runs one query, so construction waits until all three counts are read.
        auto* value = new QLabel(countText(QString::fromLatin1(row.table)), this);
        value->setObjectName(QStringLiteral("LBLCOUNT_%1").arg(QString::fromLatin1(row.table)));
        value->setFont(big);
        counts->addRow(QString::fromLatin1(row.caption), value);
    }
    layout->addLayout(counts);
    layout->addStretch();
    resize(640, 360);
}

// A failed open or an empty result gives "?", so an unreadable table shows a question mark and the
// window still opens.
QString StatusWindow::countText(const QString& table)
{
    // The table names are fixed above; no outside text reaches the statement.
    if (!m_db->OpenRecordset(Statement(QStringLiteral("SELECT COUNT(*) FROM ")) << table) || m_db->IsEof())
        return QStringLiteral("?");
    // Field 0 is the single COUNT(*) column.
    const QString count = m_db->FieldText(0);
    m_db->CloseRecordset();
    return count;
}

} // namespace knit
