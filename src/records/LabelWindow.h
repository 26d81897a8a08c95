#pragma once

#include "LabelOutcome.h"
#include "LabelRecord.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;

namespace knit {

class LabelPrinter;
class MessageService;
struct Message;

// fnWait of the label window: lets a number of seconds pass while window
// events (clock ticks, scale lines) keep running.
class LabelWait {
public:
    virtual ~LabelWait() = default;
    virtual void wait(float seconds) = 0;
};

// The real wait: a local event loop ended by a timer. Timers run on a
// monotonic clock, so a label printed just before midnight still closes on
// time.
class EventLoopWait final : public LabelWait {
public:
    void wait(float seconds) override;
};

// Returns at once and remembers what it was asked: for tests.
class SkippedWait final : public LabelWait {
public:
    void wait(float seconds) override;
    const std::vector<float>& waits() const { return m_waits; }
    // Runs inside the wait, as events would during the real one.
    void setDuringWait(std::function<void()> f) { m_duringWait = std::move(f); }

private:
    std::vector<float> m_waits;
    std::function<void()> m_duringWait;
};

// The label window: shown modally by whoever filled LabelRecord, it prints
// the label once it is active, stays up for three seconds and closes, so
// exec() returns after one label.
class FRMPRT final : public QDialog {
    Q_OBJECT
public:
    FRMPRT(const LabelRecord& record, LabelPrinter& printer, LabelWait& wait, MessageService& messages,
           QWidget* parent = nullptr);

    // Passes LabelRecord to the printer and prints one label. Any printer
    // failure is reported to the operator with the roll number.
    void fnPrintLabel();
    void fnWait(float seconds);
    // Whether the label of this showing came out, and where it went.
    const LabelOutcome& outcome() const { return m_outcome; }

    static constexpr float DisplaySeconds = 3.0f;
    // No printer to print on.
    static Message noPrinterMessage(const QString& rollNumber);
    // Any other failure of the printer.
    static Message labelNotPrintedMessage(const QString& rollNumber);

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    void Form_Activate();

    const LabelRecord& m_record;
    LabelPrinter& m_printer;
    LabelWait& m_wait;
    MessageService& m_messages;
    QLabel* m_rollLabel = nullptr;
    bool m_startedThisShowing = false;
    bool m_running = false;
    LabelOutcome m_outcome;
};

} // namespace knit
