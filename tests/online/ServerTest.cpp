// The game's web server, end to end on 127.0.0.1: the game's own requests against it, and its reading of
// forms and records on their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "RimoServer.h"
#include "TestServer.h"
#include "UploadForm.h"
#include "engine/foundation/text/TextUtils.h"
#include "online/HttpRequest.h"
#include "online/NetTestReply.h"
#include "support/ScoreRecordFixture.h"
#include "support/TestSupport.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The server is started with this key and good records are signed with it, so a record made with
// kKey + 1 has a wrong signature.
constexpr uint32_t kKey = 0x1234ABCD;

// The server on a free port of 127.0.0.1 with its data in a temporary folder.
class ServerFixture : public ::testing::Test {
protected:
    // TestServer leaves port at 0 when it cannot listen; the fatal check here keeps the test body
    // from running against nothing.
    void SetUp() override { ASSERT_GT(port, 0); }

    std::shared_ptr<HttpRequest> request(const char16_t* path) {
        return HttpRequest::create(utf8ToWString(running.base()), path);
    }
    // Starts the request and polls it to its end, as a screen does.
    static int32_t finish(HttpRequest& request) {
        request.start();
        // At most 3000 waits of 10 ms, about 30 seconds. A request still going then returns
        // RUNNING, which fails the caller's comparison instead of hanging the run.
        for (int frame = 0; frame < 3000 && request.state.load() == HttpRequest::RUNNING; ++frame)
            std::this_thread::sleep_for(10ms);
        return request.state.load();
    }
    static std::string replyOf(const HttpRequest& request) {
        return std::string(reinterpret_cast<const char*>(request.reply.data()), request.reply.size());
    }
    // Builds a score upload: the standard fields, then the record as the file part HSTfile. The
    // caller must still pass it to finish().
    std::shared_ptr<HttpRequest> upload(const std::string& record) {
        auto r = request(u"/rimo/highscoreupload.php");
        r->addStandardFields();
        r->addPart(record.data(), uint32_t(record.size()), u"HSTfile", u"Vivadevi.hst");
        return r;
    }
    // A fatal assertion cannot stand in a function that returns a value, so a failed request is
    // noted and its reply still returned.
    std::string tablePage() {
        auto page = request(u"/rimo/highscoretable.php");
        EXPECT_EQ(finish(*page), HttpRequest::DONE);
        return replyOf(*page);
    }

    // Must be declared before dir and port, which are initialised from it: dir refers to its
    // folder, port copies the number its constructor has already bound. The oversized upload runs
    // into the 64 KiB body limit.
    onlinetest::TestServer running{kKey, "10.0.0.5:23006", 64 * 1024};
    const testsupport::TempDir& dir = running.dir;
    const int port = running.port;
};

}  // namespace

TEST_F(ServerFixture, NetTestAnswersWithAValidFrame) {
    auto test = request(u"/rimo/nettest.php");
    test->addStandardFields();
    ASSERT_EQ(finish(*test), HttpRequest::DONE) << wstringToUtf8(test->message);
    const auto payload = decodeNetTestReply(test->reply);
    ASSERT_TRUE(payload);
    const std::u16string text = payload->toText();
    EXPECT_NE(text.find(u"message="), std::u16string::npos);
    EXPECT_NE(text.find(u"masterServer=10.0.0.5:23006\r\n"), std::u16string::npos);
}

