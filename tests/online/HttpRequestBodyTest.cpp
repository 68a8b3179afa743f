// The request's bytes: the multipart body, the standard fields and the header text, as golden bytes.
#include <gtest/gtest.h>

#include <string>

#include "online/HttpRequest.h"

namespace {

// Built from the byte range and not from a pointer, so zero bytes in a file part survive the
// comparison.
std::string bodyOf(const HttpRequest& request) {
    return std::string(request.getBody().begin(), request.getBody().end());
}

// The boundary of the header with two more dashes in front: 40 + 2 characters and two line ends
// give 46. The first part starts with this line end too.
const std::string kDelimiter = "\r\n-----------------------------7d33992b80330\r\n";
// Two dashes longer than the delimiter, so 48. The expected bodies below end without it, since
// they are read before the request is started.
const std::string kClosing = "\r\n-----------------------------7d33992b80330--\r\n";

}  // namespace

TEST(HttpRequestBody, HeaderTextIs117CharactersWithTheBoundary) {
    const std::u16string header = HttpRequest::headerText();
    EXPECT_EQ(header.size(), 117u);
    EXPECT_EQ(header,
              u"Accept: */*\r\nContent-Type: multipart/form-data; boundary=---------------------------7d33992b80330\r\n"
              u"Pragma: no-cache\r\n");
    EXPECT_EQ(kDelimiter.size(), 46u);
    EXPECT_EQ(kClosing.size(), 48u);
}

TEST(HttpRequestBody, TextAndFileParts) {
    auto request = HttpRequest::create(u"http://127.0.0.1:1", u"/rimo/x.php");
    EXPECT_EQ(request->bodySize(), 0u);  // no part yet: a GET
    request->addPart("abc", 3, u"n\u00e9", u"");
    // A zero byte, a byte that is not valid UTF-8 and a lone carriage return: file content must
    // pass unchanged.
    const uint8_t bytes[] = {0, 0xFF, 0x0D};
    request->addPart(bytes, 3, u"HSTfile", u"Vivadevi.hst");
    // The name is sent as UTF-8, so U+00E9 becomes the two bytes C3 A9. An empty file name leaves
    // out the filename attribute and the content type. The explicit length keeps the zero byte at
    // the start of the file data.
    const std::string expected = kDelimiter + "Content-Disposition: form-data; name=\"n\xC3\xA9\"\r\n\r\nabc" +
                                 kDelimiter +
                                 "Content-Disposition: form-data; name=\"HSTfile\"; filename=\"Vivadevi.hst\"\r\n"
                                 "Content-Type: application/octet-stream\r\n\r\n" +
                                 std::string("\0\xFF\r", 3);
    EXPECT_EQ(bodyOf(*request), expected);
    EXPECT_EQ(request->bodySize(), expected.size());
}

TEST(HttpRequestBody, StandardFieldsComeFirstInOrder) {
    auto request = HttpRequest::create(u"http://127.0.0.1:1", u"/rimo/nettest.php");
    request->addStandardFields();
    const std::string head = "Content-Disposition: form-data; name=\"";
    // Whole bytes are compared, so a changed order of the four fields fails like a changed value.
    EXPECT_EQ(bodyOf(*request), kDelimiter + head + "platform\"\r\n\r\nWIN" + kDelimiter + head +
                                    "gameName\"\r\n\r\nVivadevi" + kDelimiter + head + "gameVersion\"\r\n\r\n1.47" +
                                    kDelimiter + head + "gamePatch\"\r\n\r\no");
}

TEST(HttpRequestBody, AppendBodyKeepsEarlierBytes) {
    auto request = HttpRequest::create(u"h", u"/p");
    request->appendBody("ab", 2);
    // An append of length zero must neither add anything nor drop what is there.
    request->appendBody("", 0);
    request->appendBody("cd", 2);
    EXPECT_EQ(bodyOf(*request), "abcd");
}
