/*
 * Tests label printing from record to file: the texts labelTexts makes from a LabelRecord, the PNG
 * and PDF files DeviceLabelPrinter writes into a folder (scanned back with zbarimg when it is
 * installed), the file names built from roll numbers, and the PrinterUnavailableError thrown when
 * output can't be reached. It also tests how DeviceSettings reads knitfloor.ini: output kind,
 * printer name, folder, database options and the weight tolerance. Every printer test goes through
 * printLabel, which sets all texts, then calls begin, then print. A fixed ManualClock makes each
 * file name predictable. The FRMPRT tests run the label window with recording fakes for the
 * printer, the wait and the message boxes, then compare the recorded calls and boxes as lists.
 */
#include "platform/Clock.h"
#include "platform/DeviceSettings.h"
#include "platform/LabelPrinter.h"
#include "platform/MessageService.h"
#include "records/LabelRecord.h"
#include "records/LabelWindow.h"
#include "support/ManualClock.h"
#include "support/RecordingLabelPrinter.h"
#include "support/RecordingMessageService.h"
#include "support/LabelScan.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

using namespace knit;

namespace {

// Fills every label field, including Hangul text, so each test only changes the roll number or
// clears a field. PASS_COM and LOT_NO together make the fifth text.
LabelRecord sampleRecord(const QString& roll)
{
    LabelRecord r;
    r.JOB_DATE = QStringLiteral("2026/01/05");
    r.ROLL_NUM = roll;
    r.STYLE_NO = QStringLiteral("ST-24118 싱글저지");
    r.SNAME = QStringLiteral("한빛섬유");
    r.LOT_NO = QStringLiteral("L2401-07");
    r.PASS_COM = QStringLiteral("대명염색");
    r.WS_NAME = QStringLiteral("WS-2401-0032");
    r.GUBUN_NAME = QStringLiteral("면 30수 / 스판 20D");
    r.WEIGHT = QStringLiteral("23.5");
    r.CHIM_SU = QStringLiteral("28");
    return r;
}

// Drives a printer in the order callers use: each line's text first, then begin, then print.
// LabelLine(i) assumes the lines are numbered from 0 to LabelLineCount-1.
void printLabel(LabelPrinter& printer, const LabelRecord& record)
{
    const LabelTexts texts = labelTexts(record);
    for (int i = 0; i < LabelLineCount; ++i)
        printer.setText(LabelLine(i), texts[size_t(i)]);
    printer.begin();
    printer.print();
}

// Only the output kind and the folder are set; every other field keeps its DeviceSettings default.
DeviceSettings folderOutput(LabelOutput output, const QString& folder)
{
    DeviceSettings s;
    s.labelOutput = output;
    s.labelFolder = folder;
    return s;
}

// Returns the full path of a program found on PATH, or an empty string when none is found; tests
// that need the program skip on empty.
QString tool(const char* name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

using labelscan::scan;

// One fixed instant with a non-zero millisecond part, so names must show milliseconds padded to
// three digits. Every printer here reads this same instant, so two labels of one roll can't be
// told apart by time.
const ManualClock labelTime(QDateTime(QDate(2026, 1, 5), QTime(23, 59, 59, 123)));

} // namespace

TEST(LabelRecord, FifthTextIsPassCompanyInParenthesesThenLot)
{
    // The fifth text is always "(" + pass company + ") " + lot. With both fields empty it is still
    // "() ", parentheses and blank included.
    struct Case { const char* pass; const char* lot; const char* fifth; };
    const Case cases[] = {
        {"대명염색", "L2401-07", "(대명염색) L2401-07"},
        {"", "L2401-07", "() L2401-07"},
        {"", "", "() "},
    };
    for (const Case& c : cases) {
        LabelRecord r = sampleRecord(QStringLiteral("K12-26010501"));
        r.PASS_COM = QString::fromUtf8(c.pass);
        r.LOT_NO = QString::fromUtf8(c.lot);
        const LabelTexts t = labelTexts(r);
        // The other texts checked here copy their record fields unchanged.
        EXPECT_EQ(t[size_t(LabelLine::PassLot)], QString::fromUtf8(c.fifth));
        EXPECT_EQ(t[size_t(LabelLine::JobDate)], r.JOB_DATE);
        EXPECT_EQ(t[size_t(LabelLine::RollNumber)], r.ROLL_NUM);
        EXPECT_EQ(t[size_t(LabelLine::Customer)], r.SNAME);
        EXPECT_EQ(t[size_t(LabelLine::NeedleCount)], r.CHIM_SU);
    }
}

TEST(LabelPrinter, PngLabelScansBackToTheRollNumber)
{
    if (tool("zbarimg").isEmpty())
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed: labels can't be scanned";
    // Roll numbers with upper case, lower case and a leading digit, each printed into a fresh
    // folder so exactly one file must appear.
    const char* rolls[] = {"K12-26010501", "A7-260105100", "m3-26123199", "12-26010501"};
    for (const char* roll : rolls) {
        SCOPED_TRACE(roll);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        DeviceLabelPrinter printer(folderOutput(LabelOutput::PngFolder, dir.path()), labelTime);
        LabelRecord r = sampleRecord(QString::fromLatin1(roll));
        // Clearing the pass company gives the fifth line as "() " plus the lot.
        r.PASS_COM.clear();
        printLabel(printer, r);

        const QStringList files = QDir(dir.path()).entryList(QDir::Files);
        ASSERT_EQ(files.size(), 1);
        // lastFile() must name the file actually written, as a path inside the folder.
        EXPECT_EQ(QDir(dir.path()).filePath(files.front()), printer.lastFile());
        // The name is the roll, an underscore, then the clock's date and time down to
        // milliseconds. Only the start and the extension are checked.
        EXPECT_TRUE(files.front().startsWith(QString::fromLatin1(roll) + QStringLiteral("_20260105-235959-123")));
        EXPECT_TRUE(files.front().endsWith(QStringLiteral(".png")));
        const QImage image(printer.lastFile());
        // 100 mm / 25.4 × 300 = 1181.1 pixels wide and 60 mm gives 708.7 pixels high, so the image
        // is 1181 by 709.
        EXPECT_EQ(image.size(), QSize(1181, 709)); // 100 x 60 mm at 300 dpi
        // scan decodes the barcode in the image; it must give back exactly the roll number.
        EXPECT_EQ(scan(printer.lastFile()), QString::fromLatin1(roll));
    }
}

TEST(LabelPrinter, PdfLabelScansBackToTheRollNumber)
{
    if (tool("zbarimg").isEmpty() || tool("pdftoppm").isEmpty())
        GTEST_SKIP() << "zbarimg (zbar-tools) or pdftoppm (poppler-utils) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // This folder and its parent don't exist yet, so the printer has to create both levels before
    // it writes.
    const QString folder = dir.filePath(QStringLiteral("labels/pdf")); // made on first use
    DeviceLabelPrinter printer(folderOutput(LabelOutput::PdfFolder, folder), labelTime);
    printLabel(printer, sampleRecord(QStringLiteral("K12-26010507")));
    ASSERT_TRUE(printer.lastFile().endsWith(QStringLiteral(".pdf")));
    ASSERT_TRUE(QFileInfo(printer.lastFile()).isFile());

    const QString page = dir.filePath(QStringLiteral("page"));
    QProcess p;
    // pdftoppm renders the page at 300 dpi to page.png; -singlefile keeps the page number out of
    // the output name.
    p.start(tool("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                               QStringLiteral("-singlefile"), printer.lastFile(), page});
    // Waits at most 30 s, so a renderer that hangs fails the test instead of blocking it.
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    // One page of 100 x 60 mm (the PDF holds it in points: a dot of rounding).
    const QImage image(page + QStringLiteral(".png"));
    // 100 mm is about 283.46 points, so after rendering the width may land one pixel off 1181; the
    // allowed difference is 2.
    EXPECT_NEAR(image.width(), 1181, 2);
    EXPECT_NEAR(image.height(), 709, 2);
    EXPECT_EQ(scan(page + QStringLiteral(".png")), QStringLiteral("K12-26010507"));
}

TEST(LabelPrinter, RollNumberThatCantBeEncodedStillGivesALabel)
{
    // Code 128 holds Latin-1 only: the label carries the number as text.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DeviceLabelPrinter printer(folderOutput(LabelOutput::PngFolder, dir.path()), labelTime);
    // A roll number with Hangul can't be put in the barcode, but a label file is still written.
    printLabel(printer, sampleRecord(QStringLiteral("편직1-26010501")));
    EXPECT_TRUE(QFileInfo(printer.lastFile()).isFile());
    // encodeCode128 reports a non-empty error for Hangul input and for an empty string.
    EXPECT_FALSE(encodeCode128(QStringLiteral("편직1-26010501")).error.isEmpty());
    EXPECT_FALSE(encodeCode128(QString()).error.isEmpty());
}

TEST(LabelPrinter, FileNamesComeFromACleanedRollNumber)
{
    const QDateTime at(QDate(2026, 1, 5), QTime(7, 8, 9, 10));
    struct Case { const char* roll; const char* name; };
    // Worked cases: in "../../etc/passwd" each of the first six characters ('.', '.', '/', '.',
    // '.', '/') becomes '_', then the next '/' does too. Each Hangul character becomes one '_',
    // while '-' and digits stay. An empty roll becomes "label".
    const Case cases[] = {
        {"K12-26010501", "K12-26010501_20260105-070809-010.png"},
        {"../../etc/passwd", "______etc_passwd_20260105-070809-010.png"},
        {"a/b\\c:d*e?", "a_b_c_d_e__20260105-070809-010.png"},
        {"", "label_20260105-070809-010.png"},
        {"편직-01", "__-01_20260105-070809-010.png"},
    };
    // 07:08:09.010 shows each field zero-padded, milliseconds to three digits.
    for (const Case& c : cases)
        EXPECT_EQ(labelFileName(QString::fromUtf8(c.roll), at, QStringLiteral("png")), QString::fromUtf8(c.name));

    // Printed: the file stays in the folder, and a second label of the same
    // roll at the same moment doesn't replace the first.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DeviceLabelPrinter printer(folderOutput(LabelOutput::PngFolder, dir.path()), labelTime);
    // Same roll and same clock instant both times: the second name has to differ by something
    // other than the time.
    printLabel(printer, sampleRecord(QStringLiteral("../../escape")));
    const QString first = printer.lastFile();
    printLabel(printer, sampleRecord(QStringLiteral("../../escape")));
    EXPECT_NE(printer.lastFile(), first);
    // Even with ".." in the roll number, both files stay directly inside the folder.
    EXPECT_EQ(QFileInfo(first).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    EXPECT_EQ(QFileInfo(printer.lastFile()).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    // Exactly two files: the second print did not overwrite the first.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST(LabelPrinter, UnreachableOutputIsAPrinterFailure)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An ordinary file, so a folder beneath it can never be created.
    QFile plain(dir.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    DeviceSettings named;
    named.labelOutput = LabelOutput::NamedPrinter;
    // A printer name that isn't installed.
    named.labelPrinter = QStringLiteral("No such label printer h6");
    DeviceLabelPrinter namedPrinter(named, labelTime);
    EXPECT_THROW(printLabel(namedPrinter, sampleRecord(QStringLiteral("K1-26010501"))), PrinterUnavailableError);

    DeviceLabelPrinter blocked(folderOutput(LabelOutput::PngFolder, plain.fileName() + QStringLiteral("/labels")),
                               labelTime);
    // The folder "not-a-folder/labels" can't be made, which must surface as the same printer
    // error, not as some other failure.
    EXPECT_THROW(printLabel(blocked, sampleRecord(QStringLiteral("K1-26010501"))), PrinterUnavailableError);

    // The skip comes last, so the two checks above still run on a machine that has a default
    // printer.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a default printer is installed here; the no-printer case can't be shown";
    // Default settings mean LabelOutput::DefaultPrinter, as the ini test shows for a missing file.
    DeviceLabelPrinter fallback(DeviceSettings{}, labelTime);
    EXPECT_THROW(printLabel(fallback, sampleRecord(QStringLiteral("K1-26010501"))), PrinterUnavailableError);
}

TEST(DeviceSettings, ReadFromKnitfloorIni)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("knitfloor.ini"));

    // A file that doesn't exist gives the default scale port and the default printer output.
    const DeviceSettings missing = DeviceSettings::loadFile(ini);
    EXPECT_EQ(missing.scalePort, DeviceSettings::defaultScalePort());
    EXPECT_EQ(missing.labelOutput, LabelOutput::DefaultPrinter);

    struct Case { const char* output; LabelOutput expected; };
    // The upper-case "PNG" is accepted. Unknown or empty values fall back to DefaultPrinter.
    const Case cases[] = {
        {"default", LabelOutput::DefaultPrinter}, {"printer", LabelOutput::NamedPrinter},
        {"pdf", LabelOutput::PdfFolder},          {"PNG", LabelOutput::PngFolder},
        {"fax", LabelOutput::DefaultPrinter},     {"", LabelOutput::DefaultPrinter},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A file of its own per case: QSettings keeps what it read of a path.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QString::number(++n)));
        const QString caseIni = dir.filePath(QString::number(n) + QStringLiteral("/knitfloor.ini"));
        QFile f(caseIni);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Each file sets a scale port, the output kind, a Hangul printer name and a relative
        // folder, written as raw UTF-8 bytes.
        f.write("[scale]\nport=/tmp/knitfloor-scale\n[label]\noutput=");
        f.write(c.output);
        f.write("\nprinter=라벨 프린터 1\nfolder=labels\n");
        f.close();
        const DeviceSettings s = DeviceSettings::loadFile(caseIni);
        EXPECT_EQ(s.labelOutput, c.expected) << c.output;
        EXPECT_EQ(s.scalePort, QStringLiteral("/tmp/knitfloor-scale"));
        EXPECT_EQ(s.labelPrinter, QStringLiteral("라벨 프린터 1"));
        // A relative folder lies beside the ini file.
        EXPECT_EQ(s.labelFolder, QDir(dir.path()).filePath(QString::number(n) + QStringLiteral("/labels")));
    }

    // The shared ini path gets only a scale port, for load() to find through KNITFLOOR_SYSTEM_DIR.
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[scale]\nport=/tmp/knitfloor-scale\n");
    f.close();

#ifndef Q_OS_WIN
    // The old value is saved so the environment can be put back. An empty or unset value is
    // restored by unsetting.
    const QByteArray before = qgetenv("KNITFLOOR_SYSTEM_DIR");
    qputenv("KNITFLOOR_SYSTEM_DIR", dir.path().toLocal8Bit());
    EXPECT_EQ(DeviceSettings::load().scalePort, QStringLiteral("/tmp/knitfloor-scale"));
    if (before.isEmpty())
        qunsetenv("KNITFLOOR_SYSTEM_DIR");
    else
        qputenv("KNITFLOOR_SYSTEM_DIR", before);
#endif
}

namespace {

class LabelWindowTest : public ::testing::Test {
protected:
    // Shows FRMPRT modally as the callers do; returns exec()'s result. A
    // window that never closes itself is closed after a while so the test
    // fails instead of hanging.
    int showLabelWindow(FRMPRT& window)
    {
        // If the window never closes itself, this timer calls done(-1) after 20 s; exec then
        // returns -1, which fails the Accepted check. Because the window is the timer's context,
        // the timer is dropped with the window.
        QTimer::singleShot(20000, &window, [&window] { window.done(-1); });
        return window.exec();
    }

    // The window is given this record, and the first test later assigns a new value to it and
    // expects the next showing to print the new texts.
    LabelRecord record = sampleRecord(QStringLiteral("K12-26010501"));
    RecordingLabelPrinter printer;
    SkippedWait wait;
    RecordingMessageService messages;
};

} // namespace

TEST_F(LabelWindowTest, PrintsOneLabelPerShowingThenWaitsAndCloses)
{
    FRMPRT window(record, printer, wait, messages);
    // A second activation while the label shows (e.g. after another window
    // was over it) doesn't print again.
    wait.setDuringWait([&window] {
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&window, &activate);
        QCoreApplication::processEvents();
    });
    EXPECT_EQ(showLabelWindow(window), QDialog::Accepted);
    EXPECT_FALSE(window.isVisible());

    // Nine texts in order, then begin, then print: exactly one print sequence for the showing,
    // despite the extra activation.
    const std::vector<QString> expected = {"text1", "text2", "text3", "text4", "text5", "text6",
                                           "text7", "text8", "text9", "begin", "print"};
    EXPECT_EQ(printer.calls(), expected);
    ASSERT_EQ(printer.printed().size(), 1u);
    EXPECT_EQ(printer.printed()[0], labelTexts(record));
    // One wait of 3 seconds per showing, after which the window closes itself.
    EXPECT_EQ(wait.waits(), std::vector<float>{3.0f});
    EXPECT_TRUE(messages.shown().empty());

    // Shown again for the next roll: one more label, with the new texts.
    record = sampleRecord(QStringLiteral("K12-26010502"));
    record.PASS_COM.clear();
    EXPECT_EQ(showLabelWindow(window), QDialog::Accepted);
    ASSERT_EQ(printer.printed().size(), 2u);
    EXPECT_EQ(printer.printed()[1][size_t(LabelLine::RollNumber)], QStringLiteral("K12-26010502"));
    // The cleared pass company leaves "() " in front of the lot.
    EXPECT_EQ(printer.printed()[1][size_t(LabelLine::PassLot)], QStringLiteral("() L2401-07"));
}

TEST_F(LabelWindowTest, PrinterFailuresAreShownWithTheRollNumber)
{
    const QString roll = record.ROLL_NUM;
    // The Korean line with the roll number, CR LF, then the English line with it. Both box texts
    // below contain this.
    const QString notPrinted = QStringLiteral("라벨이 출력되지 않았습니다.  단번: ") + roll
        + QStringLiteral("\r\nThe label of roll ") + roll + QStringLiteral(" was not printed.");
    struct Case {
        RecordingLabelPrinter::Fail fail;
        Message shown;
    };
    // No printer: the install advice, a blank line, then the not-printed text, with no icon. Any
    // other failure: the not-printed text first, then the reprint advice, with an exclamation
    // icon.
    const Case cases[] = {
        {RecordingLabelPrinter::Fail::Unavailable,
         {programTitle(),
          QStringLiteral("설치된 프린터가 없습니다.\r\n프린터를 설치한 후 시도해주십시오.\r\n\r\n") + notPrinted,
          MsgIcon::None, MsgButtons::Ok}},
        {RecordingLabelPrinter::Fail::Other,
         {programTitle(),
          notPrinted + QStringLiteral("\r\n\r\n바코드 재출력으로 다시 출력하십시오.\r\nPrint it again with 바코드 재출력."),
          MsgIcon::Exclamation, MsgButtons::Ok}},
    };
    for (const Case& c : cases) {
        // Fresh fakes for each case, so the recorded waits and boxes hold only this case's
        // results.
        RecordingLabelPrinter failing;
        failing.setFail(c.fail);
        SkippedWait skipped;
        RecordingMessageService boxes;
        FRMPRT window(record, failing, skipped, boxes);
        EXPECT_EQ(showLabelWindow(window), QDialog::Accepted);
        EXPECT_TRUE(failing.printed().empty());
        EXPECT_EQ(skipped.waits(), std::vector<float>{3.0f}); // still waits and closes
        EXPECT_EQ(boxes.shown(), std::vector<Message>{c.shown});
    }
}

namespace {

// Writes knitfloor.ini with the given content.
void writeIni(const QString& path, const QByteArray& content)
{
    // Truncate makes a shorter content fully replace the earlier one. The file is closed, and so
    // flushed, when f goes out of scope. ASSERT_TRUE returns only from this helper.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

} // namespace

// knitfloor.ini is written by hand on Windows PCs: printer share names,
// Windows paths and commas must come through as written, with a comment
// after a blank and double quotes the only special forms.
TEST(DeviceSettings, ValuesAreReadAsWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("knitfloor.ini"));
    struct Case {
        const char* name;
        const char* line;   // under [label]
        const char* printer; // what labelPrinter reads
    };
    // Blanks around the equals sign and at the value's ends are trimmed. A ';' only starts a
    // comment after a blank. A quoted value keeps its inner blanks and semicolons. An empty value
    // gives an empty name.
    const Case cases[] = {
        {"printer share name", R"(printer=\\srv01\Zebra ZT410)", R"(\\srv01\Zebra ZT410)"},
        {"comma in the name", "printer=Zebra, floor 2", "Zebra, floor 2"},
        {"blanks around the equals sign", "printer =  Zebra ZT410  ", "Zebra ZT410"},
        {"comment after a blank", "printer=Zebra ZT410   ; floor 2", "Zebra ZT410"},
        {"semicolon inside a name", "printer=Zebra;2", "Zebra;2"},
        {"quoted value as it stands", R"(printer=" Zebra ; 2 ")", " Zebra ; 2 "},
        {"Korean name", "printer=라벨 프린터 1", "라벨 프린터 1"},
        {"empty value", "printer=", ""},
    };
    for (const Case& c : cases) {
        // CR LF line ends, as a file written on Windows has. output=printer makes the printer key
        // the one in use.
        writeIni(ini, QByteArray("[label]\r\noutput=printer\r\n") + c.line + "\r\n");
        EXPECT_EQ(DeviceSettings::loadFile(ini).labelPrinter, QString::fromUtf8(c.printer)) << c.name;
    }

