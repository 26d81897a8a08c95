/*
 * Turns the page's JSON text into a served answer: a quoted tag made of the first 20 hex digits of
 * the text's SHA-1, a gzip copy made by one zlib deflate call, and a second tag ending in -gzip
 * that is set only when that copy is not empty.
 */
#include "BoardAnswer.h"

#include <QByteArrayView>
#include <QCryptographicHash>

#include <zlib.h>

namespace knit::board {

namespace {

// The bytes in gzip's format (RFC 1952), as browsers take them with
// "Content-Encoding: gzip".
std::string gzipped(const std::string& bytes)
{
    z_stream z{};
    // Window bits 15 + 16 make zlib write a gzip header and trailer instead of its own wrapper.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    std::string out(deflateBound(&z, uLong(bytes.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int done = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return done == Z_STREAM_END ? out : std::string();
}

} // namespace

std::shared_ptr<const BoardAnswer> makeAnswer(std::string json)
{
    auto answer = std::make_shared<BoardAnswer>();
    const QByteArray digest =
        QCryptographicHash::hash(QByteArrayView(json.data(), qsizetype(json.size())), QCryptographicHash::Sha1).toHex();
    const std::string tag = digest.left(20).toStdString();
    answer->etag = '"' + tag + '"';
    answer->gzip = gzipped(json);
    if (!answer->gzip.empty())
        answer->gzipEtag = '"' + tag + "-gzip\"";
    answer->json = std::move(json);
    return answer;
}

} // namespace knit::board
