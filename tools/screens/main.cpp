// knitfloor-screens: renders screen states of the floor terminal to PNG files.
// The demo mill is built in a temporary folder for a fixed day and seed, and
// the terminal runs on it with the server clock standing at a fixed time, so
// the pictures come out the same on every run. Needs no display: run it with
// QT_QPA_PLATFORM=offscreen.
#include "DemoMill.h"
#include "ListedRolls.h"
#include "platform/Clock.h"
#include "platform/LabelPrinter.h"
#include "platform/MessageService.h"
#include "platform/OperatorLanguage.h"
#include "platform/SerialPort.h"
#include "platform/TickSource.h"
#include "platform/db/EmbeddedStore.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/TouchLook.h"
#include "production/LotList.h"
#include "common/CodeFinder.h"
#include "production/UsualWeight.h"
#include "production/WeightCheck.h"
#include "frmfac/RollEntryWiring.h"
#include "query/Fzmq0107.h"
#include "query/ProgressQuery.h"
#include "terminal/entry/EntryPanel.h"
#include "records/LabelWindow.h"
#include "records/RecordCorrection.h"
#include "records/RollCorrection.h"
#include "records/WorkerList.h"
#include "startup/RecordAccess.h"
#include "startup/Statement.h"
#include "support/FakeSerialPort.h"
#include "support/ManualClock.h"
#include "support/ManualTickSource.h"
#include "support/RecordingLabelPrinter.h"
#include "support/RecordingMessageService.h"
#include "frmfac/FrmFac.h"
#include "terminal/board/OrderBoard.h"
#include "terminal/machines/MachineSelection.h"
#include "terminal/shell/ShellView.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

namespace {

QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

// The section (1..7) of a machine, from its FT_CODE.
int sectionOf(knit::RecordAccess& db, const QString& machineCode)
{
    knit::Statement s(QStringLiteral("SELECT FT_CODE FROM MK_MACHINE WHERE MACH_CODE = '"));
    s.text(machineCode);
    s << "'";
    if (!db.OpenRecordset(s) || db.IsEof())
        throw std::runtime_error("machine not found: " + machineCode.toStdString());
    const int section = db.FieldText(0).toInt();
    db.CloseRecordset();
    return section;
}

class Camera {
public:
    // prefix goes before every file name ("vi-" for the Vietnamese pictures).
    Camera(knit::FrmFac& frm, QString folder, QString prefix)
        : m_frm(frm), m_folder(std::move(folder)), m_prefix(std::move(prefix))
    {
    }

    void shoot(const QString& name)
    {
        QApplication::processEvents();
        const QString path = QDir(m_folder).filePath(m_prefix + name + QStringLiteral(".png"));
        if (!m_frm.grab().save(path))
            throw std::runtime_error("cannot write " + path.toStdString());
        QTextStream(stdout) << path << Qt::endl;
    }