    // The section and key are written with different capitals, and the port value keeps its
    // backslashes exactly as written.
    writeIni(ini, "[Label]\nFolder=C:\\knitfloor\\labels\n[scale]\nport=\\\\.\\COM12\n");
    const DeviceSettings s = DeviceSettings::loadFile(ini);
    EXPECT_EQ(s.scalePort, QStringLiteral("\\\\.\\COM12"));
#ifdef Q_OS_WIN
    EXPECT_EQ(s.labelFolder, QStringLiteral("C:/knitfloor/labels"));
#else
    // Outside Windows "C:\..." is not an absolute path, so it is joined onto the ini file's
    // folder; only the ending can be checked.
    EXPECT_TRUE(s.labelFolder.endsWith(QStringLiteral("C:\\knitfloor\\labels"))) << s.labelFolder.toStdString();
#endif
}

TEST(DeviceSettings, StatementTimeoutDefaultsToThirtySeconds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("knitfloor.ini"));
    // A missing file gives 30 seconds.
    EXPECT_EQ(DeviceSettings::loadFile(ini).database.statementTimeoutSeconds, 30);
    struct Case { const char* value; int seconds; };
    // 0 is kept as written. Empty, negative, non-numeric and too-large values (99999) all fall
    // back to 30.
    const Case cases[] = {{"5", 5}, {"0", 0}, {"", 30}, {"-1", 30}, {"ten", 30}, {"99999", 30}};
    for (const Case& c : cases) {
        writeIni(ini, QByteArray("[database]\nstatement_timeout=") + c.value + "\n");
        EXPECT_EQ(DeviceSettings::loadFile(ini).database.statementTimeoutSeconds, c.seconds) << c.value;
    }
}

