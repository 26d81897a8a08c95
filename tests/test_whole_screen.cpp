// The terminal on a real X server without a window manager (Xvfb, as a kiosk
// session starts it): its window covers the whole screen at every resolution.
// Skipped, with the reason, only where Xvfb cannot start.
#include "support/ProgramRun.h"

#include <QImage>
#include <QStandardPaths>

#ifndef KNIT_X11_GRAB
#error "KNIT_X11_GRAB must name the screenshot helper"
#endif

using namespace knit;

// Test names show the resolution.
void PrintTo(const QSize& s, std::ostream* os)
{
    *os << s.width() << "x" << s.height();
}

namespace {

// An X server of its own on a free display, with a black root window and no
// window manager. Ends with the test.
class VirtualScreen {
public:
    explicit VirtualScreen(QSize size)
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            m_problem = QStringLiteral("Xvfb is not installed");
            return;
        }
        // Xvfb writes the display number it found free to standard output.
        m_process.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                               QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()),
                               QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-br")});
        const QDeadlineTimer deadline(15000);
        QByteArray out;
        while (!out.contains('\n') && m_process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            m_process.waitForReadyRead(int(deadline.remainingTime()));
            out += m_process.readAllStandardOutput();
        }
        bool ok = false;
        const int number = out.trimmed().toInt(&ok);
        if (!ok) {
            m_problem = QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(m_process.readAllStandardError());
            return;
        }
        m_display = QStringLiteral(":%1").arg(number);
    }
    ~VirtualScreen()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool started() const { return !m_display.isEmpty(); }
    const QString& problem() const { return m_problem; }
    const QString& display() const { return m_display; }

    // What the screen shows now.
    QImage grab(const QString& file) const
    {
        QProcess grabber;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        grabber.setProcessEnvironment(env);
        grabber.start(QStringLiteral(KNIT_X11_GRAB), {file});
        if (!grabber.waitForFinished(15000) || grabber.exitCode() != 0)
            return QImage();
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    }

private:
    QProcess m_process;
    QString m_display;
    QString m_problem;
};

// Pixels of the black root window along the screen's edges: none once the
// terminal covers the screen.
int blackEdgePixels(const QImage& shot)
{
    int black = 0;
    const auto count = [&](int x, int y) { black += (shot.pixel(x, y) & 0xFFFFFF) == 0; };
    for (int x = 0; x < shot.width(); ++x) {
        count(x, 0);
        count(x, shot.height() - 1);
    }
    for (int y = 0; y < shot.height(); ++y) {
        count(0, y);
        count(shot.width() - 1, y);
    }
    return black;
}

} // namespace

class WholeScreen : public ::testing::TestWithParam<QSize> {};

TEST_P(WholeScreen, TerminalCoversTheScreenWithoutAWindowManager)
{
    const QSize size = GetParam();
    VirtualScreen screen(size);
    if (!screen.started())
        GTEST_SKIP() << screen.problem().toStdString();

    StartFolder folder;
    folder.writeEmbeddedSettingsAndStore();
    QFile ini(folder.path(QStringLiteral("knitfloor.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[scale]\nport=no-scale\n[label]\noutput=png\nfolder=labels\n[journal]\nfolder=journal\n"
              "[screen]\nhide_pointer=true\n");
    ini.close();

    QProcessEnvironment env = folder.environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), screen.display());
    Program program(folder, env);
    ASSERT_TRUE(program.waitUntilRunning()) << program.standardError().toStdString();

    // The window maps and paints a moment after the program says it runs.
    const QString file = folder.path(QStringLiteral("screen.png"));
    QImage shot;
    const QDeadlineTimer deadline(20000);
    do {
        shot = screen.grab(file);
    } while ((shot.isNull() || blackEdgePixels(shot) > 0) && !deadline.hasExpired());

    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), size);
    EXPECT_EQ(blackEdgePixels(shot), 0) << "the terminal leaves part of the screen to the root window";
    // Its middle is the terminal, not the root window either.
    EXPECT_NE(shot.pixel(size.width() / 2, size.height() / 2) & 0xFFFFFF, 0u);
    const QString keep = qEnvironmentVariable("KNIT_SCREENSHOT_DIR");
    if (!keep.isEmpty())
        shot.save(QDir(keep).filePath(QStringLiteral("whole-screen-%1x%2.png").arg(size.width()).arg(size.height())));
}

INSTANTIATE_TEST_SUITE_P(Resolutions, WholeScreen,
                         ::testing::Values(QSize(1024, 768), QSize(800, 600), QSize(1280, 1024), QSize(1920, 1080)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });
