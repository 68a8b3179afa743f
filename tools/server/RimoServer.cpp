#include "RimoServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "UploadForm.h"
#include "engine/foundation/MD5.h"

namespace {

namespace fs = std::filesystem;

int64_t secondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string htmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string dateText(int64_t seconds) {
    const std::time_t t = std::time_t(seconds);
    std::tm parts{};
    if (!gmtime_r(&t, &parts)) return "";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

// The text shown to the player for each refusal of a score record.
const char* recordRefusal(ScoreRecord::Check check) {
    switch (check) {
        case ScoreRecord::Check::WrongSize:
            return "The score record has the wrong size.";
        case ScoreRecord::Check::BadSignature:
            return "The score record's signature does not match.";
        case ScoreRecord::Check::WrongGame:
            return "The score record is not from this game.";
        case ScoreRecord::Check::BadText:
            return "The score record holds damaged text.";
        case ScoreRecord::Check::Ok:
            break;
    }
    return "";
}

constexpr const char* kPageHead =
    "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>%s</title>"
    "<style>body{font-family:sans-serif;background:#20304a;color:#f4ecd8;margin:2em}"
    "table{border-collapse:collapse}td,th{padding:.3em .8em;border-bottom:1px solid #4a5a78}"
    "th{text-align:left}td.n{text-align:right}</style></head><body>\n<h1>%s</h1>\n";

std::string pageHead(const char* title) {
    char head[1024];
    std::snprintf(head, sizeof head, kPageHead, title, title);
    return head;
}

void replyText(httplib::Response& res, int status, const std::string& text) {
    res.status = status;
    res.set_content(text, "text/plain; charset=utf-8");
}

// Reads the request's form part by part (the server's payload limit caps the whole). On failure the
// response is already the refusal: 413 from the limit, else 400 with the reason.
bool readForm(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader,
              UploadForm& form) {
    std::string reason;
    if (!req.is_multipart_form_data()) {
        replyText(res, 400, "The request is not a form.\r\n");
        return false;
    }
    bool refused = false;
    const bool complete = reader(
        [&](const httplib::MultipartFormData& part) {
            refused = !form.beginPart(part.name, part.filename, reason);
            return !refused;
        },
        [&](const char* data, size_t length) {
            refused = !form.appendContent(data, length, reason);
            return !refused;
        });
    if (!refused && complete && form.checkStandardFields(reason)) return true;
    if (!refused && !complete)
        replyText(res, res.status >= 400 ? res.status : 400, "The request is too large or cut short.\r\n");
    else
        replyText(res, 400, reason + "\r\n");
    return false;
}

}  // namespace

RimoServer::RimoServer(ServerOptions options)
    : options(std::move(options)), http(std::make_unique<httplib::Server>()) {}

RimoServer::~RimoServer() = default;

std::string RimoServer::netTestFrame(const std::string& payload) {
    std::string frame(24, '\0');
    const uint32_t words[2] = {0x01020304u, uint32_t(payload.size())};
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < 4; ++i) frame[size_t(4 * w + i)] = char(words[w] >> (8 * i));
    const MD5Digest digest = MD5Digest::compute(payload.data(), uint32_t(payload.size()));
    frame.replace(8, 16, reinterpret_cast<const char*>(digest.bytes), 16);
    return frame + payload;
}

int RimoServer::start(std::string& reason) {
    std::error_code error;
    fs::create_directories(fs::path(options.dataFolder) / "crashreports", error);
    if (error) return reason = "Cannot make the data folder: " + error.message(), -1;
    if (!store.open((fs::path(options.dataFolder) / "scores.sqlite").string(), reason)) return -1;
    route();
    http->set_payload_max_length(options.maxBodyBytes);
    // Address reuse only: a second server on a port that one already holds must fail to bind, not share it.
    http->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    http->set_read_timeout(10, 0);
    http->set_write_timeout(10, 0);
    const int port = options.port == 0 ? http->bind_to_any_port(options.bindAddress)
                                       : (http->bind_to_port(options.bindAddress, options.port) ? options.port : -1);
    if (port < 0) reason = "Cannot listen on " + options.bindAddress + ":" + std::to_string(options.port) + ".";
    return port;
}

void RimoServer::run() {
    http->listen_after_bind();
}

void RimoServer::stop() {
    http->stop();
}

