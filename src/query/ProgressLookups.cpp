/*
 * Handles the Enter, lookup-button and focus-in events of the buyer, customer and style filter
 * boxes, keeping each hidden code box in step with its visible name box. An Enter first tries an
 * exact match through fnCodeCheck and falls back to the prefix-filtered dialog through fnCodeFind.
 * A name still without a code after both is cleared and focused again. Styles depend on the
 * customer and on the filters that the styleFilter callback reads, so clearing or changing the
 * customer can drop the style pair.
 */
#include "ProgressLookups.h"

namespace knit {

namespace {

// A box holding only whitespace counts as blank, so a name of spaces takes the same path as an
// empty one.
bool blank(const TextBox& box) { return box.text().trimmed().isEmpty(); }

} // namespace

ProgressLookups::ProgressLookups(Boxes boxes, std::shared_ptr<db::DbConnection> connection, MessageService& messages,
                                 CodeFinderService& finder, std::function<StyleFilter()> styleFilter)
    : m_boxes(boxes), m_connection(std::move(connection)), m_messages(messages), m_finder(finder),
      m_styleFilter(std::move(styleFilter))
{
}

QString ProgressLookups::styleCondition() const
{
    // The callback is called on each use, so the condition follows the filter boxes as they are
    // now, not as they were when this object was built.
    return fnStyleCondition(m_styleFilter());
}

void ProgressLookups::find(const CodeFindCall& call, TextBox& code, TextBox& name)
{
    fnCodeFind(m_finder, call, code, &name);
}

int ProgressLookups::check(TextBox& code, TextBox& name, const CodeTable& table, const QString& condition)
{
    // The callers read the outcome from the code box afterwards; only customerEnter uses the
    // returned count, treating 0 as no match.
    return fnCodeCheck(m_connection, m_messages, code, name, table, CodeCheckMode::ByName, condition);
}

void ProgressLookups::dropStyle()
{
    // Both boxes of the style pair are cleared together, so no PO code outlives its style number.
    m_boxes.styleNo.setText(QString());
    m_boxes.poNo.setText(QString());
}

void ProgressLookups::buyerEnter()
{
    Boxes& b = m_boxes;
    if (blank(b.buyerName)) {
        b.buyerCode.setText(QString());
        return;
    }
    check(b.buyerCode, b.buyerName, lookup::Buyer);
    // An empty code after the exact check means no exact match, and the dialog opens with the
    // typed name as a prefix filter.
    if (b.buyerCode.text().isEmpty())
        find(buyerEnterCall(b.buyerName.text()), b.buyerCode, b.buyerName);
    // When the dialog yields no code, the name is wiped and refocused so no name stands without
    // its code.
    if (blank(b.buyerCode)) {
        b.buyerName.setText(QString());
        b.buyerName.setFocus();
    }
}

void ProgressLookups::buyerButton()
{
    find(buyerButtonCall(), m_boxes.buyerCode, m_boxes.buyerName);
}

void ProgressLookups::customerEnter()
{
    Boxes& b = m_boxes;
    // Clearing the customer also drops the style, since a style is only valid within one customer.
    if (blank(b.customerName)) {
        b.customerCode.setText(QString());
        dropStyle();
        return;
    }
    check(b.customerCode, b.customerName, lookup::CustomerCheck, lookup::CustomerCondition);
    if (b.customerCode.text().isEmpty())
        find(customerEnterCall(b.customerName.text()), b.customerCode, b.customerName);
    if (blank(b.customerCode)) {
        b.customerName.setText(QString());
        b.customerName.setFocus();
        dropStyle();
        return;
    }
    // A style chosen before stays only when the new customer has it under
    // the current filters.
    if (!blank(b.poNo) && check(b.poNo, b.styleNo, lookup::Style, styleCondition()) == 0)
        dropStyle();
}

void ProgressLookups::customerButton()
{
    find(customerButtonCall(), m_boxes.customerCode, m_boxes.customerName);
}

void ProgressLookups::styleEnter()
{
    Boxes& b = m_boxes;
    // Read once so the exact check and the dialog filter on the same customer, group and status.
    const QString condition = styleCondition();
    if (blank(b.styleNo)) {
        b.poNo.setText(QString());
        return;
    }
    check(b.poNo, b.styleNo, lookup::Style, condition);
    if (b.poNo.text().isEmpty())
        find(styleEnterCall(condition, b.styleNo.text()), b.poNo, b.styleNo);
    if (blank(b.poNo)) {
        b.styleNo.setText(QString());
        b.styleNo.setFocus();
    }
}

void ProgressLookups::styleButton()
{
    find(styleButtonCall(styleCondition()), m_boxes.poNo, m_boxes.styleNo);
}

void ProgressLookups::customerFocusIn()
{
    // Unlike styleFocusIn, this leaves the style pair alone; customerEnter later decides whether
    // the style survives.
    m_boxes.customerName.setText(QString());
    m_boxes.customerCode.setText(QString());
}

void ProgressLookups::styleFocusIn()
{
    dropStyle();
}

} // namespace knit