    // A message box as the operator sees it over the window.
    void shootBox(const knit::Message& message, const QString& name)
    {
        const std::unique_ptr<QMessageBox> box = knit::messageBoxFor(message, &m_frm);
        box->show();
        QApplication::processEvents();
        const QString path = QDir(m_folder).filePath(m_prefix + name + QStringLiteral(".png"));
        if (!box->grab().save(path))
            throw std::runtime_error("cannot write " + path.toStdString());
        box->hide();
        QTextStream(stdout) << path << Qt::endl;
    }

private:
    knit::FrmFac& m_frm;
    QString m_folder;
    QString m_prefix;
};

void touch(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

void touchMachine(knit::FrmFac& frm, knit::RecordAccess& db, const QString& machineCode)
{
    const int section = sectionOf(db, machineCode);
    touch(frm.machines().sectionButton(section));
    for (int j = 1; j <= 70; ++j) {
        knit::ui::PictureButton* b = frm.machines().machineButton(j);
        if (!b->isHidden() && b->tag() == machineCode) {
            touch(b);
            return;
        }
    }
    throw std::runtime_error("no button for machine " + machineCode.toStdString());
}

// The first machine in use of a section (its code, "01".."07").
QString firstMachineOf(knit::RecordAccess& db, const QString& section)
{
    knit::Statement s(QStringLiteral("SELECT MIN(MACH_CODE) FROM MK_MACHINE WHERE USE_YN = 'Y' AND FT_CODE = '"));
    s.text(section);
    s << "'";
    if (!db.OpenRecordset(s) || db.IsEof())
        throw std::runtime_error("no machine in section " + section.toStdString());
    const QString code = db.FieldText(0);
    db.CloseRecordset();
    return code;
}

// The boxes a shot brings up on purpose (besides an order's confirmation,
// answered Yes); a missing one means the shot shows something else.
void expectBoxes(knit::RecordingMessageService& messages, const std::vector<knit::Message>& expected)
{
    for (const knit::Message& m : expected)
        if (std::find(messages.shown().begin(), messages.shown().end(), m) == messages.shown().end())
            throw std::runtime_error("expected box not shown: " + m.text.toStdString());
    messages.clear();
}

void save(QWidget& w, const QString& folder, const QString& name)
{
    QApplication::processEvents();
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!w.grab().save(path))
        throw std::runtime_error("cannot write " + path.toStdString());
    QTextStream(stdout) << path << Qt::endl;
}

// The lookup dialog as an operator uses it: the list as the request gives
// it, and Enter on the first row.
class FirstRowFinder final : public knit::CodeFinderService {
public:
    explicit FirstRowFinder(std::shared_ptr<knit::db::DbConnection> connection) : m_connection(std::move(connection)) {}
    bool run(const knit::CodeFinderRequest& request, knit::TextBox& codeBox, knit::TextBox* nameBox) override
    {
        knit::CodeFinder dialog(m_connection);
        if (!dialog.load(request))
            return false;
        QTest::keyClick(dialog.findChild<QLineEdit*>(QStringLiteral("txtFind")), Qt::Key_Return);
        return dialog.writePick(codeBox, nameBox);
    }

private:
    std::shared_ptr<knit::db::DbConnection> m_connection;
};

// The order progress window after a search for a customer picked by part of
// its name, and the buyer lookup dialog narrowed by its filter box.
void shootQueryScreens(const std::shared_ptr<knit::db::DbConnection>& connection,
                       const std::shared_ptr<const knit::Clock>& clock, const QString& folder)
{
    knit::RecordingMessageService messages;
    FirstRowFinder finder(connection);
    knit::Fzmq0107 window(connection, messages, finder, clock);
    window.show();
    auto* customer = window.findChild<QLineEdit*>(QStringLiteral("txtCust_NAME"));
    customer->setText(QStringLiteral("한빛"));
    window.lookups().customerEnter();
    window.Data_Query();
    save(window, folder, QStringLiteral("query-order-progress"));

    knit::CodeFinder dialog(connection);
    if (!dialog.load(knit::codeFinderRequest(knit::buyerButtonCall())))
        throw std::runtime_error("buyer lookup failed");
    dialog.show();
    dialog.findChild<QLineEdit*>(QStringLiteral("txtFind"))->insert(QStringLiteral("OR"));
    save(dialog, folder, QStringLiteral("query-lookup-dialog"));
    dialog.hide();
    if (!messages.shown().empty())
        throw std::runtime_error("the query window showed a box");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("knitfloor"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the floor terminal's screens to PNG files."));
    parser.addHelpOption();
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Folder for the pictures."),
                                       QStringLiteral("DIR"), QStringLiteral("docs/screens"));
    const QCommandLineOption widthOption(QStringLiteral("width"), QStringLiteral("Window width in pixels."),
                                         QStringLiteral("PX"), QStringLiteral("1024"));
    const QCommandLineOption heightOption(QStringLiteral("height"), QStringLiteral("Window height in pixels."),
                                          QStringLiteral("PX"), QStringLiteral("768"));
    const QCommandLineOption languageOption(
        QStringLiteral("language"),
        QStringLiteral("The operator's language (as [screen] language= sets it); other than en, the pictures of the "
                       "floor terminal are named <language>-<state>.png and the query window is left out."),
        QStringLiteral("CODE"), QStringLiteral("en"));
    parser.addOptions({outOption, widthOption, heightOption, languageOption});
    parser.process(app);
    const knit::OperatorLanguage language(parser.value(languageOption), knit::translationFolders());
    if (!language.problem().isEmpty()) {
        err() << "Screens not rendered: " << language.problem() << Qt::endl;
        return 1;
    }
    const bool english = language.code() == knit::OperatorLanguage::English;
    knit::ui::applyTouchLook(app, language.code());

    try {
        QDir().mkpath(parser.value(outOption));
        QTemporaryDir dir;
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder");
        const QString path = dir.filePath(QStringLiteral("demo.db"));
        knit::demo::DemoOptions options;
        options.seed = 1;
        options.today = QDate(2026, 3, 2);
        const knit::demo::DemoSummary demo = knit::demo::buildDemoStore(path, options);

        auto clock = std::make_shared<knit::ManualClock>(QDateTime(options.today, QTime(9, 41, 5)));
        auto connection = knit::db::openEmbeddedStore(path, clock);
        knit::RecordAccess db;
        db.SetConnection(connection);

        knit::RecordingMessageService messages;
        knit::ManualTickSource ticks;
        knit::FrmFac frm(connection, messages, ticks);
        frm.setQuit([](int) {});
        frm.setAddressProvider([] { return QStringLiteral("192.168.10.161"); });
        frm.resize(parser.value(widthOption).toInt(), parser.value(heightOption).toInt());
        frm.show();
        frm.Form_Activate();
        ticks.tick();
        Camera camera(frm, parser.value(outOption), english ? QString() : language.code() + QLatin1Char('-'));

        camera.shoot(QStringLiteral("home"));

        // The biggest section fills both blocks of machine buttons.
        touch(frm.machines().sectionButton(demo.landmarks.bigSection.toInt()));
        camera.shoot(QStringLiteral("section-machines"));

        touchMachine(frm, db, demo.landmarks.fiveOrderMachine);
        camera.shoot(QStringLiteral("order-board-five-orders"));

        touchMachine(frm, db, demo.landmarks.overProducedMachine);
        camera.shoot(QStringLiteral("order-board-over-produced"));

        frm.Form_Activate();
        ticks.tick();
        QTest::mouseDClick(frm.shell().LBL, Qt::LeftButton, {}, frm.shell().LBL->rect().center());
        // Two digits typed on the keypad show as dots.
        for (const char* key : {"BTN_NUM(3)", "BTN_NUM(8)"})
            touch(frm.findChild<QWidget*>(QString::fromLatin1(key)));
        camera.shoot(QStringLiteral("exit-panel"));

        // Roll entry: the scale on a port fed by hand (its connection state
        // shows from the next activation on), an order chosen, the count
        // typed on the keypad, the scale's line arrived.
        knit::RollEntryDevices devices;
        auto port = std::make_unique<knit::FakeSerialPort>();
        knit::FakeSerialPort* scale = port.get();
        devices.scalePort = std::move(port);
        devices.labelPrinter = std::make_unique<knit::RecordingLabelPrinter>();
        devices.labelWait = std::make_unique<knit::SkippedWait>();
        knit::attachRollEntryDevices(frm, std::move(devices));
        // The weight check on, as the demo mill's knitfloor.ini switches it on.
        frm.weightCheck().setTolerance(knit::WeightTolerance::suggested());
        frm.Form_Activate();
        ticks.tick();
        touchMachine(frm, db, demo.landmarks.fiveOrderMachine);
        touch(frm.board().panel(1).BTNORD);
        touch(frm.entry().LBLROLL_COUNT);
        for (const char* key : {"BTN_NUM(1)", "BTN_NUM(4)", "BTN_NUM(8)", "BTN_NUM(0)"})
            touch(frm.findChild<QWidget*>(QString::fromLatin1(key)));
        scale->feed("ST,GS,   18.37 kg\r\n");
        camera.shoot(QStringLiteral("entry-order-loaded"));

        // A reading far below the order's usual weight (a roll cut at half
        // its count): the usual weight under it, the weight panel amber.
        const std::optional<knit::DecimalWeight> usual = frm.weightCheck().usual();
        if (!usual)
            throw std::runtime_error("the first order of the five-order machine has no usual weight");
        const QString usualKg = knit::weightKgText(*usual);
        scale->feed(QStringLiteral("ST,GS,   %1 kg\r\n").arg(usualKg.toDouble() * 0.55, 0, 'f', 2).toLatin1());
        camera.shoot(QStringLiteral("entry-weight-far-from-usual"));
        scale->feed("ST,GS,   18.37 kg\r\n");

        // The roll saved, then opened again from the shift's list with the
        // correction bar (lot, worker and count may be changed).
        touch(frm.findChild<QWidget*>(QStringLiteral("BTNSAVE")));
        const QString rollNumber = frm.labelRecord().ROLL_NUM;
        knit::Statement thatShift(QStringLiteral("SELECT A.JOB_DATE, A.DAY_GUBUN, E.FT_CODE, A.MACH_CODE "
                                                 "FROM MK_DAYMAKE A JOIN MK_MACHINE E ON E.MACH_CODE = A.MACH_CODE "
                                                 "WHERE A.ROLL_NUM = '"));
        thatShift.text(rollNumber) << "'";
        const std::vector<knit::ShiftListRow> listed = knit::demo::listedRolls(db, thatShift);
        const auto saved = std::find_if(listed.begin(), listed.end(),
                                        [&](const knit::ShiftListRow& r) { return r.rollNum == rollNumber; });
        if (saved == listed.end())
            throw std::runtime_error("the saved roll was not found");
        const int savedRow = int(saved - listed.begin()) + 1;
        frm.setListedRolls([&listed](int row) -> const knit::ShiftListRow* {
            return row >= 1 && row <= int(listed.size()) ? &listed[size_t(row - 1)] : nullptr;
        });
        frm.correction().SS1_Click(1, savedRow);
        camera.shoot(QStringLiteral("correction-panel"));
        touch(frm.correction().BTNCAN);

        // The barcode reprint panel with the roll's number typed, and the
        // question its OK button asks.
        touch(frm.shell().Btn_Barcode);
        frm.shell().TxtBarcode->setText(rollNumber);
        camera.shoot(QStringLiteral("barcode-reprint-number"));
        std::optional<knit::Message> question;
        messages.setOnShow([&question](const knit::Message& m) { question = m; });
        messages.setDefaultAnswer(knit::MsgAnswer::No);
        touch(frm.shell().CmdBarCode_Ok);
        messages.setOnShow(nullptr);
        if (!question)
            throw std::runtime_error("the reprint question was not asked");
        camera.shootBox(*question, QStringLiteral("barcode-reprint-question"));
        messages.clear();
        touch(frm.shell().CmdBarCode_Cancel);

        // The rolls of the shift before (the evening before the day shift)
        // with their count and total.
        touchMachine(frm, db, demo.landmarks.fiveOrderMachine);
        touch(frm.board().BTNSBEFORE);
        camera.shoot(QStringLiteral("shift-list"));

        // The order with more than 60 lots: its warning, then the list, on
        // its second page.
        touchMachine(frm, db, demo.landmarks.manyLotsMachine);
        touch(frm.board().panel(1).BTNORD);
        touch(frm.entry().LBLLOT_NO);
        touch(frm.findChild<QWidget*>(QStringLiteral("cmdLOT_MOVE(1)")));
        camera.shoot(QStringLiteral("lot-list-page-2"));
        expectBoxes(messages, {knit::tooManyLotsMessage()});

        // The team of more than 80 workers, with the other teams' buttons.
        touchMachine(frm, db, firstMachineOf(db, demo.landmarks.bigSection));
        touch(frm.board().panel(1).BTNORD);
        touch(frm.entry().LBLWORKER);
        camera.shoot(QStringLiteral("worker-list"));
        expectBoxes(messages, {knit::tooManyWorkersMessage()});

        // The query window speaks Korean only: its pictures are the English run's.
        if (english)
            shootQueryScreens(connection, clock, parser.value(outOption));
        else
            camera.shootBox(knit::deleteQuestion(), QStringLiteral("delete-question"));

        if (!messages.shown().empty()) {
            for (const knit::Message& m : messages.shown())
                err() << "box: " << m.title << ": " << m.text << Qt::endl;
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        err() << "Screens not rendered: " << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
}
