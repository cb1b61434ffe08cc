#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/export_run.h"
#include "app/preview_server.h"
#include "support/export_request.h"
#include "support/temp_dir.h"

namespace tramkel {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

constexpr const char* kPage = "<html>\r\n<body>Grüße</body>\r\n</html>\r\n";
constexpr const char* kPoi = "lat\tlon\ttitle\r\n1.5\t2\tÄ\r\n";
constexpr const char* kListings = "{\"code\":\"GC1\"}\r\n{\"code\":\"GC2\"}\r\n";

class Preview : public testing::Test {
  protected:
    void SetUp() override {
        writeBytes(dir.file("gpx.html"), kPage);
        writeBytes(dir.file("gpx.txt"), kPoi);
        writeBytes(dir.file("gpx.txt.listings.json"), kListings);
        server.setFiles({"gpx.html", dir.file("gpx.html")}, {"gpx.txt", dir.file("gpx.txt")},
                        {"gpx.txt.listings.json", dir.file("gpx.txt.listings.json")});
    }

    // The one Host value the server accepts: the address together with the port.
    std::string ownHost() const { return "127.0.0.1:" + std::to_string(server.port()); }

    /// The request exactly as given: the path is sent unencoded.
    httplib::Result request(const std::string& method, const std::string& path,
                            httplib::Headers headers = {}) {
        // Each request gets its own client, so nothing carries over from the request before.
        httplib::Client client("127.0.0.1", server.port());
        // The escapes in the paths, such as %2e, are part of the tests and must reach the server
        // as written.
        client.set_url_encode(false);
        client.set_connection_timeout(std::chrono::seconds(5));
        httplib::Request r;
        r.method = method;
        r.path = path;
        r.headers = std::move(headers);
        return client.send(r);
    }

    httplib::Result get(const std::string& path, httplib::Headers headers = {}) {
        return request("GET", path, std::move(headers));
    }

    /// "STATUS BODY" of a plain GET, or why there was no answer.
    std::string answer(const std::string& path) {
        const auto got = get(path);
        return got ? std::to_string(got->status) + " " + got->body
                   : "no answer: " + httplib::to_string(got.error());
    }

    // Declared before the server and so destroyed after it: the files are still there when the
    // server stops.
    TempDir dir;
    PreviewServer server;
};

TEST_F(Preview, AnswersEveryFileByteForByteWithItsType) {
    struct Case {
        const char* path;
        const char* body;
        std::string type;
    };
    // tramkel writes its files in UTF-8 on every system.
    for (const Case& c :
         {Case{"/gpx.html", kPage, "text/html; charset=utf-8"},
          Case{"/gpx.txt", kPoi, "text/plain; charset=utf-8"},
          Case{"/gpx.txt.listings.json", kListings, "application/json; charset=utf-8"}}) {
        SCOPED_TRACE(c.path);
        const auto got = get(c.path);
        ASSERT_TRUE(got) << httplib::to_string(got.error());
        EXPECT_EQ(got->status, 200);
        EXPECT_EQ(got->body, c.body);
        EXPECT_EQ(got->get_header_value("Content-Type"), c.type);
        EXPECT_EQ(got->get_header_value("Cache-Control"), "no-cache");

        const auto head = request("HEAD", c.path);
        ASSERT_TRUE(head);
        EXPECT_EQ(head->status, 200);
        EXPECT_EQ(head->get_header_value("Content-Length"),
                  std::to_string(std::string(c.body).size()));
        EXPECT_EQ(head->get_header_value("Content-Type"), c.type);
        EXPECT_TRUE(head->body.empty());
    }
}

TEST_F(Preview, AnswersTheFilesOfARealRunInFullHoweverLarge) {
    std::string gpx = "<?xml version=\"1.0\"?>\n<gpx>\n";
    // 3000 waypoints need a little over 87 bytes each in the POI file to pass the 256 KiB asserted
    // below; the long description provides for that.
    for (int i = 0; i < 3000; ++i) {
        gpx += "<wpt lat=\"47." + std::to_string(i) + "\" lon=\"8.5\"><name>GC" +
               std::to_string(i) +
               "</name><desc>Ein Cache mit einer längeren Beschreibung, Nummer " +
               std::to_string(i) + "</desc><type>Geocache|Traditional Cache</type></wpt>\n";
    }
    writeBytes(dir.file("big.gpx"), gpx + "</gpx>\n");
    ExportRequest request = test::defaultRequest(dir.file("big.gpx"), dir.path().string());
    request.pageTitle = "Vorschau";
    request.htmlName = "karte.html";
    request.poiName = "karte.txt";
    const ExportOutcome outcome = runExport(request);
    server.setFiles({request.htmlName, outcome.pagePath}, {request.poiName, outcome.poiPath});

    const std::string poi = readBytes(outcome.poiPath);
    ASSERT_GT(poi.size(), 256u * 1024u);  // several of the server's reads
    const auto gotPoi = get("/karte.txt");
    ASSERT_TRUE(gotPoi);
    EXPECT_EQ(gotPoi->status, 200);
    // Compared outside EXPECT_EQ, so that a difference does not print two files of this size.
    EXPECT_TRUE(gotPoi->body == poi) << "the POI file differs in transit";
    const auto gotPage = get("/karte.html");
    ASSERT_TRUE(gotPage);
    EXPECT_EQ(gotPage->body, readBytes(outcome.pagePath));
}

TEST_F(Preview, AnswersEveryOtherPathWith404) {
    fs::create_directory(dir.path() / "sub");
    writeBytes(dir.path() / "sub" / "gpx.html", kPage);
    writeBytes(dir.file("secret.txt"), "beside the page");
    // generic_string() uses forward slashes on Windows too. There the path begins with a drive
    // letter and gets a slash put before it in the list; elsewhere it already starts with one.
    const std::string absolutePage = fs::absolute(dir.file("gpx.html")).generic_string();

    const std::vector<std::string> paths = {
        "/",
        "/secret.txt",
        "/sub",
        "/sub/",
        "/sub/gpx.html",
        "/GPX.HTML",
        "/gpx.html/",
        "/gpx",
        "/./gpx.html",
        "//gpx.html",
        "/../gpx.html",
        "/%2e%2e/gpx.html",
        "/%2E%2E%2Fgpx.html",
        "/..%2f..%2f..%2fetc%2fpasswd",
        "/..%5Cgpx.html",
        "/gpx.html%00",
        "/gpx.html%00.txt",
        absolutePage.starts_with("/") ? absolutePage : "/" + absolutePage,
        "/" + fs::absolute(dir.file("secret.txt")).generic_string(),
        "/file:" + absolutePage,
        "http://127.0.0.1/secret.txt",
        "*",
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const auto got = get(path);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->status, 404);
        // The body stays empty too, so the refusal does not say whether such a file exists.
        EXPECT_TRUE(got->body.empty());
    }
    // The path is a served one here, so it is the method alone that leads to the 404.
    for (const char* method : {"POST", "PUT", "DELETE", "OPTIONS"}) {
        SCOPED_TRACE(method);
        const auto got = request(method, "/gpx.html");
        ASSERT_TRUE(got);
        EXPECT_EQ(got->status, 404);
    }
}

