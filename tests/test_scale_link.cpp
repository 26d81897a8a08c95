/*
 * Drives ScaleLink through a fake serial port and through real pseudo-terminals, checking how raw
 * scale bytes become weights on screen and how the connection state is reported. A Screen records
 * every weightReceived and statusChanged emission in order, so each test compares the whole
 * history rather than only the last value. The frame table feeds bytes one arrival at a time,
 * while a flag read by the link through setCorrectionBarVisible says whether the correction bar
 * shows. Rs232Conn must succeed before any bytes are fed. The last tests use a socat-made
 * pseudo-terminal pair and a scale simulator, and skip when socat is absent.
 */
#include "platform/SerialPort.h"
#include "records/ScaleLink.h"
#include "support/FakeSerialPort.h"
#include "support/PtyPair.h"

#include <QProcess>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using knit::FakeSerialPort;
using knit::ScaleLink;

namespace {

// What the floor terminal's labels would show.
struct Screen {
    QStringList weights;                     // every text put into LBLWEIGHT
    std::vector<std::pair<QString, QString>> status; // LBLCONN, LBLCONN_ENG

    // Connects both signals with lambdas that capture this, so each emission is appended in
    // arrival order. Status pairs keep the two texts in the order the signal gives them.
    void attach(ScaleLink& link)
    {
        QObject::connect(&link, &ScaleLink::weightReceived, [this](const QString& w) { weights << w; });
        QObject::connect(&link, &ScaleLink::statusChanged,
                         [this](const QString& ko, const QString& en) { status.emplace_back(ko, en); });
    }
};

// The status pair expected once an open succeeds. NotConnected is the pair expected after a failed
// open or a lost line. Both texts end in CR LF, and the tests compare pairs whole, so any change
// to either text breaks them.
const std::pair<QString, QString> Connected{QStringLiteral("COM2 포트 전송률 9600로 연결되었습니다.\r\n"),
                                            QStringLiteral("CONNECTED\r\n")};
const std::pair<QString, QString> NotConnected{QStringLiteral("연결이 해제되었습니다.\r\n"),
                                               QStringLiteral("NOT CONNECTED\r\n")};

class ScaleLinkTest : public ::testing::Test {
protected:
    // Attaches before any Rs232Conn so the first status emission is recorded. The correction
    // lambda reads the member at each call, so a test can flip correcting between feeds without
    // registering again.
    void SetUp() override
    {
        screen.attach(link);
        link.setCorrectionBarVisible([this] { return correcting; });
    }

    // Declared before link because link is constructed from it, and members initialise in
    // declaration order.
    FakeSerialPort port;
    ScaleLink link{port, QStringLiteral("/dev/ttyS1")};
    Screen screen;
    bool correcting = false;
};

// One arrival of bytes, with the correction bar showing or not.
struct Arrival {
    QByteArray bytes;
    bool correcting = false;
};

// One row of the frame table. The arrivals are fed in order, then the weights shown, the bytes
// still unread in the port and the link's collected text are compared.
struct FrameCase {
    const char* name;
    std::vector<Arrival> arrivals;
    QStringList shown;      // weights shown, in order
    QByteArray leftInPort;  // bytes still waiting after the last arrival
    QString scaleBuffer;    // collected text after the last arrival
};

// Splits bytes into one-byte arrivals with the correction bar hidden, so every byte reaches the
// link as its own arrival.
std::vector<Arrival> byteByByte(const QByteArray& bytes)
{
    std::vector<Arrival> out;
    for (char c : bytes)
        out.push_back({QByteArray(1, c)});
    return out;
}

} // namespace

