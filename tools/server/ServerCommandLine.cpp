/*
 * Turns the server's arguments into ServerOptions by way of one table of options. Each row holds a
 * name, the texts for the usage and a setter that checks the value and stores it. parse finds the
 * row for an argument and hands the next argument to its setter, while usage prints the same rows,
 * so a new row serves both. parse stops at the first argument it refuses, and what earlier ones
 * set stays in the caller's objects.
 */
#include "ServerCommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include "ClientAddress.h"

namespace {

// A whole decimal number within [least, most].
bool number(const std::string& text, uint64_t least, uint64_t most, uint64_t& value) {
    // strtoull alone would skip leading spaces, take a sign and stop quietly at the first letter,
    // so "80x" would read as 80 and "-1" as a huge number.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // strtoull sets errno to ERANGE on overflow but does not clear it on success, so an old error
    // would otherwise refuse a good number.
    errno = 0;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return errno == 0 && value >= least && value <= most;
}

// One row of the table. set receives both places a value can go, the options and the edition path,
// and uses the one it needs; false refuses the value.
struct Option {
    const char* name;
    const char* value;  // how the usage names the value
    const char* help;
    std::function<bool(const std::string&, ServerOptions&, std::filesystem::path&)> set;
};

// An option whose value is a number within [least, most], stored in a field of type T.
template <typename T>
std::function<bool(const std::string&, ServerOptions&, std::filesystem::path&)> numeric(T ServerOptions::*field,
                                                                                        uint64_t least, uint64_t most) {
    // Captures by value, because the function is kept in the table long after numeric has returned
    // and its parameters are gone.
    return [=](const std::string& text, ServerOptions& options, std::filesystem::path&) {
        uint64_t value = 0;
        if (!number(text, least, most, value)) return false;
        // The cast does not check the size, so the row's upper bound must fit T: 4294967296 put
        // into an unsigned 32-bit field would become 0. A refused value leaves the field as it
        // was.
        options.*field = T(value);
        return true;
    };
}

// The counterpart of numeric for fields of options.http: a pointer to a member of ServerOptions
// cannot name a field inside its nested HttpLimits.
template <typename T>
std::function<bool(const std::string&, ServerOptions&, std::filesystem::path&)> limit(T HttpLimits::*field,
                                                                                      uint64_t least, uint64_t most) {
    return [=](const std::string& text, ServerOptions& options, std::filesystem::path&) {
        uint64_t value = 0;
        if (!number(text, least, most, value)) return false;
        options.http.*field = T(value);
        return true;
    };
}

// Trusted front ends, a comma-separated list of addresses; the option may be given more than once.
bool addFrontEnds(const std::string& text, ServerOptions& options, std::filesystem::path&) {
    size_t at = 0;
    do {
        // The last address has no comma after it; the min turns npos into the end of the text.
        const size_t comma = std::min(text.find(',', at), text.size());
        const std::string address = ClientAddress::normal(std::string_view(text).substr(at, comma - at));
        // One address that cannot be normalised refuses the whole option, though those before it
        // in the list have already been added.
        if (address.empty()) return false;
        options.http.frontEnds.push_back(address);
        at = comma + 1;
    } while (at <= text.size());
    return true;
}

// The table is built on the first call and then stays in place, so parse may hold a pointer to a
// row. Defaults in brackets are plain help text, not read from ServerOptions: change both
// together. The lambdas for texts store the value before testing it, so an empty one is refused
// after it has been assigned. --master-server takes any text, even an empty one.
const std::vector<Option>& options() {
    static const std::vector<Option> kOptions = {
        {"--bind", "ADDRESS", "address to listen on (127.0.0.1)",
         [](const std::string& v, ServerOptions& o, std::filesystem::path&) { return o.bindAddress = v, !v.empty(); }},
        {"--port", "N", "port, 0 for any free one (23080)", numeric(&ServerOptions::port, 0, 65535)},
        {"--data", "FOLDER", "the score table and the crash reports (.)",
         [](const std::string& v, ServerOptions& o, std::filesystem::path&) { return o.dataFolder = v, !v.empty(); }},
        {"--edition", "FILE", "edition settings with the score upload key",
         [](const std::string& v, ServerOptions&, std::filesystem::path& e) { return e = v, !v.empty(); }},
        {"--master-server", "A.B.C.D:PORT", "named in the network test's reply",
         [](const std::string& v, ServerOptions& o, std::filesystem::path&) { return o.masterServer = v, true; }},
        {"--max-body", "BYTES", "largest request body (8388608)",
         numeric(&ServerOptions::maxBodyBytes, 1, uint64_t(1) << 32)},
        {"--max-file", "BYTES", "largest file in a form (4194304)",
         numeric(&ServerOptions::maxFileBytes, 1, uint64_t(1) << 32)},
        {"--max-reports", "N", "crash reports kept at most (20000)",
         numeric(&ServerOptions::maxReports, 1, uint64_t(1) << 32)},
        {"--max-report-bytes", "BYTES", "total size of the crash reports kept (1073741824)",
         numeric(&ServerOptions::maxReportBytes, 1, uint64_t(1) << 50)},
        {"--uploads-per-minute", "N", "uploads from one address, 0 for no limit (30)",
         numeric(&ServerOptions::uploadsPerMinute, 0, 1000000)},
        {"--reports-per-day", "N", "crash reports from one address a day, 0 for no limit (10)",
         numeric(&ServerOptions::reportsPerDay, 0, 1000000)},
        {"--report-bytes-per-day", "BYTES", "their bytes from one address a day, 0 for no limit (8388608)",
         numeric(&ServerOptions::reportBytesPerDay, 0, uint64_t(1) << 50)},
        {"--score-uploads-per-day", "N", "score uploads from one address a day, 0 for no limit (20)",
         numeric(&ServerOptions::scoreUploadsPerDay, 0, 1000000)},
        {"--total-reports-per-day", "N", "crash reports from all addresses a day, 0 for no limit (625)",
         numeric(&ServerOptions::totalReportsPerDay, 0, 1000000000)},
        {"--total-report-bytes-per-day", "BYTES", "their bytes from all addresses a day, 0 for no limit (33554432)",
         numeric(&ServerOptions::totalReportBytesPerDay, 0, uint64_t(1) << 50)},
        {"--total-score-rows-per-day", "N", "new score rows from all addresses a day, 0 for no limit (31250)",
         numeric(&ServerOptions::totalScoreRowsPerDay, 0, uint64_t(1) << 40)},
        {"--max-scores", "N", "rows of the score table at most (1000000)",
         numeric(&ServerOptions::maxScoreRows, 1, uint64_t(1) << 40)},
        {"--max-connections", "N", "open connections in total (512)", limit(&HttpLimits::maxConnections, 1, 60000)},
        {"--max-per-address", "N", "open connections from one client, an IPv6 one by its /64 (16)",
         limit(&HttpLimits::maxPerAddress, 1, 60000)},
        {"--idle-timeout", "SECONDS", "a silent connection is closed after (10)",
         limit(&HttpLimits::idleSeconds, 1, 3600)},
        {"--request-timeout", "SECONDS", "the whole of a request within (30)",
         limit(&HttpLimits::requestSeconds, 1, 3600)},
        {"--requests-per-connection", "N", "requests on one kept-alive connection (100)",
         limit(&HttpLimits::requestsPerConnection, 1, 1000000)},
        {"--front-end", "ADDRESS[,ADDRESS]", "trusted front end: its X-Forwarded-For names the client (none)",
         addFrontEnds},
    };
    return kOptions;
}

}  // namespace

