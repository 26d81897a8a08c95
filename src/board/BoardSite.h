#pragma once

// What the board's web server answers: the page, its script and style, and
// the page's data; nothing else. Every path is compared whole (no patterns),
// only GET and HEAD are answered, and every answer - refusals and "not found"
// included - carries a Content-Security-Policy that allows no inline script
// and nothing from elsewhere.
//
//   GET /            the page (also /?screen=floor, the big screen)
//   GET /board.js    its script          GET /board.css   its style
//   GET /data.json   the newest data (AnswerSource), with an ETag (304 when unchanged),
//                    gzip-compressed for a viewer that takes it
//
// No answer names the database, the server or any setting.

#include "board/BoardAnswer.h"
#include "board/http/HttpServer.h"

#include <memory>
#include <string>

namespace knit::board {

// The page's three files, the page's texts already in it.
struct PageFiles {
    std::shared_ptr<const std::string> html;
    std::shared_ptr<const std::string> script;
    std::shared_ptr<const std::string> style;
};

// The files built into the program, the page's texts (pageTextsJson) placed
// in the page. Throws std::runtime_error when a file is missing.
PageFiles builtInPageFiles();

class BoardSite final : public http::Site {
public:
    BoardSite(PageFiles files, const AnswerSource& data);

    http::Reply answer(const http::Request& request) const override;
    http::Reply refusal(unsigned status) const override;
    std::vector<http::Header> commonHeaders() const override;

    static const char* contentSecurityPolicy();
    // Whether an Accept-Encoding header takes gzip ("gzip", "gzip;q=0.5",
    // "*"; not "gzip;q=0").
    static bool takesGzip(const std::string& acceptEncoding);

private:
    http::Reply file(const std::shared_ptr<const std::string>& body, const char* type) const;
    http::Reply data(const http::Request& request) const;

    PageFiles m_files;
    const AnswerSource& m_data;
};

} // namespace knit::board
