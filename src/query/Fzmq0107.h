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

    // The window's handlers, by their established names.
    void Form_Activate();
    void Form_Unload();
    // Enter (13) outside the grid becomes a Tab; KeyAscii 0 when it did.
    void Form_KeyPress(int& KeyAscii);
    void BTNQUERY_Click();
    void BTNEXIT_Click();
    void CBOTG_NAME_Click();
    void CBOTG_CODE_Click();
    // The lookup boxes: Enter runs the exact match (then the dialog), F9
    // opens the dialog, leaving a box runs the Enter lookup, entering the
    // customer or style box starts a new choice.
    void TXTBUY_NAME_KeyDown(int KeyCode);
    void txtCust_NAME_KeyDown(int KeyCode);
    void TXTSTYLE_NO_KeyDown(int KeyCode);
    void TXTBUY_NAME_LostFocus();
    void txtCust_NAME_LostFocus();
    void TXTSTYLE_NO_LostFocus();
    void txtCust_NAME_GotFocus();
    void TXTSTYLE_NO_GotFocus();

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
    // Runs a routine of the lookups; while it runs, the focus it moves is
    // no entry into or exit from a box.
    void runLookup(void (ProgressLookups::*routine)());
    // A key of a lookup box: F9 opens the dialog (button), Enter the Enter lookup.
    void lookupKeyDown(int KeyCode, void (ProgressLookups::*button)(), void (ProgressLookups::*enter)());
    // A focus change that the operator made, outside a lookup and the exit.
    bool operatorFocusChange() const;
    // Dispatches a key or focus event of a lookup box to its handler.
    void lookupBoxEvent(QWidget* box, QEvent* event);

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
