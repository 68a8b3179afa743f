/*
 * Answers the game's web requests by looking up method and path in a table of handlers. start
 * opens the report and score stores before it binds the port, and from then on the HTTP layer
 * calls answer for each request. The handlers that take uploads read the form, check it, charge
 * the client's budget and the shared daily totals, and only then store; each step that refuses
 * leaves a finished reply to return. run merely blocks its caller until stop is called.
 */
#include "RimoServer.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <utility>
#include <vector>

#include "UploadForm.h"
#include "engine/foundation/serialise/MD5.h"

namespace {

namespace fs = std::filesystem;

// Wall-clock seconds, so that a score's stored time can be shown as a date later. The budgets take
// their time from budgetNow instead.
int64_t secondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// One pass into a new string, so the ampersand that begins a replacement is not itself escaped
// again. Both kinds of quote are covered, which makes the result fit for attribute values as well
// as text.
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

// The date is in UTC whatever the server's time zone: 86400 gives 1970-01-02. gmtime_r fills the
// caller's own struct, so threads do not share a result; a time whose year does not fit gives an
// empty string.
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
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when a new Check is added. Ok leads to the empty string, but scoreUpload asks only about the
    // other values.
    switch (check) {
        case ScoreRecord::Check::WrongSize:
            return "The score record has the wrong size.";
        case ScoreRecord::Check::BadSignature:
            return "The score record's signature does not match.";
        case ScoreRecord::Check::WrongGame:
            return "The score record is not from this game.";
        case ScoreRecord::Check::BadText:
            return "The score record holds damaged text.";
        case ScoreRecord::Check::BadVersion:
            return "The score record's version is not one of the game's.";
        case ScoreRecord::Check::BadCountry:
            return "The score record's country is not one of the game's.";
        case ScoreRecord::Check::BadLevel:
            return "The score record holds a level the game does not have.";
        case ScoreRecord::Check::Ok:
            break;
    }
    return "";
}

// A printf format whose two places both take the title. A percent sign added to the styles must be
// doubled, or snprintf reads it as a conversion.
constexpr const char* kPageHead =
    "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>%s</title>"
    "<style>body{font-family:sans-serif;background:#20304a;color:#f4ecd8;margin:2em}"
    "table{border-collapse:collapse}td,th{padding:.3em .8em;border-bottom:1px solid #4a5a78}"
    "th{text-align:left}td.n{text-align:right}</style></head><body>\n<h1>%s</h1>\n";

// The title goes in unescaped, so pass only fixed text, as both callers do. Head and title
// together must fit the buffer; snprintf cuts off what does not.
std::string pageHead(const char* title) {
    char head[1024];
    std::snprintf(head, sizeof head, kPageHead, title, title);
    return head;
}

ServerReply text(int status, const std::string& content) {
    return {status, "text/plain; charset=utf-8", content};
}

// The budgets of each client, in the order of the table's allowances, with the reply when one runs out.
enum Allowance : size_t { kUploadRate, kReports, kReportBytes, kScoreUploads, kAllowances };
// Indexed by the number budgets.spend returns, so the texts must stay in the order of the enum
// above.
constexpr const char* kSpentAllowance[kAllowances] = {
    "Too many uploads from your address; please try again later.\r\n",
    "Your address has sent as many error reports as it may today; please try again later.\r\n",
    "Your address has sent as much error-report data as it may today; please try again later.\r\n",
    "Your address has uploaded scores as often as it may today; please try again later.\r\n",
};

// count values, each named one at its index, the others left as T() (no limit, no cost).
template <typename T>
std::vector<T> byIndex(size_t count, std::initializer_list<std::pair<size_t, T>> values) {
    // Each index must be below count; nothing checks it. With kAllowances, naming kUploadRate and
    // kScoreUploads with 1 each gives 1, 0, 0, 1: one upload, no report, no report bytes, one
    // score upload.
    std::vector<T> out(count);
    for (const auto& [index, value] : values) out[index] = value;
    return out;
}

std::vector<BudgetTable::Allowance> allowancesOf(const ServerOptions& options) {
    using namespace std::chrono_literals;
    // Score uploads and crash reports share the per-minute rate, and each has a daily allowance
    // besides. With the default of 10 reports a day coming back evenly, one returns every 2.4
    // hours.
    return byIndex<BudgetTable::Allowance>(kAllowances, {{kUploadRate, {options.uploadsPerMinute, 1min}},
                                                         {kReports, {options.reportsPerDay, 24h}},
                                                         {kReportBytes, {options.reportBytesPerDay, 24h}},
                                                         {kScoreUploads, {options.scoreUploadsPerDay, 24h}}});
}

