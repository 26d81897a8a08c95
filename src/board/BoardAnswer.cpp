#include "BoardAnswer.h"

#include <QByteArrayView>
#include <QCryptographicHash>

namespace knit::board {

std::shared_ptr<const BoardAnswer> makeAnswer(std::string json)
{
    auto answer = std::make_shared<BoardAnswer>();
    const QByteArray digest =
        QCryptographicHash::hash(QByteArrayView(json.data(), qsizetype(json.size())), QCryptographicHash::Sha1).toHex();
    answer->etag = '"' + digest.left(20).toStdString() + '"';
    answer->json = std::move(json);
    return answer;
}

} // namespace knit::board
