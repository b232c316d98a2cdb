#include "AppTest.h"
#include "LoopbackHttpServer.h"
#include "URLConnection.h"

#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

namespace {
class URLConnectionTest : public AppTest {
protected:
    void TearDown() override {
        URLConnection::setTimeoutForTests(std::nullopt);
        URLConnection::setLargestBodyForTests(std::nullopt);
        AppTest::TearDown();
    }
    bool waitForEvent(int ms = 10000) {
        // Returns true as soon as either spy holds a signal, or false after ms milliseconds (ten
        // seconds by default) with none.
        return QTest::qWaitFor([&] { return content.size() + errors.size() > 0; }, ms);
    }
    void clearEvents() {
        // Emptying both spies makes the next waitForEvent wait for the next request's event rather
        // than one left from the previous request.
        content.clear();
        errors.clear();
    }

    LoopbackHttpServer server;
    URLConnection connection;
    // The spies are declared after connection because members are built in declaration order, and
    // each spy needs the object it watches.
    QSignalSpy content{&connection, &URLConnection::ContentReceived};
    QSignalSpy errors{&connection, &URLConnection::Error};
};

// The explicit length 21 keeps the embedded zero byte and the bytes after it; CR LF, NUL and the
// byte 0xFF, which is not valid UTF-8, show that the body comes back byte for byte.
const QByteArray kBinaryBody("first\r\nsecond\0third\n\xff", 21);
}  // namespace

TEST_F(URLConnectionTest, EveryAnswerWithAStatusIsContentAndEachSendStartsAtStatusZero) {
    struct Case {
        const char* path;
        int status;
        QByteArray body;
    };
    const Case cases[] = {
        {"/a.txt", 200, kBinaryBody},
        {"/gone.txt", 404, "Not here"},  // an error page is still the body
        {"/empty.txt", 200, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        server.route(c.path, {c.status, c.body});
        clearEvents();
        connection.Send("GET", server.url(c.path));
        // Right after Send the status reads 0, even though the previous case left a status of its
        // own.
        EXPECT_EQ(connection.HTTPStatusCode(), 0);
        ASSERT_TRUE(waitForEvent());
        ASSERT_EQ(content.size(), 1);
        EXPECT_EQ(errors.size(), 0);
        // Signal arguments: index 0 is the URL, 1 the status, 2 the body.
        EXPECT_EQ(content[0][0].toString(), server.url(c.path));
        EXPECT_EQ(content[0][1].toInt(), c.status);
        EXPECT_EQ(content[0][2].toByteArray(), c.body);
        EXPECT_EQ(connection.HTTPStatusCode(), c.status);
    }
}

TEST_F(URLConnectionTest, OnlyTheHeadersSetForTheRequestGoOnTheWire) {
    server.route("/a.txt", {200, "x"});
    connection.RequestHeader("User-Agent", "first");
    connection.RequestHeader("X-Left-Over", "1");
    connection.Send("GET", server.url("/a.txt"));
    ASSERT_TRUE(waitForEvent());
    EXPECT_EQ(server.lastHeader("X-Left-Over"), "1");

    clearEvents();
    // After ClearRequestHeaders, X-Left-Over must not reach the second request; lastHeaderNames
    // holds the names in lower case.
    connection.ClearRequestHeaders();
    connection.RequestHeader("User-Agent", " two  blanks");
    connection.Send("GET", server.url("/a.txt"));
    ASSERT_TRUE(waitForEvent());
    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_TRUE(server.requests.last().startsWith("GET /a.txt HTTP/1.1"));
    // Leading and doubled blanks in a header value are sent as given.
    EXPECT_EQ(server.lastHeader("User-Agent"), " two  blanks");
    EXPECT_FALSE(server.lastHeaderNames().contains("x-left-over"));
}

TEST_F(URLConnectionTest, OnlyHttpAndHttpsAreFetched) {
    // Each is refused before any connection: another scheme, no scheme, no host, an empty string,
    // or a leading blank.
    const QString refused[] = {"file:///etc/passwd.txt", "data:text/plain,hello.txt",
                               "ftp://127.0.0.1/a.txt",  "127.0.0.1/a.txt",
                               "http:///a.txt",          "",
                               " http://127.0.0.1/a.txt"};
    for (const QString& url : refused) {
        SCOPED_TRACE(url.toStdString());
        clearEvents();
        connection.Send("GET", url);
        // Queued, never delivered inside Send.
        EXPECT_EQ(errors.size(), 0);
        ASSERT_TRUE(waitForEvent());
        EXPECT_EQ(content.size(), 0);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors[0][0].toInt(), QNetworkReply::ProtocolUnknownError);
        EXPECT_FALSE(errors[0][1].toString().isEmpty());
    }
    // None of the refused addresses ever reached the server.
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(URLConnectionTest, FailuresAreNumberedErrorEvents) {
    // The routes are told apart by the fields after the body: a delay in ms for the slow route, a
    // flag for the closed route, a flag for the cut route, and a redirect target.
    server.route("/closed.txt", {200, "", 0, true});
    server.route("/slow.txt", {200, "late", 5000});
    server.route("/cut.txt", {200, "half of a body", 0, false, true});
    server.route("/to-file.txt", {302, "", 0, false, false, "file:///etc/passwd"});
    server.route("/to-ftp.txt", {302, "moved", 0, false, false, "ftp://127.0.0.1/a.txt"});
    server.route("/to-nowhere.txt", {302, "moved"});
    server.route("/loop.txt", {302, "moved", 0, false, false, "/loop.txt"});
    struct Case {
        QString url;
        int number;
        QString message;  // "" when only the number is fixed
        std::optional<int> timeoutMs;
    };
    // setTimeoutForTests is called for every case, so cases with {} pass nullopt and put the
    // default timeout back after the 300 ms cases.
    const Case cases[] = {
        {"http://127.0.0.1:" + QString::number(LoopbackHttpServer::closedPort()) + "/a.txt",
         QNetworkReply::ConnectionRefusedError,
         "",
         {}},
        {server.url("/closed.txt"), URLConnection::ConnectionLost, "", {}},
        {server.url("/slow.txt"), QNetworkReply::TimeoutError, "The server did not answer in time.", 300},
        // Certificate checks are on: a TLS failure is an error with its reason.
        {"https://127.0.0.1:" + QString::number(server.port()) + "/a.txt",
         QNetworkReply::SslHandshakeFailedError,
         "",
         {}},
        // A status line came, but the body never completed: not a document.
        {server.url("/cut.txt"), QNetworkReply::TimeoutError, "The server did not answer in time.", 300},
        // A redirect that is not followed is no empty document.
        {server.url("/to-file.txt"),
         QNetworkReply::ProtocolUnknownError,
         "The server redirected the request to an address that cannot be fetched: file:///etc/passwd",
         {}},
        {server.url("/to-ftp.txt"),
         QNetworkReply::ProtocolUnknownError,
         "The server redirected the request to an address that cannot be fetched: ftp://127.0.0.1/a.txt",
         {}},
        {server.url("/to-nowhere.txt"),
         QNetworkReply::ProtocolUnknownError,
         "The server redirected the request without saying where to.",
         {}},
        {server.url("/loop.txt"),
         QNetworkReply::TooManyRedirectsError,
         "The server redirected the request too many times.",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        clearEvents();
        URLConnection::setTimeoutForTests(c.timeoutMs);
        connection.Send("GET", c.url);
        ASSERT_TRUE(waitForEvent());
        EXPECT_EQ(content.size(), 0);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors[0][0].toInt(), c.number);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(errors[0][1].toString(), c.message);
        }
        // Even where no exact text is fixed, every error carries some message.
        EXPECT_FALSE(errors[0][1].toString().isEmpty());
        // A failed request leaves the status at 0, including the redirects whose 302 did arrive.
        EXPECT_EQ(connection.HTTPStatusCode(), 0);
    }
}

