#pragma once

#include "common/CodeLookup.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

namespace knit {

// The lookup dialog: code and name of the table's rows that satisfy the
// request's condition, under its headings and widths (a width of 0 hides the
// column). The filter box narrows the list as one types (code or name
// containing the text). A row is picked by a touch, a double click or Enter;
// Escape cancels.
class CodeFinder final : public QDialog {
    Q_OBJECT
public:
    CodeFinder(std::shared_ptr<db::DbConnection> connection, QWidget* parent = nullptr);
    ~CodeFinder() override;

    // Reads the rows; false when the statement could not be run.
    bool load(const CodeFinderRequest& request);

    // The picked row after the dialog was accepted.
    const QString& pickedCode() const { return m_code; }
    const QString& pickedName() const { return m_name; }
    // Writes the picked code (and name, when a name box is given) into the
    // boxes; false when nothing was picked.
    bool writePick(TextBox& codeBox, TextBox* nameBox) const;
    // Rows shown under the current filter.
    int visibleRows() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pick(int proxyRow);
    void pickCurrent();

    std::shared_ptr<db::DbConnection> m_connection;
    QLineEdit* m_filter;
    QTableView* m_list;
    QStandardItemModel* m_rows;
    QSortFilterProxyModel* m_shown;
    QString m_code, m_name;
};

// The dialog on screen, modal over the parent window.
class QtCodeFinderService final : public CodeFinderService {
public:
    QtCodeFinderService(std::shared_ptr<db::DbConnection> connection, MessageService& messages,
                        QWidget* parent = nullptr)
        : m_connection(std::move(connection)), m_messages(messages), m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    bool run(const CodeFinderRequest& request, TextBox& codeBox, TextBox* nameBox) override;

private:
    std::shared_ptr<db::DbConnection> m_connection;
    MessageService& m_messages;
    QPointer<QWidget> m_parent;
};

} // namespace knit