// The link's encryption as [database] names it; without the keys (or with a
// value that cannot be read) the link is made as the older drivers made it.
TEST(DeviceSettings, DatabaseEncryptionAndCertificateTrust)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("knitfloor.ini"));
    using knit::db::Encryption;
    struct Case {
        const char* text;
        Encryption encryption;
        bool trust;
    };
    // Values are trimmed and case-insensitive (" Strict ", "OPTIONAL"), and "yes" counts as true.
    // Unknown words ("always", "perhaps") give Optional and false. Keys outside [database] are
    // ignored. None of these change the 30 s timeout.
    const Case cases[] = {
        {"", Encryption::Optional, false},
        {"[database]\nencrypt=mandatory\ntrust_server_certificate=true\n", Encryption::Mandatory, true},
        {"[database]\nencrypt= Strict \ntrust_server_certificate=false\n", Encryption::Strict, false},
        {"[database]\nencrypt=OPTIONAL\ntrust_server_certificate=yes\n", Encryption::Optional, true},
        {"[database]\nencrypt=always\ntrust_server_certificate=perhaps\n", Encryption::Optional, false},
        {"[screen]\nencrypt=strict\n", Encryption::Optional, false},
    };
    for (const Case& c : cases) {
        writeIni(ini, c.text);
        const knit::db::OdbcOptions o = DeviceSettings::loadFile(ini).database;
        EXPECT_EQ(o.encryption, c.encryption) << c.text;
        EXPECT_EQ(o.trustServerCertificate, c.trust) << c.text;
        EXPECT_EQ(o.statementTimeoutSeconds, 30) << c.text;
    }
}