TEST(ScaleLinkFrames, FrameRules)
{
    // Worked rows: "NET 1234567.89 kg" keeps its last ten characters, "4567.89 kg". For "ST 1"
    // followed by " 3.5 kg", the collected text "ST 1\n 3.5 kg" ends in "T 1\n 3.5 kg", and only "
    // 3.5 kg" after the line break is trimmed and shown. When a weight is found, the LF after the
    // CR stays unread in the port. A line without a weight is taken in whole with its CR dropped,
    // as the KG row shows.
    const FrameCase cases[] = {
        {"line with CR LF: shows the weight, the LF waits for the next arrival",
         {{"  12.34 kg\r\n"}}, {"12.34 kg"}, "\n", ""},
        {"byte by byte: the LF starts the next collected text",
         byteByByte("  12.34 kg\r\n"), {"12.34 kg"}, "", "\n"},
        {"two lines together: the first line's weight",
         {{"  12.34 kg\r\n  56.78 kg\r\n"}}, {"12.34 kg"}, "\n", ""},
        {"CR as the last byte", {{"  12.34 kg\r"}}, {"12.34 kg"}, "", ""},
        {"CR with two bytes waiting is dropped and the text kept",
         {{"  12.34 kg\r\n\n"}}, {}, "", "  12.34 kg\n\n"},
        {"the text kept decides the next weight",
         {{"  12.34 kg\r\n\n"}, {"  56.78 kg\r\n"}}, {"12.34 kg"}, "\n", ""},
        {"line without kg shows nothing, the next line's weight is shown",
         {{"  ERROR\r\n"}, {"  56.78 kg\r\n"}}, {"56.78 kg"}, "\n", ""},
        {"upper-case KG is no weight", {{"  12.34 KG\r\n"}}, {}, "", "  12.34 KG\n"},
        {"empty line", {{"\r\n"}}, {}, "", "\n"},
        {"the ten characters that end with kg",
         {{"ST,GS,+  12.34 kg\r\n"}}, {"12.34 kg"}, "\n", ""},
        {"a longer field is cut to ten characters",
         {{"NET 1234567.89 kg\r\n"}}, {"4567.89 kg"}, "\n", ""},
        {"text after the first kg is dropped",
         {{"  12.34 kg  00.50 kg T\r\n"}}, {"12.34 kg"}, "\n", ""},
        {"short field after a line: no line break in the weight",
         {{"  12.34 kg\r\n"}, {"5.0 kg\r\n"}}, {"12.34 kg", "5.0 kg"}, "\n", ""},
        {"a weight never spans a line break: a fragment before it is no weight",
         {{"2\r\n"}, {"kg\r\n"}}, {}, "\n", ""},
        {"a frame that is no reading leaves the last reading",
         {{"  12.34 kg\r\n"}, {QByteArray("T\x03kg\r\n", 6)}, {"ST,GS,\x7f kg\r\n"}, {"kg\r\n"}},
         {"12.34 kg"}, "\n", ""},
        {"a reading after noise is shown", {{QByteArray("\x01\x02kg\r\n", 6)}, {"  7.5kg\r\n"}}, {"7.5kg"}, "\n", ""},
        {"only what follows the last line break of the ten characters",
         {{"ST 1\r\n"}, {" 3.5 kg\r\n"}}, {"3.5 kg"}, "\n", ""},
        {"lines during a correction are not shown",
         {{"  11.11 kg\r\n", true}}, {}, "", "  11.11 kg\n"},
        {"after a correction the oldest collected weight is shown",
         {{"  11.11 kg\r\n", true}, {"  22.22 kg\r\n", false}}, {"11.11 kg"}, "\n", ""},
    };
    // Each row gets a new port, link and screen, so no collected text or unread byte carries over
    // between rows.
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSerialPort port;
        ScaleLink link(port, QStringLiteral("/dev/ttyS1"));
        Screen screen;
        screen.attach(link);
        bool correcting = false;
        link.setCorrectionBarVisible([&correcting] { return correcting; });
        ASSERT_TRUE(link.Rs232Conn());
        for (const Arrival& a : c.arrivals) {
            // Set before feeding, since the link consults the flag while it handles that arrival.
            correcting = a.correcting;
            port.feed(a.bytes);
        }
        EXPECT_EQ(screen.weights, c.shown);
        EXPECT_EQ(port.pending(), c.leftInPort);
        EXPECT_EQ(link.ScaleBuffer(), c.scaleBuffer);
    }
}

// The bound drops the oldest whole lines: the collected text never begins
// with the tail of a line ("3.45 kg" of "23.45 kg"), which would be shown as
// a weight of its own once the correction ends.
TEST_F(ScaleLinkTest, ScaleBufferDropsWholeLinesOnly)
{
    ASSERT_TRUE(link.Rs232Conn());
    const QByteArray line = "GS   23.45 kg\r\n";
    // With the bar showing, 400 lines of 15 bytes (6000 bytes) are only collected. Each is kept as
    // the 14-character "GS   23.45 kg\n", with its CR dropped.
    correcting = true;
    for (int i = 0; i < 400; ++i)
        port.feed(line);
    const QString kept = link.ScaleBuffer();
    // Dropping whole lines leaves the text within the limit, short of it by less than one line.
    EXPECT_LE(kept.size(), ScaleLink::ScaleBufferLimit);
    EXPECT_GT(kept.size(), ScaleLink::ScaleBufferLimit - line.size());
    EXPECT_TRUE(kept.startsWith(QStringLiteral("GS   23.45 kg\n"))) << kept.left(20).toStdString();
    correcting = false;
    // When the correction ends, the next arrival shows the oldest kept line, not the new 11.11
    // reading.
    port.feed("GS   11.11 kg\r\n");
    EXPECT_EQ(screen.weights, QStringList{QStringLiteral("23.45 kg")});
}