TEST_F(Preview, RefusesRequestsForAnotherHost) {
    const std::string port = std::to_string(server.port());
    // Near misses of the right value: another name, the port left out, the next port, the right
    // value as the mere beginning of a longer one, and nothing at all.
    const std::vector<std::string> hosts = {
        "attacker.example:" + port,  // a name rebound to 127.0.0.1
        "localhost:" + port,
        "127.0.0.1",
        "127.0.0.1:" + std::to_string(server.port() + 1),
        "127.0.0.1:" + port + ".attacker.example",
        "",
    };
    for (const std::string& host : hosts) {
        SCOPED_TRACE(host);
        const auto got = get("/gpx.html", {{"Host", host}});
        ASSERT_TRUE(got);
        EXPECT_EQ(got->status, 421);
        // The refusal must not carry the page along as its body.
        EXPECT_EQ(got->body.find("Grüße"), std::string::npos);
    }
    // One right value does not make up for a second Host header.
    const auto twice = get("/gpx.html", {{"Host", ownHost()}, {"Host", "attacker.example"}});
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->status, 421);

    // The counterpart: the same header with the right value passes, so the refusals above come
    // from the value and not from giving the header.
    const auto own = get("/gpx.html", {{"Host", ownHost()}});
    ASSERT_TRUE(own);
    EXPECT_EQ(own->status, 200);
}

TEST_F(Preview, ListensOnTheLoopbackAddressOnly) {
    // With port 0 the connections below would fail whatever the server listens on, and the test
    // would prove nothing.
    ASSERT_GT(server.port(), 0);
    EXPECT_EQ(server.addressOf("gpx.html"), "http://" + ownHost() + "/gpx.html");
    // A server on every address would take these too: 127.0.0.2 is this machine's loopback
    // interface as well, but not the address the preview listens on.
    for (const char* address : {"127.0.0.2", "::1"}) {
        SCOPED_TRACE(address);
        httplib::Client client(address, server.port());
        // Limits the wait where an address gives no reply at all instead of refusing.
        client.set_connection_timeout(std::chrono::seconds(2));
        const auto got = client.Get("/gpx.html", {{"Host", ownHost()}});
        // A result is false only without an answer; even a 404 or 421 would show that something
        // listens there.
        EXPECT_FALSE(got);
    }
}