// What all clients together may add to the stores a day, with the reply when one runs out: the stores fill
// no faster than these, however many addresses send. The player is told to come back, not that the store
// is full: a total comes back evenly over the day.
enum Total : size_t { kTotalReports, kTotalReportBytes, kTotalScoreRows, kTotals };
// Indexed by the number totals.spend returns, in the order of the enum above.
constexpr const char* kSpentTotal[kTotals] = {
    "The server has taken as many error reports as it may today; please try again later.\r\n",
    "The server has taken as much error-report data as it may today; please try again later.\r\n",
    "The worldwide table has taken as many new scores as it may today; please try again later.\r\n",
};
// The one client of the totals' table.
constexpr const char* kAllClients = "all clients";

std::vector<BudgetTable::Allowance> totalsOf(const ServerOptions& options) {
    using namespace std::chrono_literals;
    // With the default of 625 reports a day, room for one more comes back about every 138 seconds.
    return byIndex<BudgetTable::Allowance>(kTotals, {{kTotalReports, {options.totalReportsPerDay, 24h}},
                                                     {kTotalReportBytes, {options.totalReportBytesPerDay, 24h}},
                                                     {kTotalScoreRows, {options.totalScoreRowsPerDay, 24h}}});
}

// What a request takes from each of count allowances; those not named, nothing.
std::vector<uint64_t> costOf(size_t count, std::initializer_list<std::pair<size_t, uint64_t>> amounts) {
    // Zero for an unnamed allowance means no cost here, while in the allowance tables zero means
    // no limit.
    return byIndex<uint64_t>(count, amounts);
}

// The routes: a method and a path, and what answers them. A GET route answers HEAD too.
struct Route {
    // HEAD is not written here: answer turns it into GET before it searches.
    const char* method;
    const char* path;
    ServerReply (RimoServer::*answer)(const ServerRequest&);
};

}  // namespace

// The parameter is moved from first, so everything after reads this->options. options is declared
// before budgets and totals in the class and is therefore ready when they are built from it.
RimoServer::RimoServer(ServerOptions options)
    : options(std::move(options)), budgets(allowancesOf(this->options)), totals(totalsOf(this->options), 1) {
    HttpLimits limits = this->options.http;
    // The server's own body limit replaces whatever the HTTP options carry, so there is a single
    // setting to change.
    limits.maxBodyBytes = this->options.maxBodyBytes;
    http = std::make_unique<HttpDaemon>(limits,
                                        [this](const ServerRequest& request) { return answer(request); });
}

RimoServer::~RimoServer() {
    // The handler holds this pointer, so answering has to end while the members it uses still
    // exist. mutex and stopped are declared after http and would otherwise be destroyed before it.
    http->stop();
}

std::string RimoServer::netTestFrame(const std::string& payload) {
    // The 24-byte header is the tag in bytes 0 to 3, the length in 4 to 7 and the MD5 in 8 to 23.
    // The shifts put the low byte first on any machine: the tag goes out as 04 03 02 01 and a
    // payload of 300 bytes as 2C 01 00 00.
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
    fs::create_directories(fs::path(options.dataFolder), error);
    // The comma sets reason and then yields -1 as the value returned.
    if (error) return reason = "Cannot make the data folder: " + error.message(), -1;
    if (!reports.open((fs::path(options.dataFolder) / "crashreports").string(), options.maxReports,
                      options.maxReportBytes, reason))
        return -1;
    if (!store.open((fs::path(options.dataFolder) / "scores.sqlite").string(), options.maxScoreRows, reason)) return -1;
    // Binding comes last: requests may arrive as soon as the port is open, and they need both
    // stores.
    const int port = http->start(options.bindAddress, options.port);
    if (port < 0) reason = "Cannot listen on " + options.bindAddress + ":" + std::to_string(options.port) + ".";
    return port;
}

void RimoServer::run() {
    std::unique_lock lock(mutex);
    // The wait lets go of the mutex while it sleeps. The condition covers wakeups without a cause,
    // and a stop() that came before run(), which then returns at once.
    stopped.wait(lock, [this] { return stopping; });
}

void RimoServer::stop() {
    {
        std::lock_guard lock(mutex);
        // Set under the mutex, so that the change cannot fall between run()'s test of the flag and
        // its going to sleep, where the notification would be missed.
        stopping = true;
    }
    stopped.notify_all();
}

