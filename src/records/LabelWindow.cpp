#include "LabelWindow.h"

#include "platform/LabelPrinter.h"
#include "platform/OperatorLanguage.h"
#include "platform/MessageService.h"
#include "platform/widgets/TouchLook.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace knit {

void EventLoopWait::wait(float seconds)
{
    if (!(seconds > 0.0f))
        return;
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000.0f), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void SkippedWait::wait(float seconds)
{
    m_waits.push_back(seconds);
    if (m_duringWait)
        m_duringWait();
}

namespace {

// Which roll went without a label, so that nobody takes the roll away
// believing it is labelled.
QString rollWithoutLabel(const QString& rollNumber)
{
    return QStringLiteral("라벨이 출력되지 않았습니다.  단번: ") + rollNumber + QStringLiteral("\r\n")
        + QCoreApplication::translate("records", "The label of roll %1 was not printed.").arg(rollNumber);
}

} // namespace

Message FRMPRT::noPrinterMessage(const QString& rollNumber)
{
    return {programTitle(),
            QStringLiteral("설치된 프린터가 없습니다.\r\n프린터를 설치한 후 시도해주십시오.")
                + withOperatorLine(QStringLiteral("\r\n"),
                                   QCoreApplication::translate("records", "No printer is installed. Install one and try again."))
                + QStringLiteral("\r\n\r\n") + rollWithoutLabel(rollNumber),
            MsgIcon::None, MsgButtons::Ok};
}

Message FRMPRT::labelNotPrintedMessage(const QString& rollNumber)
{
    return {programTitle(),
            rollWithoutLabel(rollNumber) + QStringLiteral("\r\n\r\n바코드 재출력으로 다시 출력하십시오.\r\n")
                + QCoreApplication::translate("records", "Print it again with 바코드 재출력."),
            MsgIcon::Exclamation, MsgButtons::Ok};
}

FRMPRT::FRMPRT(const LabelRecord& record, LabelPrinter& printer, LabelWait& wait, MessageService& messages,
               QWidget* parent)
    : QDialog(parent), m_record(record), m_printer(printer), m_wait(wait), m_messages(messages)
{
    setObjectName(QStringLiteral("FRMPRT"));
    setWindowTitle(programTitle());
    setModal(true);
    setFixedSize(520, 220);

    auto* caption
        = new QLabel(QStringLiteral("라벨 출력 중\n") + QCoreApplication::translate("records", "Printing label"), this);
    caption->setObjectName(QStringLiteral("LBLPRINTING"));
    caption->setAlignment(Qt::AlignCenter);
    QFont f = caption->font();
    f.setPixelSize(30);
    f.setBold(true);
    caption->setFont(ui::captionFont(f, caption->text()));

    m_rollLabel = new QLabel(this);
    m_rollLabel->setObjectName(QStringLiteral("LBLROLL_NUM"));
    m_rollLabel->setAlignment(Qt::AlignCenter);
    f.setPixelSize(26);
    m_rollLabel->setFont(f);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_rollLabel);
}

void FRMPRT::showEvent(QShowEvent* e)
{
    m_startedThisShowing = false;
    m_rollLabel->setText(m_record.ROLL_NUM);
    QDialog::showEvent(e);
    // Where no window manager activates the window (a kiosk session), the
    // label must still print and the window close.
    QTimer::singleShot(500, this, [this] {
        if (isVisible() && !m_startedThisShowing) {
            m_startedThisShowing = true;
            Form_Activate();
        }
    });
}

bool FRMPRT::event(QEvent* e)
{
    // A window becomes active again after a message box over it: only the
    // first activation of a showing prints.
    if (e->type() == QEvent::WindowActivate && isVisible() && !m_startedThisShowing) {
        m_startedThisShowing = true;
        // Leave the activation handler before the wait's event loop starts.
        QMetaObject::invokeMethod(this, &FRMPRT::Form_Activate, Qt::QueuedConnection);
    }
    return QDialog::event(e);
}

void FRMPRT::reject()
{
    // Escape or the close button would end the modal display under the
    // running wait; the window closes itself when the label is out.
    if (!m_running)
        QDialog::reject();
}

void FRMPRT::Form_Activate()
{
    // Events run during the wait; whoever owns the window may delete it then
    // (the program ending), and nothing of it may be touched afterwards.
    const QPointer<FRMPRT> self(this);
    m_running = true;
    fnPrintLabel();
    fnWait(DisplaySeconds);
    if (!self)
        return;
    m_running = false;
    accept();
}

void FRMPRT::fnPrintLabel()
{
    const LabelTexts texts = labelTexts(m_record);
    m_outcome = LabelOutcome{};
    try {
        for (int i = 0; i < LabelLineCount; ++i)
            m_printer.setText(LabelLine(i), texts[size_t(i)]);
        m_printer.begin();
        m_printer.print();
        m_outcome.printed = true;
        m_outcome.output = m_printer.lastOutput();
    } catch (const PrinterUnavailableError& e) {
        m_outcome.error = QString::fromUtf8(e.what());
        m_messages.show(noPrinterMessage(m_record.ROLL_NUM));
    } catch (const std::exception& e) {
        // The roll is stored and stays pending in the journal until a label
        // comes out; the operator must know now, whoever looks after the
        // printer later.
        m_outcome.error = QString::fromUtf8(e.what());
        qWarning("Label for roll %s not printed: %s", qPrintable(m_record.ROLL_NUM), e.what());
        m_messages.show(labelNotPrintedMessage(m_record.ROLL_NUM));
    } catch (...) {
        m_outcome.error = QStringLiteral("unknown printer error");
        qWarning("Label for roll %s not printed", qPrintable(m_record.ROLL_NUM));
        m_messages.show(labelNotPrintedMessage(m_record.ROLL_NUM));
    }
}

void FRMPRT::fnWait(float seconds)
{
    m_wait.wait(seconds);
}

} // namespace knit