TEST_F(Preview, AnswersTheNewerFilesAfterTheNextRun) {
    // The next run rewrites the same names in place...
    writeBytes(dir.file("gpx.txt"), "lat\tlon\ttitle\r\n9\t9\tneu\r\n");
    // SetUp had already registered these paths; registering them again must give the new content,
    // not the earlier one.
    server.setFiles({"gpx.html", dir.file("gpx.html")}, {"gpx.txt", dir.file("gpx.txt")});
    EXPECT_EQ(answer("/gpx.txt"), "200 lat\tlon\ttitle\r\n9\t9\tneu\r\n");

    // ...and the one after writes other names into another directory.
    TempDir other;
    writeBytes(other.file("karte.html"), "<html>neu</html>\r\n");
    writeBytes(other.file("karte.txt"), "lat\tlon\r\n");
    server.setFiles({"karte.html", other.file("karte.html")},
                    {"karte.txt", other.file("karte.txt")});
    EXPECT_EQ(answer("/karte.html"), "200 <html>neu</html>\r\n");
    EXPECT_EQ(answer("/karte.txt"), "200 lat\tlon\r\n");
    // setFiles() replaces both entries instead of adding to them: the names of the earlier run are
    // gone, although their files still lie in the first directory.
    EXPECT_EQ(answer("/gpx.html"), "404 ");
    EXPECT_EQ(answer("/gpx.txt"), "404 ");
}

TEST_F(Preview, AnswersAFileRemovedSinceTheRunWith404) {
    // The file goes after setFiles() has accepted it, so the server has to cope with a registered
    // path that no longer opens. The other file must not suffer from it.
    fs::remove(dir.file("gpx.txt"));
    EXPECT_EQ(answer("/gpx.txt"), "404 ");
    EXPECT_EQ(answer("/gpx.html"), std::string("200 ") + kPage);
}

// Stands outside the fixture because its SetUp already registers files.
TEST(PreviewBeforeAnyRun, AnswersEverythingWith404) {
    PreviewServer server;
    httplib::Client client("127.0.0.1", server.port());
    // The right Host, so that a 404 speaks for the path and is not covered by a 421.
    const httplib::Headers host = {{"Host", "127.0.0.1:" + std::to_string(server.port())}};
    for (const char* path : {"/", "/gpx.html", "/gpx.txt"}) {
        const auto got = client.Get(path, host);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->status, 404) << path;
    }
}

TEST_F(Preview, NamesNeedingEscapesRoundTripThroughTheAddress) {
    const std::string name = "Meine Karte #1 (100% grün)?.html";
    // The name in the address and the file on disk are separate things. The file gets a plain name
    // because Windows allows no question mark in one.
    writeBytes(dir.file("page.html"), kPage);
    server.setFiles({name, dir.file("page.html")}, {"gpx.txt", dir.file("gpx.txt")});
    const std::string address = server.addressOf(name);
    // The escapes stand for UTF-8 bytes: ü is two of them, C3 BC, and becomes %C3%BC. The percent
    // sign turns into %25, so that decoding gives it back once.
    EXPECT_EQ(address,
              "http://" + ownHost() + "/Meine%20Karte%20%231%20%28100%25%20gr%C3%BCn%29%3F.html");

    const auto got = get(address.substr(address.find('/', 7)));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, kPage);
}

TEST_F(Preview, AnswersRangesInsideTheFileAndRefusesOthers) {
    const std::string size = std::to_string(std::string(kPoi).size());
    const auto part = get("/gpx.txt", {{"Range", "bytes=0-2"}});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    EXPECT_EQ(part->body, "lat");
    EXPECT_EQ(part->get_header_value("Content-Range"), "bytes 0-2/" + size);

    // The detailed map reads one listing at a time from the middle of its file.
    const auto listing = get("/gpx.txt.listings.json", {{"Range", "bytes=16-29"}});
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->status, 206);
    EXPECT_EQ(listing->body, "{\"code\":\"GC2\"}");

    for (const std::string& range :
         {"bytes=0-" + size, "bytes=" + size + "-", std::string("bytes=-0")}) {
        SCOPED_TRACE(range);
        const auto got = get("/gpx.txt", {{"Range", range}});
        ASSERT_TRUE(got);
        EXPECT_EQ(got->status, 416);
        EXPECT_EQ(got->get_header_value("Content-Range"), "bytes */" + size);
    }
}

