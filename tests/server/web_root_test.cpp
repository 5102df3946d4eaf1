// The game's page at /play: types, the gzip copies, entity tags, the redirect to /play/, and every
// kind of address that must not reach outside the folder, through the pure handler.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "server/web_root.h"

namespace QuilloTest {
namespace {

namespace fs = std::filesystem;
using ZQ::Server::HttpReply;
using ZQ::Server::WebRoot;

// Returns the value of the first header whose name matches exactly, letter case included. An
// absent header gives an empty string, so comparing with "" checks that a header is missing or
// empty.
std::string Header(const HttpReply& r, const std::string& name) {
    for (const auto& [n, v] : r.headers)
        if (n == name) return v;
    return {};
}

// Creates missing parent folders and replaces the content of an existing file. The stream is a
// temporary that closes at the end of its statement, so the bytes are in the file before the next
// request reads it.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

class WebRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side out of each other's folder, and
        // the removal below clears what an earlier run with the same id may have left.
        base = fs::path(::testing::TempDir()) / ("quillo-web-root-" + std::to_string(::getpid()));
        fs::remove_all(base);
        folder = base / "play";
        Write(folder / "index.html", "<html>page</html>");
        // Only the .wasm file has a gzip copy, and the two texts differ, so the body alone tells
        // which one was sent.
        Write(folder / "quillo-truco.wasm", "wasm bytes");
        Write(folder / "quillo-truco.wasm.gz", "gzipped wasm");
        Write(folder / "quillo-truco.js", "script");
        Write(folder / "sub" / "x.png", "png");
        Write(folder / ".secret", "hidden");
        // This file sits beside the served folder, and its text is the word that the test of
        // forbidden addresses searches for in replies.
        Write(base / "outside.txt", "outside");
    }
    void TearDown() override { fs::remove_all(base); }
    // Each request gets a new WebRoot, so files rewritten between two calls are not hidden by
    // anything an earlier object held. By default the client takes gzip and sends no entity tag.
    HttpReply Get(const std::string& target, const std::string& encoding = "gzip, deflate", const std::string& tag = "") {
        return WebRoot(folder).Handle("GET", target, encoding, tag);
    }
    fs::path base, folder;
};

TEST_F(WebRootTest, ServesTheFolderWithTypesAndTheGzipCopyToBrowsersThatTakeIt) {
    // The query plays no part in finding the file, and an address ending in a slash serves
    // index.html. That page has no gzip copy, so it goes out plain although the client accepts
    // gzip.
    HttpReply page = Get("/play/?form=mineiro");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, "<html>page</html>");
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    EXPECT_EQ(Header(page, "Content-Encoding"), "");

    HttpReply wasm = Get("/play/quillo-truco.wasm");
    EXPECT_EQ(wasm.status, 200);
    EXPECT_EQ(wasm.contentType, "application/wasm");
    EXPECT_EQ(wasm.body, "gzipped wasm");
    EXPECT_EQ(Header(wasm, "Content-Encoding"), "gzip");
    EXPECT_EQ(Header(wasm, "Vary"), "Accept-Encoding");

    // A weight of zero is a refusal, however it is spelled: with or without a space, as 0 or 0.0,
    // alone or after another encoding.
    for (const char* refuses : {"", "identity", "gzip;q=0", "br, gzip; q=0.0"}) {
        HttpReply plain = Get("/play/quillo-truco.wasm", refuses);
        EXPECT_EQ(plain.body, "wasm bytes") << refuses;
        EXPECT_EQ(Header(plain, "Content-Encoding"), "") << refuses;
    }
    EXPECT_EQ(Get("/play/quillo-truco.wasm", "deflate, GZIP;q=0.5").body, "gzipped wasm");
    EXPECT_EQ(Get("/play/quillo-truco.js").contentType, "text/javascript; charset=utf-8");
    EXPECT_EQ(Get("/play/sub/x.png").contentType, "image/png");
}

