// knitfloor-screens: renders screen states of the floor terminal to PNG files.
// The demo mill is built in a temporary folder for a fixed day and seed, and
// the terminal runs on it with the server clock standing at a fixed time, so
// the pictures come out the same on every run. Needs no display: run it with
// QT_QPA_PLATFORM=offscreen.
#include "FloorTour.h"
#include "common/CodeFinder.h"
#include "frmfac/FrmFac.h"
#include "platform/OperatorLanguage.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/TouchLook.h"
#include "query/Fzmq0107.h"
#include "query/ProgressQuery.h"
#include "support/RecordingMessageService.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTextStream>

#include <exception>
#include <memory>

namespace {

QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

void save(QWidget& w, const QString& path)
{
    QApplication::processEvents();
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
                       const std::shared_ptr<const knit::Clock>& clock, const QDir& folder)
{
    knit::RecordingMessageService messages;
    FirstRowFinder finder(connection);
    knit::Fzmq0107 window(connection, messages, finder, clock);
    window.show();
    auto* customer = window.findChild<QLineEdit*>(QStringLiteral("txtCust_NAME"));
    customer->setText(QStringLiteral("한빛"));
    window.lookups().customerEnter();
    window.Data_Query();
    save(window, folder.filePath(QStringLiteral("query-order-progress.png")));

    knit::CodeFinder dialog(connection);
    if (!dialog.load(knit::codeFinderRequest(knit::buyerButtonCall())))
        throw std::runtime_error("buyer lookup failed");
    dialog.show();
    dialog.findChild<QLineEdit*>(QStringLiteral("txtFind"))->insert(QStringLiteral("OR"));
    save(dialog, folder.filePath(QStringLiteral("query-lookup-dialog.png")));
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
    const QCommandLineOption onlyOption(
        QStringLiteral("only"), QStringLiteral("Writes only the picture of this state (e.g. entry-order-loaded)."),
        QStringLiteral("STATE"));
    const QCommandLineOption suffixOption(
        QStringLiteral("suffix"), QStringLiteral("Goes after the state in every file name (e.g. -1280x1024)."),
        QStringLiteral("TEXT"));
    parser.addOptions({outOption, widthOption, heightOption, languageOption, onlyOption, suffixOption});
    parser.process(app);
    const knit::OperatorLanguage language(parser.value(languageOption), knit::translationFolders());
    if (!language.problem().isEmpty()) {
        err() << "Screens not rendered: " << language.problem() << Qt::endl;
        return 1;
    }
    const bool english = language.code() == knit::OperatorLanguage::English;
    knit::ui::applyTouchLook(app, language.code());

    try {
        const QDir folder(parser.value(outOption));
        QDir().mkpath(folder.path());
        const QString prefix = english ? QString() : language.code() + QLatin1Char('-');
        const QString only = parser.value(onlyOption);
        const auto pathOf = [&](const QString& state) {
            return only.isEmpty() || state == only
                ? folder.filePath(prefix + state + parser.value(suffixOption) + QStringLiteral(".png"))
                : QString();
        };

        knit::screens::DemoFloor floor(QSize(parser.value(widthOption).toInt(), parser.value(heightOption).toInt()));
        knit::screens::TourStops stops;
        stops.at = [&](const QString& state) {
            if (const QString path = pathOf(state); !path.isEmpty())
                save(floor.frm(), path);
        };
        stops.box = [&](const knit::Message& message, const QString& name) {
            // The delete question is pictured for the other languages only.
            const QString path = pathOf(name);
            if (path.isEmpty() || (english && name == QLatin1String("delete-question")))
                return;
            const std::unique_ptr<QMessageBox> box = knit::messageBoxFor(message, &floor.frm());
            box->show();
            save(*box, path);
            box->hide();
        };
        knit::screens::tourFloor(floor, stops);

        // The query window speaks Korean only: its pictures are the English run's.
        if (english && only.isEmpty())
            shootQueryScreens(floor.connection(), floor.clock(), folder);
        return 0;
    } catch (const std::exception& e) {
        err() << "Screens not rendered: " << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
}
