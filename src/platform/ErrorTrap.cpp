/*
 * Builds the message boxes shown for failures and runs handler bodies so that any exception ends
 * in one of those boxes. trapErrors tries a database error first, then any standard exception,
 * then anything else; it shows each with generalErrorMessage and returns whether the body
 * finished.
 */
#include "ErrorTrap.h"

#include "db/DbConnection.h"

#include <QCoreApplication>

namespace knit {

Message generalErrorMessage(const QString& errorText)
{
    return {QStringLiteral("자료 관리"), errorText, MsgIcon::Exclamation, MsgButtons::Ok};
}

namespace {
const QString ServerErrorKorean = QStringLiteral("서버와의 연결이 원활하지 않습니다.  관리자에게 문의 하십시오.     ");
} // namespace

Message serverErrorMessage()
{
    // The Korean line comes first and the English line, translated in the "platform" context,
    // follows after a blank line, so one box serves both languages.
    return {QCoreApplication::translate("platform", "Server Error"),
            ServerErrorKorean + QStringLiteral("\r\n\r\n")
                + QCoreApplication::translate("platform",
                                              "Server not connected, please contact the administrator     "),
            MsgIcon::Critical, MsgButtons::Ok};
}

Message koreanServerErrorMessage()
{
    return {QStringLiteral("서버 오류"), ServerErrorKorean, MsgIcon::Critical, MsgButtons::Ok};
}

bool trapErrors(MessageService& messages, const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const db::DbError& e) {
        // A database error shows its own message() text rather than what().
        messages.show(generalErrorMessage(e.message()));
    } catch (const std::exception& e) {
        messages.show(generalErrorMessage(QString::fromUtf8(e.what())));
    } catch (...) {
        messages.show(generalErrorMessage(QStringLiteral("Unexpected error.")));
    }
    return false;
}

} // namespace knit