// A line longer than the bound is no scale line: all of it goes, and the
// next line is read as it stands.
TEST_F(ScaleLinkTest, OverlongLineIsDroppedWhole)
{
    ASSERT_TRUE(link.Rs232Conn());
    // 5000 bytes with no line break exceed ScaleBufferLimit. If they were kept, "3.5 kg" joined to
    // the sevens would end in the ten characters "77773.5 kg".
    port.feed(QByteArray(5000, '7'));
    port.feed("3.5 kg\r\n");
    EXPECT_TRUE(screen.weights.isEmpty());
    EXPECT_LE(link.ScaleBuffer().size(), 1);
    port.feed("  12.34 kg\r\n");
    EXPECT_EQ(screen.weights, QStringList{QStringLiteral("12.34 kg")});
    EXPECT_TRUE(link.ScaleBuffer().isEmpty());
}

TEST_F(ScaleLinkTest, ConnectShowsTheStateAndReopens)
{
    // PortOpened reads -1 while the port is open and 0 once it is closed, as these tests expect.
    EXPECT_TRUE(link.Rs232Conn());
    EXPECT_EQ(link.PortOpened(), -1);
    EXPECT_EQ(port.lastDevice(), QStringLiteral("/dev/ttyS1"));
    ASSERT_EQ(screen.status.size(), 1u);
    EXPECT_EQ(screen.status.back(), Connected);
    EXPECT_EQ(port.closeCount(), 0); // nothing of ours was open

    // Every activation closes the port it opened and opens it again.
    EXPECT_TRUE(link.Rs232Conn());
    // The second call makes one close of the port it opened and then a second open.
    EXPECT_EQ(port.closeCount(), 1);
    EXPECT_EQ(port.openCount(), 2);
    EXPECT_EQ(screen.status.back(), Connected);
}

TEST_F(ScaleLinkTest, MissingPortShowsNotConnectedAndGoesOn)
{
    ASSERT_TRUE(link.Rs232Conn());
    // From here the fake port refuses to open, so the reconnect closes the open port and reports
    // failure.
    port.setMissing(true);
    EXPECT_FALSE(link.Rs232Conn());
    EXPECT_EQ(link.PortOpened(), 0);
    EXPECT_EQ(screen.status.back(), NotConnected);
    EXPECT_FALSE(port.isOpen());

    port.setMissing(false);
    EXPECT_TRUE(link.Rs232Conn());
    EXPECT_EQ(screen.status.back(), Connected);
}

TEST_F(ScaleLinkTest, LineFailureClosesAndShowsNotConnected)
{
    ASSERT_TRUE(link.Rs232Conn());
    // A failure on the open line closes the port and emits NotConnected without any Rs232Conn
    // call.
    port.fail();
    EXPECT_EQ(link.PortOpened(), 0);
    EXPECT_EQ(screen.status.back(), NotConnected);
    // The next activation opens it again.
    EXPECT_TRUE(link.Rs232Conn());
    port.feed("  12.34 kg\r\n");
    EXPECT_EQ(screen.weights, QStringList{QStringLiteral("12.34 kg")});
}

TEST(ScaleLinkSerial, MissingDeviceIsNotConnected)
{
    // A name inside a fresh temporary folder that was never created, so the real serial port
    // cannot open it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    knit::QtSerialPort port;
    ScaleLink link(port, dir.filePath(QStringLiteral("no-such-tty")));
    Screen screen;
    screen.attach(link);
    EXPECT_FALSE(link.Rs232Conn());
    EXPECT_EQ(link.PortOpened(), 0);
    // Only one emission: a failed first open reports NotConnected once.
    ASSERT_EQ(screen.status.size(), 1u);
    EXPECT_EQ(screen.status.back(), NotConnected);
}