std::string ServerCommandLine::usage() {
    std::string text = "usage: rimo-server [OPTION VALUE]...\n";
    for (const Option& option : options()) {
        std::string left = std::string("  ") + option.name + " " + option.value;
        // Help texts start at column 36, with at least one space before them:
        // "--total-report-bytes-per-day BYTES" fills 36 characters with its indent, so its help
        // starts one column later.
        left.resize(std::max<size_t>(left.size() + 1, 36), ' ');
        text += left + option.help + "\n";
    }
    // --help takes no value and so has no row in the table; parse handles it by itself too.
    return text + "  --help                            this text\n";
}

ServerCommandLine::Outcome ServerCommandLine::parse(const std::vector<std::string>& arguments, ServerOptions& out,
                                                    std::filesystem::path& edition, std::string& message) const {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        // Recognised where an option's name is expected; in "--bind --help" it is the address. A
        // refused argument before it wins over the help.
        if (name == "--help" || name == "-h") return Outcome::Help;
        const Option* option = nullptr;
        for (const Option& known : options())
            if (name == known.name) option = &known;
        if (!option) return message = "unknown option " + name, Outcome::Refused;
        if (i + 1 >= arguments.size()) return message = name + " needs a value", Outcome::Refused;
        // Steps over the value, so that the loop's own increment lands on the next name. An option
        // given twice keeps its last value, except --front-end, which adds to its list.
        const std::string& value = arguments[++i];
        if (!option->set(value, out, edition))
            return message = "bad value for " + name + ": '" + value + "'", Outcome::Refused;
    }
    // No arguments at all also end here, with the options as the caller passed them. A missing
    // --edition is not refused here.
    return Outcome::Run;
}