TEST_F(URLConnectionTest, DisconnectIsSilent) {
    server.route("/stall.txt", {200, "never all of it", 0, false, true});
    server.route("/fast.txt", {200, "quick"});
    connection.Send("GET", server.url("/stall.txt"));
    // Waits until the server holds the request, so Disconnect cancels a transfer that is already
    // under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requests.isEmpty(); }, 5000));
    connection.Disconnect();
    // The transfer ends (the server sees the connection go), and no event is
    // left queued for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.closedConnections == 1; }, 5000));
    TestSupport::settle();
    EXPECT_EQ(content.size() + errors.size(), 0);

    // An answer already on its way is dropped as well: its event is queued
    // once the status is known.
    connection.Send("GET", server.url("/fast.txt"));
    // Waiting for a nonzero status puts Disconnect after the answer has arrived, not before it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return connection.HTTPStatusCode() != 0; }, 5000));
    connection.Disconnect();
    TestSupport::settle();
    EXPECT_EQ(content.size() + errors.size(), 0);
}

TEST_F(URLConnectionTest, ABodyPastTheLargestTakenIsAnErrorFoundWhileItArrives) {
    // With a limit of 64 KiB, a body of exactly 65536 bytes is taken, 65537 bytes (largest plus
    // "z") are refused, and so is a body that never ends.
    URLConnection::setLargestBodyForTests(64 * 1024);
    const QByteArray largest(64 * 1024, 'x');
    LoopbackHttpServer::Response endless(200, QByteArray(4096, 'y'));
    endless.endless = true;
    server.route("/largest.txt", {200, largest});
    server.route("/larger.txt", {200, largest + "z"});
    server.route("/endless.txt", endless);
    // Following this redirect lands on /largest.txt, whose 65536 bytes are the content delivered.
    server.route("/moved.txt", {302, "moved", 0, false, false, "/largest.txt"});
    struct Case {
        const char* path;
        bool taken;
    };
    const Case cases[] = {
        {"/largest.txt", true},
        {"/larger.txt", false},
        {"/endless.txt", false},
        {"/moved.txt", true},  // the redirect's own answer does not count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        clearEvents();
        connection.Send("GET", server.url(c.path));
        ASSERT_TRUE(waitForEvent());
        if (c.taken) {
            ASSERT_EQ(content.size(), 1);
            EXPECT_EQ(content[0][2].toByteArray(), largest);
        } else {
            ASSERT_EQ(errors.size(), 1);
            EXPECT_EQ(errors[0][0].toInt(), QNetworkReply::UnknownContentError);
            EXPECT_EQ(errors[0][1].toString(), "The document is larger than 65536 bytes, the most that is fetched.");
            EXPECT_EQ(content.size(), 0);
        }
    }
    URLConnection::setLargestBodyForTests(std::nullopt);
    // With the override cleared, the built-in limit is 256 MiB, that is 268435456 bytes.
    EXPECT_EQ(URLConnection::kLargestBody, 256 * 1024 * 1024);
}
