/*
 * Shows a modal list of code and name rows from the database and lets the user pick one by touch,
 * click or keyboard. load() fills the source model m_rows, and the proxy m_shown filters it by the
 * filter box's text. The table shows only the proxy, so every row handed to pick() is a proxy row.
 * An accepted pick stores code and name, which writePick() copies into the caller's boxes. run()
 * keeps the needed order: construct, load, exec, writePick.
 */
#include "CodeFinder.h"

#include "platform/ErrorTrap.h"
#include "startup/RecordAccess.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace knit {

namespace {

// Touch-sized rows; columns measured in characters of the dialog's font.
constexpr int RowHeight = 36;
// Added to each shown column's width; four more of it widen the dialog beyond its columns.
constexpr int Padding = 16;

} // namespace

CodeFinder::CodeFinder(std::shared_ptr<db::DbConnection> connection, QWidget* parent)
    : QDialog(parent), m_connection(std::move(connection)), m_filter(new QLineEdit(this)),
      m_list(new QTableView(this)), m_rows(new QStandardItemModel(0, 2, this)), m_shown(new QSortFilterProxyModel(this))
{
    setObjectName(QStringLiteral("CodeFinder"));
    setModal(true);
    m_filter->setObjectName(QStringLiteral("txtFind"));
    m_filter->setClearButtonEnabled(true);
    // Both the box and the list send their keys through eventFilter, so Enter picks from either
    // one.
    m_filter->installEventFilter(this);

    m_shown->setSourceModel(m_rows);
    m_shown->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_shown->setFilterKeyColumn(-1); // code or name
    m_list->setObjectName(QStringLiteral("lstCode"));
    m_list->setModel(m_shown);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setDefaultSectionSize(RowHeight);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_filter);
    layout->addWidget(m_list, 1);

    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_shown->setFilterFixedString(text.trimmed());
        // Each change of the filter makes the top match current, so Enter right after typing picks
        // it.
        if (m_shown->rowCount() > 0)
            m_list->setCurrentIndex(m_shown->index(0, 0));
    });
    // A touch or a click picks the row; a double click lands on the same row.
    connect(m_list, &QTableView::clicked, this, [this](const QModelIndex& index) { pick(index.row()); });
    connect(m_list, &QTableView::activated, this, [this](const QModelIndex& index) { pick(index.row()); });
}

CodeFinder::~CodeFinder() = default;

bool CodeFinder::load(const CodeFinderRequest& request)
{
    setWindowTitle(request.title);
    // A Latin code is typed in Latin; a name box that starts in Hangul keeps
    // the input method free.
    m_filter->setInputMethodHints(request.inputMode == QLatin1String("E") ? Qt::ImhLatinOnly : Qt::ImhNone);
    m_rows->setHorizontalHeaderLabels({request.heading1, request.heading2});

    RecordAccess access;
    access.SetConnection(m_connection);
    // On failure the old rows are left as they were and the caller shows the server error.
    if (!access.OpenRecordset(codeFinderListStatement(request), 1, 3))
        return false;
    // Old rows are cleared so a second load does not append; the loop then fills rows 0, 1, … as
    // the cursor moves.
    m_rows->removeRows(0, m_rows->rowCount());
    m_rows->setRowCount(access.RecordCount());
    for (int r = 0; !access.IsEof(); access.MoveNext(), ++r) {
        m_rows->setItem(r, 0, new QStandardItem(access.FieldText(0)));
        m_rows->setItem(r, 1, new QStandardItem(access.FieldText(1)));
    }
    access.CloseRecordset();

    // Widths are counted in characters, measured by '0' in the dialog's font: width 10 with a
    // 7-pixel '0' gives 10*7+16 = 86 pixels.
    const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const int widths[] = {request.width1, request.width2};
    int total = 0;
    for (int c = 0; c < 2; ++c) {
        m_list->setColumnHidden(c, widths[c] <= 0);
        if (widths[c] > 0) {
            m_list->setColumnWidth(c, widths[c] * charWidth + Padding);
            total += widths[c] * charWidth + Padding;
        }
    }
    // For example, one column of 86 gives 86+64 = 150, so the 320 minimum applies; the height is
    // always twelve rows.
    resize(std::max(total + 4 * Padding, 320), 12 * RowHeight);
    if (m_shown->rowCount() > 0)
        m_list->setCurrentIndex(m_shown->index(0, 0));
    m_filter->setFocus();
    return true;
}

bool CodeFinder::writePick(TextBox& codeBox, TextBox* nameBox) const
{
    // After Escape or a close the result is not Accepted, so both boxes stay untouched.
    if (result() != QDialog::Accepted)
        return false;
    codeBox.setText(m_code);
    if (nameBox)
        nameBox->setText(m_name);
    return true;
}

int CodeFinder::visibleRows() const
{
    return m_shown->rowCount();
}

void CodeFinder::pick(int proxyRow)
{
    // Out-of-range rows, such as the -1 from pickCurrent, do nothing and keep the dialog open.
    if (proxyRow < 0 || proxyRow >= m_shown->rowCount())
        return;
    m_code = m_shown->index(proxyRow, 0).data().toString();
    m_name = m_shown->index(proxyRow, 1).data().toString();
    accept();
}

void CodeFinder::pickCurrent()
{
    const QModelIndex current = m_list->currentIndex();
    // With no current row, Enter still picks when the filter leaves exactly one row; otherwise -1
    // is passed and nothing happens.
    pick(current.isValid() ? current.row() : (m_shown->rowCount() == 1 ? 0 : -1));
}

bool CodeFinder::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            pickCurrent();
            return true;
        }
        // Up and down in the filter box walk the list, so the keyboard never
        // has to leave the box.
        if (watched == m_filter && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
            // With no current row, row() is -1, so Down lands on row 0, while Up gives -2 and is
            // ignored.
            const int row = m_list->currentIndex().row() + (key->key() == Qt::Key_Down ? 1 : -1);
            if (row >= 0 && row < m_shown->rowCount())
                m_list->setCurrentIndex(m_shown->index(row, 0));
            // The key is consumed even at either end, so the caret in the box never moves.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool QtCodeFinderService::run(const CodeFinderRequest& request, TextBox& codeBox, TextBox* nameBox)
{
    CodeFinder dialog(m_connection, m_parent);
    if (!dialog.load(request)) {
        m_messages.show(koreanServerErrorMessage());
        return false;
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // An Accepted result means pick() ran, so m_code and m_name are set.
    return dialog.writePick(codeBox, nameBox);
}

} // namespace knit