void RimoServer::route() {
    auto netTest = [this](const httplib::Request&, httplib::Response& res) {
        std::string payload = "message=The connection to the game's server works.\r\n";
        if (!options.masterServer.empty()) payload += "masterServer=" + options.masterServer + "\r\n";
        res.set_content(netTestFrame(payload), "application/octet-stream");
    };
    http->Get("/rimo/nettest.php", netTest);
    http->Post("/rimo/nettest.php",
               [netTest](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
                   UploadForm form;
                   if (!readForm(req, res, reader, form)) return;
                   netTest(req, res);
               });
    http->Post("/rimo/highscoreupload.php", [this](const httplib::Request& req, httplib::Response& res,
                                                   const httplib::ContentReader& reader) {
        UploadForm form;
        if (!readForm(req, res, reader, form)) return;
        const UploadFile* file = nullptr;
        for (const UploadFile& part : form.files)
            if (part.name == "HSTfile") file = &part;
        if (!file) return replyText(res, 400, "The request holds no score record.\r\n");
        ScoreRecord record;
        const ScoreRecord::Check check = record.parse(file->content, options.uploadKey);
        if (check != ScoreRecord::Check::Ok) return replyText(res, 400, std::string(recordRefusal(check)) + "\r\n");
        const int32_t added = store.store(record, secondsNow());
        if (added < 0) return replyText(res, 500, "The server could not store the scores.\r\n");
        replyText(res, 200,
                  "Thank you! Your scores have reached the server.\r\nNew entries on the worldwide table: " +
                      std::to_string(added) + "\r\n");
    });
    http->Post("/rimo/crashreport.php",
               [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
                   UploadForm form;
                   if (!readForm(req, res, reader, form)) return;
                   bool ok = false;
                   const std::string text = storeCrashReport(form, ok);
                   replyText(res, ok ? 200 : 500, text);
               });
    http->Get("/rimo/highscoretable.php", [this](const httplib::Request&, httplib::Response& res) {
        std::string page = pageHead("Worldwide high scores");
        const std::vector<TableRow> rows = store.best(100);
        if (rows.empty())
            page += "<p>No scores have been uploaded yet.</p>\n";
        else
            page +=
                "<table>\n<tr><th>Rank</th><th>Name</th><th>Country</th><th>Level</th><th>Score</th><th>Date</th></"
                "tr>\n";
        int32_t rank = 0;
        for (const TableRow& row : rows)
            page += "<tr><td class=\"n\">" + std::to_string(++rank) + "</td><td>" + htmlEscape(row.name) + "</td><td>" +
                    htmlEscape(row.country) + "</td><td class=\"n\">" + std::to_string(row.level) +
                    "</td><td class=\"n\">" + std::to_string(row.score) + "</td><td>" + dateText(row.time) +
                    "</td></tr>\n";
        if (!rows.empty()) page += "</table>\n";
        res.set_content(page + "</body></html>\n", "text/html; charset=utf-8");
    });
    http->Get("/rimo/onlinehelp.php", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(pageHead("Online help") +
                            "<p>The game talks to this server for three things: the network test, which checks that "
                            "the game can reach the server; the score upload, which adds your best scores to the "
                            "world-wide table; and error reports, which the game offers to send after it has "
                            "crashed.</p>\n<p>If the network test fails, check that your computer is online and "
                            "that no firewall blocks the game. Nothing is sent without your say.</p>\n"
                            "<p><a href=\"/rimo/highscoretable.php\">See the world-wide high scores.</a></p>\n"
                            "</body></html>\n",
                        "text/html; charset=utf-8");
    });
}

std::string RimoServer::storeCrashReport(const UploadForm& form, bool& ok) {
    // Each report in a folder of its own, named by the time and a counter, never by the client.
    const std::string id = std::to_string(secondsNow()) + "-" + std::to_string(++reportCounter);
    const fs::path folder = fs::path(options.dataFolder) / "crashreports" / id;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return "The server could not store the report.\r\n";
    size_t kept = 0;
    for (const UploadFile& file : form.files) {
        if (kept == options.maxReportFiles) break;
        std::ofstream out(folder / safeFileName(kept, file.filename), std::ios::binary);
        out.write(file.content.data(), std::streamsize(file.content.size()));
        if (!out) return "The server could not store the report.\r\n";
        ++kept;
    }
    ok = true;
    return "Thank you! Your error report has reached the server.\r\nReport " + id +
           ", files received: " + std::to_string(kept) + "\r\n";
}