namespace {

// Opens the far end for writing at 9600 baud, 8 data bits, no parity and one stop bit. The &&
// chain stops at the first step that fails and returns false.
bool openScaleEnd(QSerialPort& writer, const QString& device)
{
    writer.setPortName(device);
    return writer.open(QIODevice::WriteOnly) && writer.setBaudRate(QSerialPort::Baud9600)
        && writer.setDataBits(QSerialPort::Data8) && writer.setParity(QSerialPort::NoParity)
        && writer.setStopBits(QSerialPort::OneStop);
}

} // namespace

TEST(ScaleLinkSerial, WeightThroughPseudoTerminalPair)
{
    if (PtyPair::socat().isEmpty())
        GTEST_SKIP() << "socat is not installed: no pseudo-terminal pair for the scale";
    // start() creates the pair. terminalEnd() goes to the link, and scaleEnd() goes to the writer
    // acting as the scale.
    PtyPair pty;
    ASSERT_TRUE(pty.start());

    knit::QtSerialPort port;
    ScaleLink link(port, pty.terminalEnd());
    Screen screen;
    screen.attach(link);
    ASSERT_TRUE(link.Rs232Conn()) << qPrintable(port.errorString());
    EXPECT_EQ(screen.status.back(), Connected);

    QSerialPort scale;
    ASSERT_TRUE(openScaleEnd(scale, pty.scaleEnd())) << qPrintable(scale.errorString());
    // The spy is made before writing so the emission cannot be missed. wait() runs the event loop
    // for up to 5 s until one arrives.
    QSignalSpy weights(&link, &ScaleLink::weightReceived);
    scale.write("  12.34 kg\r\n");
    ASSERT_TRUE(scale.waitForBytesWritten(5000));
    ASSERT_TRUE(weights.wait(5000));
    EXPECT_EQ(weights.at(0).at(0).toString(), QStringLiteral("12.34 kg"));

    // The far end vanishes: the port closes instead of reporting errors in a
    // loop, and the state says so.
    QSignalSpy status(&link, &ScaleLink::statusChanged);
    scale.close();
    pty.stop();
    ASSERT_TRUE(status.wait(5000));
    // at(1) is the second status text of the last emission.
    EXPECT_EQ(status.last().at(1).toString(), NotConnected.second);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(link.PortOpened(), 0);
}

TEST(ScaleLinkSerial, SimulatorWeightsArrive)
{
    if (PtyPair::socat().isEmpty())
        GTEST_SKIP() << "socat is not installed: no pseudo-terminal pair for the scale";
    PtyPair pty;
    ASSERT_TRUE(pty.start());

    knit::QtSerialPort port;
    ScaleLink link(port, pty.terminalEnd());
    ASSERT_TRUE(link.Rs232Conn()) << qPrintable(port.errorString());
    QSignalSpy weights(&link, &ScaleLink::weightReceived);

    // A typed weight, then Enter for a random one between 10 and 20 kg.
    QProcess sim;
    // KNITFLOOR_SCALE_SIM is the simulator path given at build time. --min and --max bound its
    // random weights, and the last argument is the device it writes to.
    sim.start(QStringLiteral(KNITFLOOR_SCALE_SIM),
              {QStringLiteral("--min"), QStringLiteral("10"), QStringLiteral("--max"), QStringLiteral("20"),
               pty.scaleEnd()});
    ASSERT_TRUE(sim.waitForStarted(5000));
    // A typed weight comes back with two decimals: 8.5 becomes "8.50 kg".
    sim.write("8.5\n");
    ASSERT_TRUE(weights.wait(5000)) << sim.readAllStandardError().constData();
    EXPECT_EQ(weights.at(0).at(0).toString(), QStringLiteral("8.50 kg"));

    sim.write("\n");
    ASSERT_TRUE(weights.wait(5000)) << sim.readAllStandardError().constData();
    const QString random = weights.at(1).at(0).toString();
    // A random reading must split on one blank into a number and "kg", and the number must lie
    // inside the --min/--max range.
    const QStringList parts = random.split(QLatin1Char(' '));
    ASSERT_EQ(parts.size(), 2) << qPrintable(random);
    EXPECT_EQ(parts[1], QStringLiteral("kg"));
    bool ok = false;
    const double kg = parts[0].toDouble(&ok);
    EXPECT_TRUE(ok && kg >= 10.0 && kg <= 20.0) << qPrintable(random);

    // q ends the simulator and its input is then closed; a clean exit gives code 0.
    sim.write("q\n");
    sim.closeWriteChannel();
    ASSERT_TRUE(sim.waitForFinished(5000));
    EXPECT_EQ(sim.exitCode(), 0);
}
