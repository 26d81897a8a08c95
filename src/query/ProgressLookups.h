#pragma once

#include "common/CodeLookup.h"
#include "query/ProgressQuery.h"

#include <functional>
#include <memory>

namespace knit {

// The buyer, customer and style filters of the order progress screen: each
// visible name box has a hidden partner that holds the code of the last valid
// choice. A typed name is first looked up exactly; without an exact match the
// lookup dialog opens, filtered to names that begin with the typed text. The
// lookup button (or F9) opens the dialog at once. A style belongs to the
// chosen customer and follows the textile group and status filters.
class ProgressLookups {
public:
    struct Boxes {
        TextBox& buyerName;    // TXTBUY_NAME
        TextBox& buyerCode;    // TXTBUY_CODE
        TextBox& customerName; // txtCust_NAME
        TextBox& customerCode; // TxtCust_CODE
        TextBox& styleNo;      // TXTSTYLE_NO
        TextBox& poNo;         // TXTPO_NO
    };

    ProgressLookups(Boxes boxes, std::shared_ptr<db::DbConnection> connection, MessageService& messages,
                    CodeFinderService& finder, std::function<StyleFilter()> styleFilter);

    void buyerEnter();
    void buyerButton();
    void customerEnter();
    void customerButton();
    void styleEnter();
    void styleButton();
    // Entering the customer or style box starts a new choice.
    void customerFocusIn();
    void styleFocusIn();

    QString styleCondition() const;

private:
    void find(const CodeFindCall& call, TextBox& code, TextBox& name);
    int check(TextBox& code, TextBox& name, const CodeTable& table, const QString& condition = {});
    void dropStyle();

    Boxes m_boxes;
    std::shared_ptr<db::DbConnection> m_connection;
    MessageService& m_messages;
    CodeFinderService& m_finder;
    std::function<StyleFilter()> m_styleFilter;
};

} // namespace knit
