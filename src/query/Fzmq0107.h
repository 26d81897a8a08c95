#pragma once

#include "common/CodeLookup.h"
#include "common/LineEditBox.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/db/DbConnection.h"
#include "query/ProgressLookups.h"
#include "query/ProgressQuery.h"
#include "query/ProgressRows.h"

#include <QWidget>

#include <memory>

class QLabel;

namespace knit {

class RecordAccess;

namespace query {
class XPanel;
class TitleLabel;
class TextBoxControl;
class NumberBox;
class DateBox;
class DropDownList;
class ButtonControl;
class ValueLabel;
class ProgressGrid;
} // namespace query

// FZMQ0107, the order progress query window: a date and optional filters
// (customer, buyer, style by name; textile group, needle count, progress
// status), a search that lists the order lines with their subtotals, and
// four grand totals. Modeless; it shares only the database connection with
// the floor terminal. Message boxes and the lookup dialog come in through
// the constructor, so tests answer them without a display.
class Fzmq0107 final : public QWidget {
    Q_OBJECT
public:
    Fzmq0107(std::shared_ptr<db::DbConnection> connection, MessageService& messages, CodeFinderService& finder,
             std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>(), QWidget* parent = nullptr);
    ~Fzmq0107() override;

    // The screen's operations.
    void sbForm_Default();
    void Data_Query();
    void Data_Exit();
    QString fnDataQuery(const QString& Stype);
    void fnDataSSQuery();

    // The filters as the search reads them.
    ProgressFilter filter() const;
    StyleFilter styleFilter() const;
    query::ProgressGrid& grid() { return *SS; }
    ProgressLookups& lookups() { return *m_lookups; }
    // Whether the screen holds its data access object (between load and Data_Exit).
    bool loaded() const { return m_db != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void build();
    void Form_Load();
    void sbGridInit();
    void sbComboInit();
    void sbComboFill(query::DropDownList* codes, query::DropDownList* names, const Statement& statement);
    void setBusy(bool busy);
    void setTotals(const Quantities& totals);
    void lookupKey(QWidget* box, int key);
    void lookupFocus(QWidget* box, bool gained);
    void lookupButton(QWidget* box);
    // Runs the handler of the lookup box (buyer, customer or style); a null
    // handler does nothing for that box.
    void runLookup(QWidget* box, void (ProgressLookups::*buyer)(), void (ProgressLookups::*customer)(),
                   void (ProgressLookups::*style)());

    std::shared_ptr<db::DbConnection> m_connection;
    MessageService& m_messages;
    CodeFinderService& m_finder;
    std::shared_ptr<const Clock> m_clock;
    std::unique_ptr<RecordAccess> m_db;
    bool m_busy = false;
    bool m_exiting = false;
    bool m_fillingLists = false;
    int m_lookupDepth = 0;

    query::XPanel *xPanel1, *xPanel2, *xPanel3;
    query::DateBox* NOWDate;
    query::DropDownList *CBOTG_NAME, *CBOTG_CODE, *CBOGUBUN;
    query::NumberBox* txtCHIM_CNT;
    query::ButtonControl *BTNQUERY, *BTNEXIT;
    query::TextBoxControl *txtCust_NAME, *TxtCust_CODE, *TXTBUY_NAME, *TXTBUY_CODE, *TXTSTYLE_NO, *TXTPO_NO;
    query::ValueLabel *lblTALLOC, *lblTDCHUL, *lblTTCHUL, *lblTJAN;
    query::ProgressGrid* SS;

    std::unique_ptr<LineEditBox> m_buyerName, m_buyerCode, m_customerName, m_customerCode, m_styleNo, m_poNo;
    std::unique_ptr<ProgressLookups> m_lookups;
};

} // namespace knit