// [weight] tolerance_percent: a percentage with up to two decimals, 0 for no
// check; without it, or with anything else, the check is off (anything else
// is said once on standard error).
TEST(DeviceSettings, WeightCheckIsOffUnlessTheFileSetsATolerance)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("knitfloor.ini"));
    // A missing file turns the check off.
    EXPECT_EQ(DeviceSettings::loadFile(ini).weightToleranceHundredths, 0);
    struct Case { const char* value; int hundredths; bool warned; };
    // Hundredths of a percent: "12.5" gives 1250, and " 7.25 " is trimmed to 725. A sign, a
    // percent sign, three decimals or a decimal comma give 0 with a warning.
    const Case cases[] = {{"20", 2000, false}, {"0", 0, false},    {"12.5", 1250, false}, {" 7.25 ", 725, false},
                          {"", 0, false},      {"-5", 0, true},    {"ten", 0, true},      {"20%", 0, true},
                          {"12.345", 0, true}, {"1,5", 0, true}};
    for (const Case& c : cases) {
        writeIni(ini, QByteArray("[weight]\ntolerance_percent=") + c.value + "\n");
        // Stderr is captured across two loads of the same file; a bad value must give exactly one
        // warning line in total.
        testing::internal::CaptureStderr();
        EXPECT_EQ(DeviceSettings::loadFile(ini).weightToleranceHundredths, c.hundredths) << c.value;
        // Read again, as the program does at several points of its start.
        DeviceSettings::loadFile(ini);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.warned ? 1 : 0) << c.value << ": " << err;
        if (c.warned) {
            EXPECT_NE(err.find("tolerance_percent"), std::string::npos) << err;
        }
    }
}
