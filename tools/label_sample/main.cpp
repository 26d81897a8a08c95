// knitfloor-label-sample FILE.png: renders one roll label with sample texts
// at the label files' resolution, for looking at the layout.
#include "platform/LabelPrinter.h"
#include "records/LabelRecord.h"

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    // Falls back to the offscreen platform so the tool runs without a display; a platform already
    // set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // arguments() includes the program name, so two entries mean exactly one output file.
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: knitfloor-label-sample FILE.png\n";
        return 2;
    }
    knit::LabelRecord r;
    r.JOB_DATE = QStringLiteral("2026/01/05");
    r.ROLL_NUM = QStringLiteral("K12-26010507");
    r.STYLE_NO = QStringLiteral("ST-24118 싱글저지");
    r.SNAME = QStringLiteral("한빛섬유");
    r.PASS_COM = QStringLiteral("대명염색");
    r.LOT_NO = QStringLiteral("L2401-07");
    r.WS_NAME = QStringLiteral("WS-2401-0032");
    r.GUBUN_NAME = QStringLiteral("면 30수 / 스판 20D");
    r.WEIGHT = QStringLiteral("23.5");
    r.CHIM_SU = QStringLiteral("28");
    // Rendered at the printer's file resolution, then reduced to 8-bit grayscale before it is
    // saved as PNG.
    const QImage image = knit::renderLabel(knit::labelTexts(r), knit::DeviceLabelPrinter::FileDpi)
                             .convertToFormat(QImage::Format_Grayscale8);
    // A failed write exits with 1; wrong usage exits with 2.
    if (!image.save(args.at(1), "PNG")) {
        QTextStream(stderr) << "can't write " << args.at(1) << '\n';
        return 1;
    }
    return 0;
}
