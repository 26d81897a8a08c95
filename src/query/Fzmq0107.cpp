/*
 * Builds a filter-and-results window laid out in twips, and fills its textile-group and status
 * lists on load. On Search it reads the rows matching the filter into a ProgressTable, which the
 * grid SS and four total labels show. The customer, buyer and style name boxes pass Enter, F9 and
 * focus changes to ProgressLookups, which holds both those boxes and their hidden code partners;
 * filter() reads the codes. m_lookupDepth, m_exiting and m_db together decide whether a focus
 * change starts a lookup. m_busy keeps the wait cursor pushed at most once, and a search clears it
 * on both its success and failure paths.
 */
#include "Fzmq0107.h"

#include "common/EnterTab.h"
#include "platform/ErrorTrap.h"
#include "platform/VbColor.h"
#include "platform/widgets/ControlName.h"
#include "query/ProgressGrid.h"
#include "query/controls/QueryControls.h"
#include "startup/RecordAccess.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>

namespace knit {

using namespace query;

namespace {

// Places are designed in pixels at 96 dpi; the layouts work in twips.
QRect px(int left, int top, int width, int height)
{
    // A design pixel is 15 twips, so px(3, 2, 1010, 83) becomes 45, 30, 15150, 1245.
    return QRect(left * 15, top * 15, width * 15, height * 15);
}

// This is the client area in twips. resize divides it by 15, giving 1016 x 734 pixels.
const QSize ClientTwips(15240, 11010);
const VbColor ScreenGrey{0x00E0E0E0};
const VbColor NoticeBlue{0x00FF0000};
const VbColor NoticeCompany{0x00808000};

// Focus changes that come from another window (a box, the lookup dialog)
// are no entry into or exit from a box.
bool fromOperator(const QFocusEvent* e)
{
    // Only focus changes for other reasons, such as Tab or a mouse click, count as the operator's.
    return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
}

QLabel* noticeLabel(XPanel* panel, int index, const QString& text, const QString& family, const QColor& colour,
                    const QRect& place)
{
    // The notice labels are named Label2 with an index, centred, in a bold 15.75-point design
    // font, coloured through the palette's WindowText entry.
    auto* label = new Scaled<QLabel>(text, panel);
    label->setObjectName(ui::controlName(QStringLiteral("Label2"), index));
    label->setAlignment(Qt::AlignCenter);
    label->setDesignFont(family, 15.75, true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    panel->layout().place(label, place);
    return label;
}

} // namespace

Fzmq0107::Fzmq0107(std::shared_ptr<db::DbConnection> connection, MessageService& messages, CodeFinderService& finder,
                   std::shared_ptr<const Clock> clock, QWidget* parent)
    : QWidget(parent, Qt::Window), m_connection(std::move(connection)), m_messages(messages), m_finder(finder),
      m_clock(std::move(clock))
{
    // build comes first because Form_Load uses the grid and the boxes. A failure while loading is
    // reported through messages, and the window is still constructed.
    build();
    trapErrors(m_messages, [&] { Form_Load(); });
}

Fzmq0107::~Fzmq0107()
{
    // Restores the cursor if the window is destroyed while a search still holds the wait cursor.
    setBusy(false);
}

void Fzmq0107::build()
{
    setObjectName(QStringLiteral("FZMQ0107"));
    setWindowTitle(QStringLiteral("거래처 일일 소요량 통보일지"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ScreenGrey.toQColor());
    setPalette(pal);
    setAutoFillBackground(true);
    auto* layout = new ui::TwipLayout(this, ClientTwips);
    resize(ClientTwips / 15);

    // Filter panel.
    xPanel1 = new XPanel(QStringLiteral("xPanel1"), this);
    layout->place(xPanel1, px(3, 2, 1010, 83));
    ui::TwipLayout& f = xPanel1->layout();
    // Places a TitleLabel with a Latin-1 object name and a UTF-8 caption at the given place on a
    // panel.
    const auto title = [&](XPanel* panel, const char* name, const char* caption, QRect place) {
        panel->layout().place(new TitleLabel(QString::fromLatin1(name), QString::fromUtf8(caption), panel), place);
    };
    using Mode = TextBoxControl::InputMode;
    title(xPanel1, "lTitle1", "일  자", px(9, 23, 79, 20));
    NOWDate = new DateBox(QStringLiteral("NOWDate"), xPanel1);
    f.place(NOWDate, px(90, 23, 90, 20));
    title(xPanel1, "lTitle2", "원단분류", px(201, 23, 79, 20));
    CBOTG_NAME = new DropDownList(QStringLiteral("CBOTG_NAME"), xPanel1);
    f.place(CBOTG_NAME, px(282, 23, 90, 20));
    CBOTG_CODE = new DropDownList(QStringLiteral("CBOTG_CODE"), xPanel1);
    // The code list lies over the name list and is hidden. Its position is kept in step with the
    // name list by the two Click handlers.
    f.place(CBOTG_CODE, px(291, 18, 42, 20));
    title(xPanel1, "lTitle10", "침  수", px(390, 23, 79, 20));
    txtCHIM_CNT = new NumberBox(QStringLiteral("txtCHIM_CNT"), xPanel1);
    f.place(txtCHIM_CNT, px(471, 23, 90, 20));
    title(xPanel1, "lTitle4", "진행구분", px(582, 23, 79, 20));
    CBOGUBUN = new DropDownList(QStringLiteral("CBOGUBUN"), xPanel1);
    f.place(CBOGUBUN, px(663, 23, 90, 20));
    BTNQUERY = new ButtonControl(QStringLiteral("BTNQUERY"), QStringLiteral("조회 (Search)"), xPanel1);
    f.place(BTNQUERY, px(771, 33, 101, 29));
    BTNEXIT = new ButtonControl(QStringLiteral("BTNEXIT"), QStringLiteral("닫기 (Close)"), xPanel1);
    f.place(BTNEXIT, px(888, 33, 101, 29));
    title(xPanel1, "lTitle13", "거래처명", px(9, 53, 79, 20));
    txtCust_NAME = new TextBoxControl(QStringLiteral("txtCust_NAME"), xPanel1, Mode::Hangul, true);
    f.place(txtCust_NAME, px(90, 53, 90, 20));
    TxtCust_CODE = new TextBoxControl(QStringLiteral("TxtCust_CODE"), xPanel1);
    f.place(TxtCust_CODE, px(96, 48, 53, 22));
    title(xPanel1, "lTitle9", "바이어", px(201, 53, 79, 20));
    TXTBUY_NAME = new TextBoxControl(QStringLiteral("TXTBUY_NAME"), xPanel1, Mode::Hangul, true);
    f.place(TXTBUY_NAME, px(282, 53, 173, 20));
    TXTBUY_CODE = new TextBoxControl(QStringLiteral("TXTBUY_CODE"), xPanel1, Mode::Latin);
    f.place(TXTBUY_CODE, px(306, 48, 67, 22));
    title(xPanel1, "lTitle3", "STYLE NO", px(471, 53, 79, 20));
    TXTSTYLE_NO = new TextBoxControl(QStringLiteral("TXTSTYLE_NO"), xPanel1, Mode::Latin, true);
    f.place(TXTSTYLE_NO, px(553, 53, 200, 20));
    TXTPO_NO = new TextBoxControl(QStringLiteral("TXTPO_NO"), xPanel1);
    f.place(TXTPO_NO, px(645, 48, 62, 22));
    // The hidden partners only carry codes.
    for (QWidget* hidden : std::initializer_list<QWidget*>{CBOTG_CODE, TxtCust_CODE, TXTBUY_CODE, TXTPO_NO})
        hidden->hide();
    for (QLineEdit* code : {TxtCust_CODE, TXTPO_NO}) {
        QPalette p = code->palette();
        p.setColor(QPalette::Base, VbColor(0x00C0FFFF).toQColor());
        code->setPalette(p);
    }

    // Result panel: the totals row over the grid.
    xPanel2 = new XPanel(QStringLiteral("xPanel2"), this);
    layout->place(xPanel2, px(3, 88, 1010, 642));
    ui::TwipLayout& r = xPanel2->layout();
    struct Total {
        const char* title;
        const char* caption;
        int left;
        const char* value;
        ValueLabel** label;
    };
    // Each total has a title at its left edge, a framed box 81 px further right, and the value
    // label inset in the box. For the first total, at 315, the box sits at 396 (87 wide) and the
    // label at 401 (76 wide).
    const Total totals[] = {{"lTitle7", "오더계", 315, "lblTALLOC", &lblTALLOC},
                            {"lTitle5", "출고계", 489, "lblTDCHUL", &lblTDCHUL},
                            {"lTitle6", "출고누계", 663, "lblTTCHUL", &lblTTCHUL},
                            {"lTitle8", "잔량계", 837, "lblTJAN", &lblTJAN}};
    int shape = 0;
    for (const Total& t : totals) {
        title(xPanel2, t.title, t.caption, px(t.left, 19, 79, 20));
        // The value label sits inside its white, framed box.
        auto* box = new FrameShape(ui::controlName(QStringLiteral("Shape1"), shape++), xPanel2);
        r.place(box, px(t.left + 81, 19, 87, 20));
        *t.label = new ValueLabel(QString::fromLatin1(t.value), xPanel2);
        r.place(*t.label, px(t.left + 86, 23, 76, 16));
        (*t.label)->setText(QStringLiteral("0.0"));
    }
    SS = new ProgressGrid(xPanel2);
    r.place(SS, px(6, 42, 998, 593));

    // Wait notice, shown only while a search runs.
    xPanel3 = new XPanel(QStringLiteral("xPanel3"), this);
    xPanel3->setFrameShadow(QFrame::Raised);
    xPanel3->setLineWidth(2);
    layout->place(xPanel3, px(320, 275, 376, 184));
    noticeLabel(xPanel3, 0, QStringLiteral("조회중입니다."), proportionalFamily(), Qt::black, px(119, 42, 139, 21));
    noticeLabel(xPanel3, 1, QStringLiteral("잠시만 기다려 주십시오."), proportionalFamily(), NoticeBlue.toQColor(),
                px(63, 87, 251, 21));
    auto* image = new QLabel(xPanel3);
    image->setObjectName(QStringLiteral("Image2"));
    image->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
    xPanel3->layout().place(image, px(24, 30, 32, 32));
    noticeLabel(xPanel3, 2, QStringLiteral("Zelmar"), QStringLiteral("Arial"), NoticeCompany.toQColor(),
                px(162, 144, 92, 24));
    xPanel3->hide();

    // Focus order; the hidden boxes keep their places but are never focused.
    const QList<QWidget*> order = {NOWDate, txtCust_NAME, CBOTG_NAME, CBOGUBUN, TXTSTYLE_NO, TXTPO_NO, TxtCust_CODE,
                                   CBOTG_CODE, BTNQUERY, BTNEXIT, SS, TXTBUY_NAME, TXTBUY_CODE, txtCHIM_CNT};
    // Chains the tab order through the list. Every widget in it also gets this window's event
    // filter, so Enter and the lookup keys are seen before the widget handles them.
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    for (QWidget* w : order)
        w->installEventFilter(this);

    connect(BTNQUERY, &QPushButton::clicked, this, [this] { BTNQUERY_Click(); });
    connect(BTNEXIT, &QPushButton::clicked, this, [this] { BTNEXIT_Click(); });
    // currentIndexChanged also fires while the lists are being cleared and filled. The handlers
    // return during that time because of m_fillingLists.
    connect(CBOTG_NAME, &QComboBox::currentIndexChanged, this, [this] { CBOTG_NAME_Click(); });
    connect(CBOTG_CODE, &QComboBox::currentIndexChanged, this, [this] { CBOTG_CODE_Click(); });
    // A touch on the grid drops any leftover wait cursor.
    connect(SS, &ProgressGrid::touched, this, [this] { setBusy(false); });
    connect(TXTBUY_NAME->lookupAction(), &QAction::triggered, this, [this] { runLookup(&ProgressLookups::buyerButton); });
    connect(txtCust_NAME->lookupAction(), &QAction::triggered, this,
            [this] { runLookup(&ProgressLookups::customerButton); });
    connect(TXTSTYLE_NO->lookupAction(), &QAction::triggered, this, [this] { runLookup(&ProgressLookups::styleButton); });

    m_buyerName = std::make_unique<LineEditBox>(TXTBUY_NAME);
    m_buyerCode = std::make_unique<LineEditBox>(TXTBUY_CODE);
    m_customerName = std::make_unique<LineEditBox>(txtCust_NAME);
    m_customerCode = std::make_unique<LineEditBox>(TxtCust_CODE);
    m_styleNo = std::make_unique<LineEditBox>(TXTSTYLE_NO);
    m_poNo = std::make_unique<LineEditBox>(TXTPO_NO);
    // The lookups receive styleFilter as a callback, so it reads the boxes' values at the time of
    // each lookup rather than at build time.
    m_lookups = std::make_unique<ProgressLookups>(
        ProgressLookups::Boxes{*m_buyerName, *m_buyerCode, *m_customerName, *m_customerCode, *m_styleNo, *m_poNo},
        m_connection, m_messages, m_finder, [this] { return styleFilter(); });
}

// ---------------------------------------------------------------------------
// Load, defaults and lists
// ---------------------------------------------------------------------------

void Fzmq0107::Form_Load()
{
    // m_db is created here and reset by Data_Exit; fnDataSSQuery and operatorFocusChange both test
    // it.
    m_db = std::make_unique<RecordAccess>();
    m_db->SetConnection(m_connection);
    sbGridInit();
    sbForm_Default();
}

void Fzmq0107::sbGridInit()
{
    SS->showBlank();
}

void Fzmq0107::sbForm_Default()
{
    trapErrors(m_messages, [&] {
        sbComboInit();
        // Today's date comes from the injected clock, formatted as yyyy/MM/dd.
        NOWDate->setValue(m_clock->now().date().toString(QStringLiteral("yyyy/MM/dd")));
        // The buyer boxes and the needle count keep their contents when defaults are applied.
        for (QLineEdit* box : {TxtCust_CODE, txtCust_NAME, TXTSTYLE_NO, TXTPO_NO})
            box->clear();
        // Index -1 leaves no status chosen, and filter() passes that -1 on as the status.
        CBOGUBUN->setCurrentIndex(-1);
        setTotals(Quantities());
        xPanel3->hide();
    });
}

void Fzmq0107::sbComboInit()
{
    sbComboFill(CBOTG_CODE, CBOTG_NAME, textileGroupStatement());
    CBOGUBUN->clear();
    for (const char* entry : StatusEntries)
        CBOGUBUN->addItem(QString::fromUtf8(entry));
}

void Fzmq0107::sbComboFill(DropDownList* codes, DropDownList* names, const Statement& statement)
{
    // Each step carries on after an error of its own: a failed open leaves
    // both lists empty with no selection.
    RecordAccess access;
    bool opened = false;
    // While filling, the lists differ in length: no position to follow.
    m_fillingLists = true;
    // Resets m_fillingLists on every way out of the function, so the Click handlers resume
    // afterwards.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_fillingLists};
    trapErrors(m_messages, [&] { access.SetConnection(m_connection); });
    trapErrors(m_messages, [&] { opened = access.OpenRecordset(statement, 1, 3); });
    trapErrors(m_messages, [&] { codes->clear(); });
    trapErrors(m_messages, [&] { names->clear(); });
    trapErrors(m_messages, [&] {
        if (opened && !access.IsEof()) {
            for (; !access.IsEof(); access.MoveNext()) {
                // Field 1 goes to the names and field 0 to the codes, one record into both lists,
                // so the same position means the same group.
                names->addItem(access.FieldText(1));
                codes->addItem(access.FieldText(0));
            }
        }
    });
    // A list chooses its first entry when it is filled; these start with none.
    trapErrors(m_messages, [&] {
        names->setCurrentIndex(-1);
        codes->setCurrentIndex(-1);
    });
}

// ---------------------------------------------------------------------------
// The search
// ---------------------------------------------------------------------------

ProgressFilter Fzmq0107::filter() const
{
    // The texts are trimmed. The status is the list position, not its text.
    ProgressFilter f;
    f.date = NOWDate->value().trimmed();
    f.customer = TxtCust_CODE->text().trimmed();
    f.textileGroup = CBOTG_CODE->currentText().trimmed();
    f.status = CBOGUBUN->currentIndex();
    f.po = TXTPO_NO->text().trimmed();
    f.buyer = TXTBUY_CODE->text().trimmed();
    f.needles = txtCHIM_CNT->value().trimmed();
    return f;
}

StyleFilter Fzmq0107::styleFilter() const
{
    // Unlike filter(), these values are passed untrimmed and the status is passed as its text.
    return StyleFilter{TxtCust_CODE->text(), CBOTG_CODE->currentText(), CBOGUBUN->currentText(), NOWDate->value()};
}

void Fzmq0107::Data_Query()
{
    fnDataQuery(QStringLiteral("V"));
}

QString Fzmq0107::fnDataQuery(const QString&)
{
    // Errors from the search are reported here, after fnDataSSQuery has already cleared the cursor
    // and the notice.
    trapErrors(m_messages, [&] { fnDataSSQuery(); });
    return QString();
}

void Fzmq0107::fnDataSSQuery()
{
    setBusy(true);
    xPanel3->show();
    xPanel3->raise();
    // repaint paints the notice at once, because the query below runs on this thread before the
    // event loop could paint it.
    xPanel3->repaint();

    ProgressTable table;
    bool filling = false;
    try {
        // A search before Form_Load has created m_db throws, and the catch below cleans up after
        // it.
        if (!m_db)
            throw std::runtime_error("The screen is not loaded.");
        // When the open fails, the grid and totals stay as they were.
        if (!m_db->OpenRecordset(progressStatement(filter()), 1, 3)) {
            setBusy(false);
            xPanel3->hide();
            m_messages.show(koreanServerErrorMessage());
            return;
        }
        // Painting is off while the rows are read. The totals are zeroed first, so an error midway
        // leaves zeros rather than the previous search's totals.
        SS->setUpdatesEnabled(false);
        filling = true;
        setTotals(Quantities());
        if (m_db->IsEof()) {
            SS->showBlank();
        } else {
            m_db->MoveFirst();
            // RecordCount records are read from the first onward, each giving
            // ProgressTable::Columns fields in the statement's column order.
            const int count = m_db->RecordCount();
            for (int i = 1; i <= count; ++i) {
                QStringList fields;
                fields.reserve(ProgressTable::Columns);
                for (int c = 0; c < ProgressTable::Columns; ++c)
                    fields << m_db->FieldText(c);
                table.addLine(std::move(fields));
                m_db->MoveNext();
            }
            // finish runs before rows and grandTotal are read from the table.
            table.finish();
            SS->showRows(table.rows());
            setTotals(table.grandTotal());
        }
        SS->setUpdatesEnabled(true);
        m_db->CloseRecordset();
        // Focus moves to the grid so the operator can go straight through the results.
        SS->setFocus(Qt::OtherFocusReason);
        setBusy(false);
        xPanel3->hide();
    } catch (...) {
        // The lines read so far stay on the grid.
        if (filling)
            SS->showRows(table.rows());
        // Same cleanup as the success path; the rethrow lets trapErrors in fnDataQuery report the
        // error.
        setBusy(false);
        xPanel3->hide();
        SS->setUpdatesEnabled(true);
        throw;
    }
}

void Fzmq0107::setTotals(const Quantities& totals)
{
    const std::pair<ValueLabel*, double> labels[] = {{lblTALLOC, totals.ordered},
                                                     {lblTDCHUL, totals.shipped},
                                                     {lblTTCHUL, totals.shippedSoFar},
                                                     {lblTJAN, totals.remaining}};
    for (const auto& [label, value] : labels) {
        label->setText(formatQuantity(value));
        // A negative total, such as -2.5 remaining, is drawn in red; zero and positive totals are
        // drawn in black.
        label->setForeColour(value < 0 ? QColor(255, 0, 0) : QColor(0, 0, 0));
    }
}

void Fzmq0107::setBusy(bool busy)
{
    // Calls that don't change the state return here, so the override cursor is pushed once. Two
    // setBusy(true) calls followed by one setBusy(false) leave the normal cursor.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------------------
// Exit
// ---------------------------------------------------------------------------

void Fzmq0107::Data_Exit()
{
    if (m_exiting)
        return;
    // close() comes back here through closeEvent and Form_Unload. For example, Close sets
    // m_exiting, close() fires closeEvent, and the inner Data_Exit returns at the guard.
    m_exiting = true;
    // With m_db reset, operatorFocusChange is false, so focus leaving a name box as the window
    // closes runs no lookup.
    m_db.reset();
    setBusy(false);
    close();
    // Cleared after close so that a later exit can run again.
    m_exiting = false;
}

void Fzmq0107::Form_Unload()
{
    trapErrors(m_messages, [&] { Data_Exit(); });
}

void Fzmq0107::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    // The close is always accepted, whatever Data_Exit reported.
    event->accept();
}

void Fzmq0107::Form_Activate()
{
    trapErrors(m_messages, [&] { setBusy(false); });
}

bool Fzmq0107::event(QEvent* e)
{
    // On activation any leftover wait cursor is dropped before the normal handling runs.
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QWidget::event(e);
}

void Fzmq0107::BTNQUERY_Click()
{
    trapErrors(m_messages, [&] { Data_Query(); });
}

void Fzmq0107::BTNEXIT_Click()
{
    trapErrors(m_messages, [&] { Data_Exit(); });
}

// The two textile-group lists are filled together, so a position means the
// same group in both.
void Fzmq0107::CBOTG_NAME_Click()
{
    if (m_fillingLists || CBOTG_CODE->currentIndex() == CBOTG_NAME->currentIndex())
        return;
    trapErrors(m_messages, [&] { CBOTG_CODE->setCurrentIndex(CBOTG_NAME->currentIndex()); });
}

void Fzmq0107::CBOTG_CODE_Click()
{
    if (m_fillingLists || CBOTG_NAME->currentIndex() == CBOTG_CODE->currentIndex())
        return;
    trapErrors(m_messages, [&] { CBOTG_NAME->setCurrentIndex(CBOTG_CODE->currentIndex()); });
}

// ---------------------------------------------------------------------------
// Keys and the lookups
// ---------------------------------------------------------------------------

void Fzmq0107::Form_KeyPress(int& KeyAscii)
{
    trapErrors(m_messages, [&] {
        // Only Enter (13) is handled; every other key passes through untouched.
        if (KeyAscii != 13)
            return;
        QWidget* active = focusWidget();
        // Enter on the grid is left to the grid itself.
        if (active && active->objectName() == QLatin1String("SS"))
            return;
        sbEnterTab(KeyAscii, this);
    });
}

bool Fzmq0107::eventFilter(QObject* watched, QEvent* e)
{
    auto* w = qobject_cast<QWidget*>(watched);
    // The three name boxes get their lookup handling first, for both keys and focus changes.
    const bool lookupBox = w == txtCust_NAME || w == TXTBUY_NAME || w == TXTSTYLE_NO;
    if (lookupBox)
        lookupBoxEvent(w, e);
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            int keyAscii = 13;
            Form_KeyPress(keyAscii);
            // The key is swallowed only when the Enter handling has set keyAscii to 0; otherwise
            // it still reaches the widget.
            if (keyAscii == 0)
                return true;
        }
        // F9 in a name box has already started its lookup in lookupBoxEvent, so it is stopped
        // here.
        if (lookupBox && key == Qt::Key_F9)
            return true;
    }
    return QWidget::eventFilter(watched, e);
}

void Fzmq0107::lookupBoxEvent(QWidget* box, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        int key = static_cast<QKeyEvent*>(e)->key();
        // The handlers take the key codes of the keyboard: 13 Enter, 120 F9.
        key = key == Qt::Key_Return || key == Qt::Key_Enter ? 13 : key == Qt::Key_F9 ? 120 : 0;
        if (!key)
            return;
        if (box == TXTBUY_NAME)
            TXTBUY_NAME_KeyDown(key);
        else if (box == txtCust_NAME)
            txtCust_NAME_KeyDown(key);
        else
            TXTSTYLE_NO_KeyDown(key);
        return;
    }
    if ((e->type() != QEvent::FocusIn && e->type() != QEvent::FocusOut) || !fromOperator(static_cast<QFocusEvent*>(e)))
        return;
    const bool gained = e->type() == QEvent::FocusIn;
    if (box == TXTBUY_NAME) {
        // The buyer box runs no lookup when focus comes in; it runs buyerEnter when focus leaves.
        if (!gained) // the buyer box keeps its contents on entry
            TXTBUY_NAME_LostFocus();
    } else if (box == txtCust_NAME) {
        // The customer and style boxes run their focus-in routine on entry and the same routine as
        // Enter on exit.
        gained ? txtCust_NAME_GotFocus() : txtCust_NAME_LostFocus();
    } else {
        gained ? TXTSTYLE_NO_GotFocus() : TXTSTYLE_NO_LostFocus();
    }
}