TEST_F(WebRootTest, AGzipCopyOlderThanItsFileIsNeverSent) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Write(folder / "quillo-truco.wasm", "newer wasm");
    // Setting the time five seconds behind the plain file makes the copy stale whatever the
    // resolution of the file system's clock.
    fs::last_write_time(folder / "quillo-truco.wasm.gz", fs::last_write_time(folder / "quillo-truco.wasm") - std::chrono::seconds(5));
    HttpReply r = Get("/play/quillo-truco.wasm");
    EXPECT_EQ(r.body, "newer wasm");
    EXPECT_EQ(Header(r, "Content-Encoding"), "");
}

TEST_F(WebRootTest, ABrowserThatHasTheFileGetsA304UntilItChanges) {
    HttpReply first = Get("/play/quillo-truco.wasm");
    const std::string tag = Header(first, "ETag");
    ASSERT_FALSE(tag.empty());
    EXPECT_EQ(Header(first, "Cache-Control"), "no-cache");
    // The known tag comes second in a list and with the weak prefix, so the match must look
    // through the whole list and ignore W/.
    HttpReply again = Get("/play/quillo-truco.wasm", "gzip", "\"other\", W/" + tag);
    EXPECT_EQ(again.status, 304);
    EXPECT_TRUE(again.body.empty());
    // The plain file is another entity than its gzip copy.
    EXPECT_EQ(Get("/play/quillo-truco.wasm", "", tag).status, 200);
    Write(folder / "quillo-truco.wasm.gz", "rebuilt, longer gzipped wasm");
    EXPECT_EQ(Get("/play/quillo-truco.wasm", "gzip", tag).status, 200);
}

TEST_F(WebRootTest, TheBareAddressMovesToTheFolderAndOnlyGetIsServed) {
    HttpReply moved = Get("/play?seats=4");
    EXPECT_EQ(moved.status, 301);
    EXPECT_EQ(Header(moved, "Location"), "/play/?seats=4");
    EXPECT_EQ(Header(Get("/play"), "Location"), "/play/");
    // Get always sends the GET method, so this calls the handler directly. The file exists, which
    // leaves the method as the reason for the refusal.
    HttpReply post = WebRoot(folder).Handle("POST", "/play/index.html", "", "");
    EXPECT_EQ(post.status, 405);
    EXPECT_EQ(Header(post, "Allow"), "GET");
}

TEST_F(WebRootTest, NothingOutsideTheFolderNorHiddenIsFound) {
    // The targets climb with plain, percent-encoded and backslash forms. The double slash leaves
    // an absolute path, which would replace the folder if joined to it with std::filesystem. The
    // dot form names a file that exists and is still not found.
    for (const char* target : {"/play/../outside.txt", "/play/sub/../../outside.txt", "/play/%2e%2e/outside.txt", "/play/.secret",
                               "/play/sub/", "/play/sub", "/play//etc/passwd", "/play/sub\\..\\..\\outside.txt", "/play/missing.js",
                               "/play/./index.html"}) {
        HttpReply r = Get(target);
        EXPECT_EQ(r.status, 404) << target;
        EXPECT_EQ(r.body.find("outside"), std::string::npos) << target;
    }
    // The prefix must end at a slash or at the end of the address: "/player" starts with "/play"
    // but belongs to someone else.
    EXPECT_FALSE(WebRoot::Owns("/player"));
    EXPECT_FALSE(WebRoot::Owns("/"));
    EXPECT_TRUE(WebRoot::Owns("/play"));
    EXPECT_TRUE(WebRoot::Owns("/play/x"));
}

TEST_F(WebRootTest, AFolderWithoutAPageIsRefusedAtStart) {
    EXPECT_EQ(WebRoot(folder).Check(), "");
    // Check returns an empty string when the folder can be served and a message otherwise; for a
    // missing page the message names index.html.
    EXPECT_NE(WebRoot(base / "nowhere").Check(), "");
    fs::remove(folder / "index.html");
    EXPECT_NE(WebRoot(folder).Check().find("index.html"), std::string::npos);
}

}  // namespace
}  // namespace QuilloTest