TEST_F(ServerFixture, SignedUploadIsStoredOnceAndShownEscapedOnTheTable) {
    // Three entries, of which two are expected to count as new: the one without a name is left
    // out.
    const std::string record =
        testsupport::makeScoreRecord(kKey, {{"<b>Ann</b>", 4, 98765}, {"Bo", 2, 1200}, {"", 1, 50}});
    auto first = upload(record);
    ASSERT_EQ(finish(*first), HttpRequest::DONE) << wstringToUtf8(first->message);
    EXPECT_NE(replyOf(*first).find("New entries on the worldwide table: 2\r\n"), std::string::npos);
    auto again = upload(record);
    ASSERT_EQ(finish(*again), HttpRequest::DONE);
    EXPECT_NE(replyOf(*again).find("New entries on the worldwide table: 0\r\n"), std::string::npos);

    const std::string page = tablePage();
    // One search string runs from the escaped name to the score, so the cells must belong to the
    // same row and stand in this order.
    EXPECT_NE(page.find("&lt;b&gt;Ann&lt;/b&gt;</td><td>DE</td><td class=\"n\">4</td><td class=\"n\">98765"),
              std::string::npos);
    EXPECT_EQ(page.find("<b>Ann"), std::string::npos);
    EXPECT_LT(page.find("98765"), page.find("1200"));
}

TEST_F(ServerFixture, DamagedOrOversizedUploadsAreRefused) {
    std::string wrongKey = testsupport::makeScoreRecord(kKey + 1, {{"Eve", 1, 999999}});
    std::string tampered = testsupport::makeScoreRecord(kKey, {{"Eve", 1, 10}});
    tampered[104 + 276] = char(0x7F);  // a higher score after signing
    const std::string shortRecord = testsupport::makeScoreRecord(kKey, {{"Eve", 1, 10}}).substr(0, 2991);
    const std::string otherGame = testsupport::makeScoreRecord(kKey, {{"Eve", 1, 10}}, 1, "Othergame");
    // 102400 bytes against a limit of 65536: the size alone decides, hence status 413 where the
    // damaged records get 400.
    const std::string huge(100 * 1024, 'h');
    struct Case {
        const char* what;
        const std::string* record;
        const char16_t* message;
    };
    const Case cases[] = {
        {"wrong key", &wrongKey, u"Failed with HTTP status code 400"},
        {"tampered", &tampered, u"Failed with HTTP status code 400"},
        {"short", &shortRecord, u"Failed with HTTP status code 400"},
        {"other game", &otherGame, u"Failed with HTTP status code 400"},
        {"oversized body", &huge, u"Failed with HTTP status code 413"},
    };
    for (const Case& c : cases) {
        auto r = upload(*c.record);
        EXPECT_EQ(finish(*r), HttpRequest::FAILED) << c.what;
        EXPECT_EQ(r->message, c.message) << c.what;
    }
    auto noFields = request(u"/rimo/highscoreupload.php");
    noFields->addPart(wrongKey.data(), uint32_t(wrongKey.size()), u"HSTfile", u"x");
    EXPECT_EQ(finish(*noFields), HttpRequest::FAILED);
    // Each test of this fixture has a server and folder of its own, so an empty table shows that
    // none of the uploads above left a row.
    EXPECT_NE(tablePage().find("No scores have been uploaded yet."), std::string::npos);
}

TEST_F(ServerFixture, CrashReportFilesAreStoredUnderSafeNames) {
    auto report = request(u"/rimo/crashreport.php");
    report->addStandardFields();
    report->addPart("log text", 8, u"crashlog", u"../../../escaped.log");
    report->addPart("\x01\x02", 2, u"crashdump", u"/tmp/.hidden dump");
    ASSERT_EQ(finish(*report), HttpRequest::DONE) << wstringToUtf8(report->message);
    EXPECT_NE(replyOf(*report).find("files received: 2"), std::string::npos);

    std::vector<std::string> stored;
    // Walks the whole data folder, whatever subfolder a file landed in. Names starting with
    // scores.sqlite are skipped, which covers side files SQLite may put beside its database. A
    // file written outside the folder would be missing from the count below.
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
        if (entry.is_regular_file() && entry.path().filename().string().rfind("scores.sqlite", 0) != 0)
            stored.push_back(fs::relative(entry.path(), dir.path()).string());
    // Directory iteration has no set order; within one folder, sorting lets the 00- and 01-
    // prefixes decide which file is stored[0].
    std::sort(stored.begin(), stored.end());
    ASSERT_EQ(stored.size(), 2u);  // the two files; nothing beside the score table's files
    EXPECT_EQ(fs::path(stored[0]).filename(), "00-escaped.log");
    // The slashes and the space are dropped and the inner dot stays; 01 is the part's place in the
    // upload, counted from 0.
    EXPECT_EQ(fs::path(stored[1]).filename(), "01-tmp.hiddendump");
    EXPECT_EQ(stored[0].rfind("crashreports/", 0), 0u);
    EXPECT_EQ(testsupport::readFileText(dir.path() + "/" + stored[0]), "log text");
}

