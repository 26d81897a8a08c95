#include "ErrorTrap.h"

#include "db/DbConnection.h"

namespace knit {

Message generalErrorMessage(const QString& errorText)
{
    return {QStringLiteral("자료 관리"), errorText, MsgIcon::Exclamation, MsgButtons::Ok};
}

bool trapErrors(MessageService& messages, const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const db::DbError& e) {
        messages.show(generalErrorMessage(e.message()));
    } catch (const std::exception& e) {
        messages.show(generalErrorMessage(QString::fromUtf8(e.what())));
    } catch (...) {
        messages.show(generalErrorMessage(QStringLiteral("Unexpected error.")));
    }
    return false;
}

} // namespace knit
