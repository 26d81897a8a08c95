/*
 * Builds the board's HTTP answers from three page files fixed at start and the newest data answer.
 * builtInPageFiles reads the page, script and style from Qt resources and puts the page's texts
 * into the page. BoardSite then answers each request by its exact path and hands out shared
 * pointers to those bytes, so no file is copied per request. Data answers call
 * AnswerSource::current on each request and pick the plain or gzip bytes and their ETag for that
 * request. Refusals get short generated status pages.
 */
#include "BoardSite.h"

#include "board/BoardTexts.h"

#include <QFile>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace knit::board {

namespace {

const char* const HtmlType = "text/html; charset=utf-8";
const char* const ScriptType = "text/javascript; charset=utf-8";
const char* const StyleType = "text/css; charset=utf-8";
const char* const JsonType = "application/json; charset=utf-8";

// The place in the page that takes the texts.
const QByteArray TextsPlace = QByteArrayLiteral("{{texts}}");

// A resource that cannot be opened throws instead of giving an empty array, so builtInPageFiles
// stops rather than serving an empty file.
QByteArray resource(const QString& name)
{
    QFile f(QStringLiteral(":/board/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("The page file " + name.toStdString() + " is not built into the program.");
    return f.readAll();
}

std::shared_ptr<const std::string> bytes(const QByteArray& b)
{
    return std::make_shared<const std::string>(b.toStdString());
}

// A new page is built on each call; title and line go in without escaping, so only fixed text
// without markup may be passed.
std::shared_ptr<const std::string> htmlPage(const char* koreanTitle, const char* line)
{
    return std::make_shared<const std::string>(std::string("<!doctype html><html lang=\"ko\"><head><meta charset=\"utf-8\">"
                                                           "<title>")
                                               + koreanTitle + "</title></head><body><h1>" + koreanTitle + "</h1><p>"
                                               + line + "</p></body></html>\n");
}

// A short page for every status the server answers without its files.
std::shared_ptr<const std::string> statusPage(unsigned status)
{
    // A status without its own page, 400 included, gets the bad-request page; refusal still sets
    // the status it was asked for.
    switch (status) {
    case 404: return htmlPage("찾을 수 없습니다", "404 Not Found");
    case 405: return htmlPage("허용되지 않는 요청입니다", "405 Method Not Allowed");
    case 413: return htmlPage("요청에 본문을 보낼 수 없습니다", "413 Content Too Large");
    case 431: return htmlPage("요청 머리글이 너무 깁니다", "431 Request Header Fields Too Large");
    case 500: return htmlPage("서버 오류", "500 Internal Server Error");
    default: return htmlPage("잘못된 요청입니다", "400 Bad Request");
    }
}

} // namespace

PageFiles builtInPageFiles()
{
    QByteArray html = resource(QStringLiteral("index.html"));
    // Checked before replacing: without the placeholder, replace would do nothing and the page
    // would lack its texts.
    if (!html.contains(TextsPlace))
        throw std::runtime_error("The page has no place for its texts.");
    // The texts sit in a JSON data block of the page: no "<" may end it early.
    QByteArray texts = pageTextsJson();
    texts.replace('<', "\\u003c");
    html.replace(TextsPlace, texts);
    return {bytes(html), bytes(resource(QStringLiteral("board.js"))), bytes(resource(QStringLiteral("board.css")))};
}

BoardSite::BoardSite(PageFiles files, const AnswerSource& data) : m_files(std::move(files)), m_data(data) {}

const char* BoardSite::contentSecurityPolicy()
{
    return "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; "
           "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
}

std::vector<http::Header> BoardSite::commonHeaders() const
{
    return {{"Content-Security-Policy", contentSecurityPolicy()},
            {"X-Content-Type-Options", "nosniff"},
            {"Referrer-Policy", "no-referrer"},
            {"X-Frame-Options", "DENY"},
            {"Cross-Origin-Resource-Policy", "same-origin"},
            {"Cache-Control", "no-cache"}};
}

http::Reply BoardSite::answer(const http::Request& request) const
{
    // HEAD takes the same routes as GET; HttpServer leaves the body out for HEAD.
    if (request.method != "GET" && request.method != "HEAD") {
        http::Reply r = refusal(405);
        r.headers.push_back({"Allow", "GET, HEAD"});
        return r;
    }
    // The path holds no query, so "/?screen=floor" matches here; any other path, "/index.html"
    // included, gets 404.
    if (request.path == "/")
        return file(m_files.html, HtmlType);
    if (request.path == "/board.js")
        return file(m_files.script, ScriptType);
    if (request.path == "/board.css")
        return file(m_files.style, StyleType);
    if (request.path == "/data.json")
        return data(request);
    return refusal(404);
}

http::Reply BoardSite::refusal(unsigned status) const
{
    http::Reply r;
    r.status = status;
    r.contentType = HtmlType;
    r.body = statusPage(status);
    return r;
}

http::Reply BoardSite::file(const std::shared_ptr<const std::string>& body, const char* type) const
{
    http::Reply r;
    r.contentType = type;
    r.body = body;
    return r;
}

// Walks the comma-separated items; the first one whose coding is gzip or "*" decides, and later
// items are not read. Example: "deflate, gzip;q=0.5" skips deflate, then finds gzip with q 0.5,
// which is not zero, so true; "gzip;q=0" and "gzip; q=0.0" give false; an empty header gives
// false.
bool BoardSite::takesGzip(const std::string& acceptEncoding)
{
    std::size_t from = 0;
    // "<=" also reads the empty item after a trailing comma; from = to + 1 then passes the size
    // and ends the loop.
    while (from <= acceptEncoding.size()) {
        std::size_t to = acceptEncoding.find(',', from);
        if (to == std::string::npos)
            to = acceptEncoding.size();
        std::string item = acceptEncoding.substr(from, to - from);
        item.erase(0, item.find_first_not_of(" \t"));
        const std::size_t semicolon = item.find(';');
        std::string coding = item.substr(0, semicolon);
        // For an all-blank coding find_last_not_of gives npos, and npos + 1 wraps to 0, so the
        // whole string is erased.
        coding.erase(coding.find_last_not_of(" \t") + 1);
        for (char& c : coding)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (coding == "gzip" || coding == "*") {
            if (semicolon == std::string::npos)
                return true;
            std::string q = item.substr(semicolon + 1);
            q.erase(std::remove_if(q.begin(), q.end(), [](char c) { return c == ' ' || c == '\t'; }), q.end());
            // Only a "q=" parameter directly after the semicolon is read; any other parameter
            // counts as acceptance.
            return !(q.rfind("q=", 0) == 0 && std::strtod(q.c_str() + 2, nullptr) == 0);
        }
        from = to + 1;
    }
    return false;
}

http::Reply BoardSite::data(const http::Request& request) const
{
    const std::shared_ptr<const BoardAnswer> answer = m_data.current();
    http::Reply r;
    r.contentType = JsonType;
    // Added before the early returns, so the no-data reply and 304s carry Vary too.
    r.headers.push_back({"Vary", "Accept-Encoding"});
    if (!answer) {
        // Before the first read has ended: no data yet, said as data.
        static const auto none = std::make_shared<const std::string>("{\"current\":false,\"dataTime\":null,"
                                                                     "\"sections\":[],\"workers\":[]}");
        r.body = none;
        return r;
    }
    // An answer with empty gzip bytes is always sent as plain JSON, whatever the client accepts.
    const bool gzip = !answer->gzip.empty() && takesGzip(request.acceptEncoding);
    r.etag = gzip ? answer->gzipEtag : answer->etag;
    // Compared as one whole string: a list of ETags or a weak W/ form does not match and gets the
    // full body.
    if (!request.ifNoneMatch.empty() && request.ifNoneMatch == r.etag) {
        r.status = 304;
        // The 304 has no body; its null body makes HttpServer send Content-Length 0.
        r.contentType.clear();
        return r;
    }
    if (gzip)
        r.headers.push_back({"Content-Encoding", "gzip"});
    // The answer's bytes are shared, not copied: the pointer keeps them alive
    // while they are written.
    r.body = std::shared_ptr<const std::string>(answer, gzip ? &answer->gzip : &answer->json);
    return r;
}

} // namespace knit::board