TEST_F(ServerFixture, HelpPageIsServed) {
    auto help = request(u"/rimo/onlinehelp.php");
    ASSERT_EQ(finish(*help), HttpRequest::DONE);
    EXPECT_NE(replyOf(*help).find("<h1>Online help</h1>"), std::string::npos);
}

TEST(RimoServerStart, ABusyPortIsReportedNotFatal) {
    testsupport::TempDir dir;
    ServerOptions options;
    // Port 0 lets the system choose. The first server then holds that port while the second asks
    // for the same number; start() alone takes it, without run().
    options.port = 0;
    options.dataFolder = dir.path();
    RimoServer first(options);
    std::string reason;
    const int port = first.start(reason);
    ASSERT_GT(port, 0) << reason;
    options.port = port;
    RimoServer second(options);
    EXPECT_EQ(second.start(reason), -1);
    EXPECT_EQ(reason, "Cannot listen on 127.0.0.1:" + std::to_string(port) + ".");
}

TEST(UploadForm, PartsAreLimited) {
    // An empty filename makes a part a plain field, otherwise it is a file. The 255-byte limit
    // holds for fields: the 5000-byte file is accepted.
    struct Part {
        std::string name, filename, content;
    };
    struct Case {
        const char* what;
        std::vector<Part> parts;
        bool accepted;
    };
    std::vector<Part> many(UploadForm::kMaxParts + 1, Part{"f", "x.bin", "1"});
    const Case cases[] = {
        {"field and file", {{"a", "", "value"}, {"HSTfile", "h.hst", std::string(5000, 'h')}}, true},
        {"field at its limit", {{"a", "", std::string(255, 'v')}}, true},
        {"field too long", {{"a", "", std::string(256, 'v')}}, false},
        {"repeated field", {{"a", "", "1"}, {"a", "", "2"}}, false},
        {"no name", {{"", "", "v"}}, false},
        {"name with a control byte", {{"a\nb", "", "v"}}, false},
        {"too many parts", many, false},
    };
    for (const Case& c : cases) {
        UploadForm form;
        std::string reason;
        bool accepted = true;
        // The && chain stops at the first refusal, so later parts are not offered and reason keeps
        // the text of that refusal.
        for (const Part& part : c.parts)
            accepted = accepted && form.beginPart(part.name, part.filename, reason) &&
                       form.appendContent(part.content.data(), part.content.size(), reason);
        EXPECT_EQ(accepted, c.accepted) << c.what << ": " << reason;
    }
    std::string reason;
    EXPECT_FALSE(UploadForm().appendContent("x", 1, reason));  // content before any part
}

TEST(UploadForm, SafeFileNames) {
    // Leading dots go while inner ones stay: ../../etc/passwd loses its slashes and the four dots
    // in front. A name with nothing left becomes "file".
    const std::pair<const char*, const char*> cases[] = {
        {"crash.Vivadevi.log", "00-crash.Vivadevi.log"},
        {"../../etc/passwd", "00-etcpasswd"},
        {"..", "00-file"},
        {"", "00-file"},
        {"a\\b:c*d\xC3\xA9", "00-abcd"},
    };
    for (const auto& [client, safe] : cases) EXPECT_EQ(safeFileName(0, client), safe) << client;
    // The client's name is cut to 48 characters; the number in front is not counted, so the result
    // has 51.
    EXPECT_EQ(safeFileName(7, std::string(100, 'n')), "07-" + std::string(48, 'n'));
}