/// A connection that sends nothing, as the spare connections browsers open ahead of need.
class IdleConnection {
  public:
    // Opens the socket and connects at once. If either fails, connected_ stays false; the
    // constructor does not throw, so the test has to ask connected().
    explicit IdleConnection(int port) : socket_(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ =
            socket_ != INVALID_SOCKET &&
            ::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    // An invalid socket was never opened and is not closed. A socket whose connect failed still
    // is.
    ~IdleConnection() {
        if (socket_ != INVALID_SOCKET) {
#ifdef _WIN32
            ::closesocket(socket_);
#else
            ::close(socket_);
#endif
        }
    }
    // A copy would close the same socket a second time.
    IdleConnection(const IdleConnection&) = delete;
    IdleConnection& operator=(const IdleConnection&) = delete;

    bool connected() const {
        return connected_;
    }

  private:
    // httplib supplies socket_t and INVALID_SOCKET on other systems as well, so only the closing
    // differs between them.
    socket_t socket_;
    bool connected_ = false;
};

// Idle connections, each held open for as long as the request takes, must not hold up the page:
// answered behind them one by one, it would come only after all of them had timed out.
TEST_F(Preview, AnswersAtOnceWhileIdleConnectionsStayOpen) {
    // Held by pointer because the connections can be neither copied nor moved. They close when the
    // test ends, after the page has been answered.
    std::vector<std::unique_ptr<IdleConnection>> idle;
    for (int i = 0; i < 10; ++i) {
        idle.push_back(std::make_unique<IdleConnection>(server.port()));
        // Without this check, connections that failed to open would let the test pass with nothing
        // in the way.
        ASSERT_TRUE(idle.back()->connected());
    }
    httplib::Client client("127.0.0.1", server.port());
    client.set_connection_timeout(std::chrono::seconds(5));
    // A page that is held up longer than this yields no result, which fails the assertion below.
    client.set_read_timeout(std::chrono::seconds(5));
    const auto got = client.Get("/gpx.html");
    ASSERT_TRUE(got) << httplib::to_string(got.error());
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, kPage);
}

TEST(PreviewLifetime, StopsListeningWhenDestroyed) {
    auto server = std::make_unique<PreviewServer>();
    const int port = server->port();
    const httplib::Headers host = {{"Host", "127.0.0.1:" + std::to_string(port)}};
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(std::chrono::seconds(2));
    // Shows that the server was listening to begin with. Any status will do; with no files set, it
    // is a 404.
    ASSERT_TRUE(client.Get("/", host));

    const auto start = std::chrono::steady_clock::now();
    server.reset();
    // The destructor has to come back promptly and not sit out a timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // The same client as before gets no answer now, so the port is really given up.
    EXPECT_FALSE(client.Get("/", host));
}

// While a run replaces the two files, every answer is the earlier file or the new one, whole:
// never a file cut off, never one the run has not finished.
TEST_F(Preview, AnswersTheEarlierOrTheNewFileWholeWhileARunReplacesThem) {
    std::string gpx = "<gpx>";
    // This many waypoints keep the run going long enough for several rounds of requests to fall
    // into it.
    for (int i = 0; i < 40000; ++i) {
        gpx += "<wpt lat=\"50." + std::to_string(i) + "\" lon=\"8\"><name>GC" + std::to_string(i) +
               "</name><desc>Eiche am Weg</desc></wpt>\n";
    }
    writeBytes(dir.file("in.gpx"), gpx + "</gpx>");
    const ExportRequest request = test::defaultRequest(dir.file("in.gpx"), dir.path().string());

    // Written by the thread of the run and read by the loop of requests, hence atomic.
    std::atomic<bool> ended = false;
    std::thread run([&] {
        // An exception leaving the thread's function would end the whole test program. Caught
        // here, it becomes a failure, and ended is still set, so the loop below finishes.
        try {
            runExport(request);
        } catch (const std::exception& failure) {
            ADD_FAILURE() << failure.what();
        }
        ended = true;
    });
    std::set<std::string> pages, pois;
    int answers = 0;
    // Asks for both files in turn, at least once. setFiles() is not called again: the run writes
    // to the paths that SetUp registered.
    do {
        for (auto [path, seen] : {std::pair{"/gpx.html", &pages}, std::pair{"/gpx.txt", &pois}}) {
            if (const auto got = get(path); got && got->status == 200) {
                // A set keeps each distinct body once, however often it was answered.
                seen->insert(got->body);
                ++answers;
            }
        }
    } while (!ended);
    // The files are read only after the run is over, when they hold the new version for good.
    run.join();

    // A round brings two answers at most, so more than two means that at least two rounds were
    // answered.
    EXPECT_GT(answers, 2);
    const std::set<std::string> pageVersions{kPage, readBytes(dir.file("gpx.html"))};
    const std::set<std::string> poiVersions{kPoi, readBytes(dir.file("gpx.txt"))};
    // std::includes needs sorted ranges, which sets are. It asks whether every body seen is one of
    // the two versions; a cut-off file would be a third.
    EXPECT_TRUE(
        std::includes(pageVersions.begin(), pageVersions.end(), pages.begin(), pages.end()));
    EXPECT_TRUE(std::includes(poiVersions.begin(), poiVersions.end(), pois.begin(), pois.end()));
}

}  // namespace
}  // namespace tramkel