ServerReply RimoServer::answer(const ServerRequest& request) {
    if (options.beforeAnswer) options.beforeAnswer();
    // The table sits inside the member function because the handlers it names are private.
    static constexpr Route kRoutes[] = {
        {"GET", "/rimo/nettest.php", &RimoServer::netTest},
        {"POST", "/rimo/nettest.php", &RimoServer::netTestForm},
        {"POST", "/rimo/highscoreupload.php", &RimoServer::scoreUpload},
        {"POST", "/rimo/crashreport.php", &RimoServer::crashReport},
        {"GET", "/rimo/highscoretable.php", &RimoServer::scoreTable},
        {"GET", "/rimo/onlinehelp.php", &RimoServer::helpPage},
    };
    const std::string method = request.method == "HEAD" ? "GET" : request.method;
    for (const Route& route : kRoutes)
        if (method == route.method && request.path == route.path) return (this->*route.answer)(request);
    // A known path with a method it has no route for ends here too: PUT on the network test gets
    // 404, not 405.
    return {404, "", ""};
}

bool RimoServer::readForm(const ServerRequest& request, UploadForm& form, ServerReply& reply) const {
    const std::string boundary = UploadForm::boundaryOf(request.contentType);
    if (boundary.empty()) return reply = text(400, "The request is not a form.\r\n"), false;
    std::string reason;
    // The limit must be set before read, which takes in the file parts.
    form.maxFileBytes = options.maxFileBytes;
    if (form.read(boundary, request.body, reason) && form.checkStandardFields(reason)) return true;
    // A form over the size limit gets the same reply as a body beyond the cap; other failures are
    // a 400 that carries the reader's reason.
    reply = form.oversized ? HttpDaemon::tooLarge() : text(400, reason + "\r\n");
    return false;
}

BudgetTable::Clock::time_point RimoServer::budgetNow() const {
    return options.budgetClock ? options.budgetClock() : BudgetTable::Clock::now();
}

bool RimoServer::spend(const ServerRequest& request, const std::vector<uint64_t>& amounts, ServerReply& reply) {
    // spend returns kSpent on success, otherwise the index of the allowance that ran out, which
    // picks the text.
    const size_t exhausted = budgets.spend(request.address, amounts, budgetNow());
    if (exhausted == BudgetTable::kSpent) return true;
    reply = text(429, kSpentAllowance[exhausted]);
    return false;
}

bool RimoServer::spendTotal(const std::vector<uint64_t>& amounts, ServerReply& reply) {
    const size_t exhausted = totals.spend(kAllClients, amounts, budgetNow());
    if (exhausted == BudgetTable::kSpent) return true;
    // 503 rather than 429, since the limit reached is the whole server's and this client may have
    // sent little.
    reply = text(503, kSpentTotal[exhausted]);
    return false;
}

ServerReply RimoServer::netTest(const ServerRequest&) {
    std::string payload = "message=The connection to the game's server works.\r\n";
    // With no master server set the line is left out altogether, not sent empty.
    if (!options.masterServer.empty()) payload += "masterServer=" + options.masterServer + "\r\n";
    return {200, "application/octet-stream", netTestFrame(payload)};
}

// The form only has to be well formed: its contents are not used, and the reply is the same as for
// a GET.
ServerReply RimoServer::netTestForm(const ServerRequest& request) {
    UploadForm form;
    ServerReply refusal;
    return readForm(request, form, refusal) ? netTest(request) : refusal;
}

