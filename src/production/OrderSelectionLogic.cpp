/*
 * Pure helpers for the order choice: the preselected inspection room, the fabric caption and its
 * font size, the shortfall text, and the texts of the confirmation and over-production boxes. Each
 * box text is a Korean part followed by a translated operator-language part.
 */
#include "OrderSelectionLogic.h"

#include "platform/OperatorLanguage.h"

#include <QCoreApplication>

namespace knit {

namespace {
// Lines of captions and box texts are separated by CR LF.
const QString kCrLf = QStringLiteral("\r\n");
}

int inspectionRoomForAddress(const QString& terminalIp)
{
    // Read like a leading-number conversion: ".16" is 0.16, "x1" is 0.
    const QString tail = terminalIp.right(3);
    bool ok = false;
    const double n = tail.toDouble(&ok);
    if (!ok)
        return 4;
    if (n == 161 || n == 162)
        return 1;
    if (n == 163 || n == 164)
        return 2;
    if (n == 165 || n == 166)
        return 3;
    return 4;
}

QString fabricCaption(const QString& fabricName, const QString& remainingNote)
{
    // A 40-character name gets the note on its own line; a 60-character name gets it appended on
    // the same line.
    if (fabricName.size() <= 50)
        return fabricName + kCrLf + remainingNote;
    return fabricName + remainingNote;
}

int fabricCaptionFontSize(const QString& caption)
{
    // An 80-character caption is above 72 but not above 86, so it gets 10 points.
    const auto l = caption.size();
    if (l > 95)
        return 8;
    if (l > 86)
        return 9;
    if (l > 72)
        return 10;
    if (l > 58)
        return 11;
    return 12;
}

QString generalNumber(double value)
{
    // -0.0 compares equal to 0, so both give "0".
    if (value == 0)
        return QStringLiteral("0");
    // 'g' with 15 significant digits drops trailing zeros: 84.50 gives "84.5".
    return QString::number(value, 'g', 15);
}

QString orderConfirmationText(const QString& workingDate, const QString& shiftLabel, const QString& fabricName,
                              const QString& workerName, double shortfall)
{
    // Every field is trimmed except workerName. The English template breaks lines with \n, unlike
    // the CR LF of the Korean part.
    return QStringLiteral("선택하신 작지정보는 ") + kCrLf + QStringLiteral("작지정보 : ") + workingDate.trimmed()
        + QLatin1Char(' ') + shiftLabel.trimmed() + kCrLf + QStringLiteral("원단명 : ") + fabricName.trimmed() + kCrLf
        + QStringLiteral("작업자 : ") + workerName + QStringLiteral(" 입니다. ") + kCrLf + QStringLiteral("미달량 : ")
        + generalNumber(shortfall) + kCrLf + QStringLiteral("이작지정보로 작업하시겠습니까?")
        + withOperatorLine(kCrLf + kCrLf,
                           QCoreApplication::translate("production",
                                                       "The order chosen: %1 %2\nFabric: %3\nWorker: %4\nRemain: %5\n"
                                                       "Work on this order?")
                               .arg(workingDate.trimmed(), shiftLabel.trimmed(), fabricName.trimmed(), workerName,
                                    generalNumber(shortfall)));
}

QString overProductionText()
{
    // The Korean line, a blank line, then the translated line.
    return QStringLiteral("오버 생산되었습니다 !\n\n") + QCoreApplication::translate("production", "OverProduction !");
}

} // namespace knit