void Fzmq0107::runLookup(void (ProgressLookups::*routine)())
{
    // While the depth is above zero, operatorFocusChange is false. Focus moves caused by a
    // lookup's own dialog therefore start no further lookups, and the count also covers nested
    // runs.
    ++m_lookupDepth;
    trapErrors(m_messages, [&] { (m_lookups.get()->*routine)(); });
    --m_lookupDepth;
}

void Fzmq0107::lookupKeyDown(int KeyCode, void (ProgressLookups::*button)(), void (ProgressLookups::*enter)())
{
    // Code 120 (F9) runs the button routine and 13 (Enter) runs the enter routine; any other code
    // does nothing.
    if (KeyCode == 120)
        runLookup(button);
    else if (KeyCode == 13)
        runLookup(enter);
}

bool Fzmq0107::operatorFocusChange() const
{
    // This is false during a lookup, while exiting, before Form_Load has created m_db, and after
    // Data_Exit has reset it.
    return m_lookupDepth == 0 && !m_exiting && m_db;
}

void Fzmq0107::TXTBUY_NAME_KeyDown(int KeyCode)
{
    lookupKeyDown(KeyCode, &ProgressLookups::buyerButton, &ProgressLookups::buyerEnter);
}

void Fzmq0107::txtCust_NAME_KeyDown(int KeyCode)
{
    lookupKeyDown(KeyCode, &ProgressLookups::customerButton, &ProgressLookups::customerEnter);
}

void Fzmq0107::TXTSTYLE_NO_KeyDown(int KeyCode)
{
    lookupKeyDown(KeyCode, &ProgressLookups::styleButton, &ProgressLookups::styleEnter);
}

void Fzmq0107::TXTBUY_NAME_LostFocus()
{
    // Leaving the buyer box runs the same routine as pressing Enter in it.
    if (operatorFocusChange())
        runLookup(&ProgressLookups::buyerEnter);
}

void Fzmq0107::txtCust_NAME_LostFocus()
{
    if (operatorFocusChange())
        runLookup(&ProgressLookups::customerEnter);
}

void Fzmq0107::TXTSTYLE_NO_LostFocus()
{
    if (operatorFocusChange())
        runLookup(&ProgressLookups::styleEnter);
}

void Fzmq0107::txtCust_NAME_GotFocus()
{
    if (operatorFocusChange())
        runLookup(&ProgressLookups::customerFocusIn);
}

void Fzmq0107::TXTSTYLE_NO_GotFocus()
{
    if (operatorFocusChange())
        runLookup(&ProgressLookups::styleFocusIn);
}

} // namespace knit