ServerReply RimoServer::scoreUpload(const ServerRequest& request) {
    UploadForm form;
    ServerReply refusal;
    if (!readForm(request, form, refusal)) return refusal;
    const UploadFile* file = nullptr;
    // The loop does not stop at a match, so of several parts with this name the last is used.
    for (const UploadFile& part : form.files)
        if (part.name == "HSTfile") file = &part;
    if (!file) return text(400, "The request holds no score record.\r\n");
    ScoreRecord record;
    const ScoreRecord::Check check = record.parse(file->content, options.uploadKey);
    if (check != ScoreRecord::Check::Ok) return text(400, std::string(recordRefusal(check)) + "\r\n");
    // Charged only after the record has passed its checks, so a damaged one does not use up the
    // player's allowance.
    if (!spend(request, costOf(kAllowances, {{kUploadRate, 1}, {kScoreUploads, 1}}), refusal)) return refusal;
    // Only rows the table did not hold count against the day's total.
    const auto admit = [&](int32_t rows) {
        return spendTotal(costOf(kTotals, {{kTotalScoreRows, uint64_t(rows)}}), refusal);
    };
    int32_t added = 0;
    switch (store.store(record, secondsNow(), added, admit)) {
        case ScoreStore::Result::Stored:
            break;
        case ScoreStore::Result::Refused:
            return refusal;
        case ScoreStore::Result::Full:
            return text(507, "The worldwide table has no room for more scores.\r\n");
        case ScoreStore::Result::Failed:
            return text(500, "The server could not store the scores.\r\n");
    }
    std::string reply = "Thank you! Your scores have reached the server.\r\nNew entries on the worldwide table: " +
                        std::to_string(added) + "\r\n";
    // The game shows the reply line by line; a name the table would not show costs only its own entry.
    if (const int32_t leftOut = record.leftOut())
        reply += "Entries left out for characters in their names: " + std::to_string(leftOut) + "\r\n";
    return text(200, reply);
}

ServerReply RimoServer::crashReport(const ServerRequest& request) {
    UploadForm form;
    ServerReply refusal;
    if (!readForm(request, form, refusal)) return refusal;
    if (form.files.empty()) return text(400, "The report holds no files.\r\n");
    // Counted by the same function the store uses, so the charge matches what is kept: of 10 files
    // with maxReportFiles 8, the last 2 cost nothing.
    const uint64_t bytes = ReportStore::keptBytes(form.files, options.maxReportFiles);
    // The client's own budget is tried first, and the shared total is touched only if that
    // succeeds, so a client past its limit cannot use up the others' share.
    if (!spend(request, costOf(kAllowances, {{kUploadRate, 1}, {kReports, 1}, {kReportBytes, bytes}}), refusal) ||
        !spendTotal(costOf(kTotals, {{kTotalReports, 1}, {kTotalReportBytes, bytes}}), refusal))
        return refusal;
    // Each report in a folder of its own, named by the server, never by the client.
    std::string id;
    size_t kept = 0;
    switch (reports.store(form.files, options.maxReportFiles, id, kept)) {
        case ReportStore::Result::Stored:
            return text(200, "Thank you! Your error report has reached the server.\r\nReport " + id +
                                 ", files received: " + std::to_string(kept) + "\r\n");
        case ReportStore::Result::Full:
            return text(507, "The server has no room for more error reports.\r\n");
        case ReportStore::Result::Failed:
            break;
    }
    return text(500, "The server could not store the report.\r\n");
}

ServerReply RimoServer::scoreTable(const ServerRequest&) {
    std::string page = pageHead("Worldwide high scores");
    const std::vector<TableRow> rows = store.best(100);
    if (rows.empty())
        page += "<p>No scores have been uploaded yet.</p>\n";
    else
        page += "<table>\n<tr><th>Rank</th><th>Name</th><th>Country</th><th>Level</th><th>Score</th><th>Date</th></"
                "tr>\n";
    // Ranks are positions in the list as best returns it, starting at 1, so equal scores still get
    // different ranks.
    int32_t rank = 0;
    for (const TableRow& row : rows)
        page += "<tr><td class=\"n\">" + std::to_string(++rank) + "</td><td>" + htmlEscape(row.name) + "</td><td>" +
                htmlEscape(row.country) + "</td><td class=\"n\">" + std::to_string(row.level) +
                "</td><td class=\"n\">" + std::to_string(row.score) + "</td><td>" + dateText(row.time) +
                "</td></tr>\n";
    if (!rows.empty()) page += "</table>\n";
    return {200, "text/html; charset=utf-8", page + "</body></html>\n"};
}

// Fixed text that needs no store. The link in it must match the score table's path in answer.
ServerReply RimoServer::helpPage(const ServerRequest&) {
    return {200, "text/html; charset=utf-8",
            pageHead("Online help") +
                "<p>The game talks to this server for three things: the network test, which checks that "
                "the game can reach the server; the score upload, which adds your best scores to the "
                "world-wide table; and error reports, which the game offers to send after it has "
                "crashed.</p>\n<p>If the network test fails, check that your computer is online and "
                "that no firewall blocks the game. Nothing is sent without your say.</p>\n"
                "<p><a href=\"/rimo/highscoretable.php\">See the world-wide high scores.</a></p>\n"
                "</body></html>\n"};
}
