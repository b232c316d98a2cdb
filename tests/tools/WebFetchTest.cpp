/*
 * These tests drive fetching a document from the web end to end. An address is typed into the URL
 * sheet and sent through a real URLConnection to a loopback HTTP server. What arrives is checked
 * on disk and against a fake reader link, which stands in for the main window's save-changes, lock
 * and open answers. The fixture connects the connection's content and error signals to WebFetch as
 * the main window does, so every test follows the same path from URL sheet to progress sheet to
 * stored file. Answers are queued on the link and the alert recorder before a fetch, and shown
 * messages are collected in dialogs.messages for comparison.
 */
#include "AppTest.h"
#include "FakeReaderLink.h"
#include "Globaly.h"
#include "LoadingWin.h"
#include "LoopbackHttpServer.h"
#include "URLConnection.h"
#include "WebFetch.h"
#include "web.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace {
// Each test gets a fresh loopback server, fake link, connection and fetch; the server is a plain
// member, so it exists before SetUp runs.
class WebFetchTest : public AppTest {
protected:
    // The base fixture is set up first, so its environment is ready before the link, connection
    // and fetch are made.
    void SetUp() override {
        AppTest::SetUp();
        link = std::make_unique<FakeReaderLink>();
        connection = std::make_unique<URLConnection>();
        // fetch is a plain pointer obtained from WebFetch::on for this connection; the fixture
        // never deletes it.
        fetch = WebFetch::on(connection.get());
        // Wired as the main window wires its connection.
        QObject::connect(connection.get(), &URLConnection::ContentReceived, fetch,
                         &WebFetch::URLConnection1_ContentReceived);
        // Without these two connections no arrival or error from this connection would reach
        // WebFetch, and every wait for the progress sheet would run to its limit.
        QObject::connect(connection.get(), &URLConnection::Error, fetch, &WebFetch::URLConnection1_Error);
    }
    void TearDown() override {
        // Clears any per-case timeout before the base teardown, so a short timeout from one test
        // cannot carry into the next.
        URLConnection::setTimeoutForTests(std::nullopt);
        AppTest::TearDown();
        // The connection and link go after the base teardown, in the reverse of the order they
        // were made.
        connection.reset();
        link.reset();
    }

    // Types the address in the URL sheet and presses Ok.
    void typeAndPressOk(const QString& url) {
        // ASSERT_TRUE in a void helper only returns from the helper, so callers go on after a
        // failure here unless they check for it themselves.
        fetch->showURLSheet();
        ASSERT_TRUE(web::existing());
        web::existing()->URLtext()->setText(url);
        web::existing()->okbtn()->click();
    }
    // What the main window answers when a document arrives: its save-changes
    // protocol goes on, and the stored document opens.
    void arrivalsGoOn(int documents) {
        // One save-changes yes and one Opened answer are queued for each document a test expects
        // to arrive.
        for (int i = 0; i < documents; ++i) {
            link->saveProtocolAnswers.push_back(true);
            link->openAnswers.push_back(OpenResult::Opened);
        }
    }
    // A fetch through the sheet, waited for until the progress sheet is gone.
    void fetchAndWait(const QString& url) {
        typeAndPressOk(url);
        // Without this check, a refused address would leave no progress sheet, and the wait below
        // would succeed at once without testing anything.
        ASSERT_NE(LoadingWin::existing(), nullptr) << "the request did not go out";
        // settle() lets queued events run after the sheet is gone, so the stored file and the open
        // calls are in place before the caller checks them.
        ASSERT_TRUE(QTest::qWaitFor([] { return LoadingWin::existing() == nullptr; }, 10000));
        TestSupport::settle();
    }
    // stored("") gives the Web folder itself, which tests use to create the folder and to list it.
    QString stored(const QString& name) const { return home() + "/Documents/Brindlecot/Web/" + name; }
    // Fetches through the sheet while another modal window is up, and waits
    // until the document has arrived under it; deleting the window lets the
    // arrival be handled.
    void arriveUnderAnotherModalWindow(const QString& url, std::unique_ptr<QDialog>& other) {
        typeAndPressOk(url);
        // The other dialog is shown after Ok, so the request is already out; it is parented to the
        // link's window and made application modal.
        other = std::make_unique<QDialog>(link->window);
        other->setWindowModality(Qt::ApplicationModal);
        other->show();
        // The caller's unique_ptr keeps the dialog up after this returns, so the arrival stays
        // waiting until the caller resets it.
        QSignalSpy arrived(connection.get(), &URLConnection::ContentReceived);
        ASSERT_TRUE(arrived.wait(10000));
        TestSupport::settle();
    }

    LoopbackHttpServer server;
    std::unique_ptr<FakeReaderLink> link;
    std::unique_ptr<URLConnection> connection;
    // Not owned by the fixture.
    WebFetch* fetch = nullptr;
};
}  // namespace

// The cases show a case-insensitive match on the end of the whole text: "mytxt" and a bare "txt"
// pass, while a trailing blank or a query after the ending fails, and "xt" is too short.
TEST_F(WebFetchTest, OnlyAddressesWithAnAcceptedEndingAreFetched) {
    const struct {
        const char* url;
        bool accepted;
    } cases[] = {
        {"http://h/a.txt", true},
        {"http://h/A.TXT", true},
        {"http://h/mytxt", true},
        {"http://h/a.doc", true},
        {"http://h/a.docx", true},
        {"http://h/a.rtf", true},
        {"http://h/a.html", true},
        {"http://h/a.htm", true},
        {"http://h/a.xml", true},
        {"http://h/a.css", true},
        {"http://h/a.ocx", true},
        {"txt", true},
        {"http://h/a.txt ", false},
        {"http://h/a.txt?x=1", false},
        {"http://h/page", false},
        {"http://h/a.odt", false},
        {"", false},
        {"xt", false},
    };
    // Streaming c.url names the failing case in the report.
    for (const auto& c : cases) EXPECT_EQ(WebFetch::hasAcceptedEnding(c.url), c.accepted) << c.url;
}

TEST_F(WebFetchTest, ARefusedAddressStaysInTheSheetAndNothingIsSent) {
    // A page without an accepted ending and an empty text are both refused; the sheet keeps the
    // text exactly as typed, leading blank included.
    for (const QString& url : {QString(" http://127.0.0.1/page"), QString()}) {
        typeAndPressOk(url);
        EXPECT_EQ(dialogs.messages, QStringList{"Sorry, that file is not supported or the URL is not specific. "});
        ASSERT_NE(web::existing(), nullptr);
        EXPECT_EQ(web::existing()->URLtext()->text(), url);
        EXPECT_EQ(LoadingWin::existing(), nullptr);
        dialogs.messages.clear();
    }
    // Each of the two refused presses still records one lock word on the link.
    EXPECT_EQ(link->lockWords, (QStringList{"lock", "lock"}));
    EXPECT_TRUE(server.requests.isEmpty());
    // Cancel closes it; the next showing starts empty.
    web::existing()->PushButton1()->click();
    TestSupport::settle();
    EXPECT_EQ(web::existing(), nullptr);
    fetch->showURLSheet();
    EXPECT_TRUE(web::existing()->URLtext()->text().isEmpty());
}

TEST_F(WebFetchTest, TheStoredNameIsTheTypedTextAfterTheLastSlash) {
    const QString tooLong = "http://h/" + QString(252, 'a') + ".txt";  // 256 bytes
    const QString longest = "http://h/" + QString(251, 'a') + ".txt";  // 255 bytes
    const struct {
        QString url, name;
        bool storable;
    } cases[] = {
        {"http://h/get.php?file=a.txt", "get.php?file=a.txt", true},
        {"http://h/my%20doc.txt", "my%20doc.txt", true},
        {"http://h/dir/a.txt", "a.txt", true},
        {"a.txt", "a.txt", true},  // no slash: the whole text
        {"http://h/", "http://h/", false},
        {"http://h/..", "..", false},
        {"http://h/.", ".", false},
        {QString("http://h/a") + QChar(0) + "b.txt", QString("a") + QChar(0) + "b.txt", false},
        {longest, longest.mid(9), true},
        {tooLong, tooLong.mid(9), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        // The name is derived and checked as two steps, so a name comes back even when it cannot
        // be stored.
        EXPECT_EQ(WebFetch::storedName(c.url), c.name);
        EXPECT_EQ(WebFetch::isStorableName(c.name), c.storable);
    }
    // Refused without a word about anything but the save.
    EXPECT_TRUE(fetch->SaveURLFile("..", "x").isEmpty());
    EXPECT_EQ(dialogs.messages, QStringList{"Unable to save file. SaveURL "});
    EXPECT_FALSE(QFile::exists(home() + "/Documents/Brindlecot/x"));
}

TEST_F(WebFetchTest, TheBodyIsStoredByteForByteAndOpened) {
    // The explicit length 20 keeps the embedded NUL: "line one\r\n" is 10 bytes and
    // "line\0two\r\n" is 10. Comparing the stored bytes with these shows that CRLF and NUL are not
    // changed.
    const QByteArray body("line one\r\nline\0two\r\n", 20);
    server.route("/doc.txt", {200, body});
    server.route("/get.php?file=b.txt", {200, "second"});
    server.route("/gone.txt", {404, "Not here"});
    server.route("/moved.txt", {302, "", 0, false, false, "/elsewhere.html"});
    server.route("/elsewhere.html", {200, "redirected"});
    // One pair of answers each for doc.txt, get.php, gone.txt and moved.txt.
    arrivalsGoOn(4);

    typeAndPressOk(server.url("/doc.txt"));
    // The request is out: the URL sheet is gone and the progress sheet shows a busy bar.
    TestSupport::settle();
    EXPECT_EQ(web::existing(), nullptr);
    ASSERT_NE(LoadingWin::existing(), nullptr);
    EXPECT_TRUE(LoadingWin::existing()->isVisible());
    // A maximum of 0 is how QProgressBar shows a busy bar with no percentage.
    EXPECT_EQ(LoadingWin::existing()->ProgressBar1()->maximum(), 0);
    EXPECT_EQ(LoadingWin::existing()->parentWidget(), link->window);
    ASSERT_TRUE(QTest::qWaitFor([] { return LoadingWin::existing() == nullptr; }, 10000));

    EXPECT_EQ(readFile(stored("doc.txt")), body);
    EXPECT_EQ(link->opened, QStringList{stored("doc.txt")});
    // The whole User-Agent header is compared, leading blank included.
    EXPECT_EQ(server.lastHeader("User-Agent"), " Brindlecot  (Macintosh; Mac OS X) Brindlecot/3.9");
    // Yes on arrival keeps the sections and the edited text.
    ASSERT_EQ(link->policies.size(), 1u);
    EXPECT_EQ(link->policies[0].sections, SavePolicy::Sections::Always);
    EXPECT_EQ(link->policies[0].text, SavePolicy::Text::ByFlag);
    // The loading flag must be back to false once the arrival has been handled.
    EXPECT_FALSE(Globaly::LoadingFile);

    // A second fetch in the same run, and an error page, are documents too.
    fetchAndWait(server.url("/get.php?file=b.txt"));
    // The 404 body is stored and opened like any other document.
    fetchAndWait(server.url("/gone.txt"));
    EXPECT_EQ(readFile(stored("get.php?file=b.txt")), "second");
    EXPECT_EQ(readFile(stored("gone.txt")), "Not here");
    // The name is the typed one, never the one a redirect chose.
    fetchAndWait(server.url("/moved.txt"));
    EXPECT_EQ(readFile(stored("moved.txt")), "redirected");
    // The redirect target's name never becomes a stored file.
    EXPECT_FALSE(QFile::exists(stored("elsewhere.html")));
    EXPECT_EQ(link->opened.size(), 4);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(WebFetchTest, FailuresAreReportedAndNothingIsStored) {
    server.route("/empty.txt", {200, ""});
    server.route("/dropped.txt", {200, "", 0, true});
    server.route("/slow.txt", {200, "late", 5000});
    server.route("/to-file.txt", {302, "", 0, false, false, "file:///etc/hosts.txt"});
    const struct {
        QString url, message;
        std::optional<int> timeoutMs;
    } cases[] = {
        {server.url("/empty.txt"), "No data in file.", {}},
        {server.url("/dropped.txt"), "Error: Connection has been lost. ", {}},
        {server.url("/slow.txt"), "Error code: 4 The server did not answer in time.", 300},
        {"http://127.0.0.1:" + QString::number(LoopbackHttpServer::closedPort()) + "/a.txt",
         "Error code: 1 Connection refused",
         {}},
        {"file:///etc/hosts.txt", "Error code: 301 Only http and https addresses can be fetched.", {}},
        {server.url("/to-file.txt"),
         "Error code: 301 The server redirected the request to an address that cannot be fetched: "
         "file:///etc/hosts.txt",
         {}},
    };
    // Only the slow route gets a timeout shorter than its delay, so only it times out; {} passes
    // std::nullopt, which restores the default timeout for the other cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        dialogs.messages.clear();
        URLConnection::setTimeoutForTests(c.timeoutMs);
        fetchAndWait(c.url);
        EXPECT_EQ(dialogs.messages, QStringList{c.message});
        EXPECT_FALSE(Globaly::LoadingFile);
    }
    // None of the six cases opens or stores a document.
    EXPECT_TRUE(link->opened.isEmpty());
    EXPECT_FALSE(QFile::exists(home() + "/Documents/Brindlecot/Web/empty.txt"));
}

TEST_F(WebFetchTest, BlanksAroundTheTypedAddressAreTrimmed) {
    server.route("/doc.txt", {200, "text"});
    arrivalsGoOn(1);
    // A tab and blanks before the address and two blanks after it must not cause a refusal.
    fetchAndWait(" \t" + server.url("/doc.txt") + "  ");
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
    // Exactly one request reaches the server for the trimmed address.
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_EQ(readFile(stored("doc.txt")), "text");
    EXPECT_EQ(link->opened, QStringList{stored("doc.txt")});
}

TEST_F(WebFetchTest, TheFixedErrorTexts) {
    // Numbers 101 and 103 have fixed texts that ignore the text passed in; -1001 falls back to
    // "Error code: " plus the number and the given text.
    EXPECT_EQ(WebFetch::errorMessage(101, "x"), "Error: Unable to open and initializ driver. ");
    EXPECT_EQ(WebFetch::errorMessage(103, "x"), "Error: Unable to resolve the address. ");
    EXPECT_EQ(WebFetch::errorMessage(-1001, "Timed out"), "Error code: -1001 Timed out");
    // Number 0 is no answer at all: nothing happens.
    fetch->URLConnection1_Error(0, "nothing");
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(WebFetchTest, CancelDuringTheTransferIsSilent) {
    server.route("/stall.txt", {200, "never all of it", 0, false, true});
    typeAndPressOk(server.url("/stall.txt"));
    // Waiting until the server holds the request makes Cancel hit a transfer already under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requests.isEmpty(); }, 5000));
    // Escape is no Cancel.
    QTest::keyClick(LoadingWin::existing(), Qt::Key_Escape);
    ASSERT_NE(LoadingWin::existing(), nullptr);
    EXPECT_TRUE(LoadingWin::existing()->isVisible());
    LoadingWin::existing()->PushButton1()->click();
    // The progress sheet is gone as soon as click() returns, before any event loop turn.
    EXPECT_EQ(LoadingWin::existing(), nullptr);
    // The transfer is dropped: the server sees the connection go, and no
    // event of the request is left to arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.closedConnections == 1; }, 5000));
    TestSupport::settle();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(link->opened.isEmpty());
    EXPECT_FALSE(QFile::exists(stored("stall.txt")));
    // No URL sheet comes back.
    EXPECT_EQ(web::existing(), nullptr);
}

// The URL sheet's close box answers as Cancel does; the progress sheet has
// none, and the window manager's close leaves it up.
TEST_F(WebFetchTest, TheWindowManagerClosesTheURLSheetButNotTheProgressSheet) {
    fetch->showURLSheet();
    ASSERT_NE(web::existing(), nullptr);
    // The sheet must be exposed, so its window handle exists and close() reaches it as a
    // window-manager close would.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(web::existing()));
    web::existing()->windowHandle()->close();
    EXPECT_EQ(web::existing(), nullptr);

    server.route("/stall.txt", {200, "never all of it", 0, false, true});
    typeAndPressOk(server.url("/stall.txt"));
    LoadingWin* progress = LoadingWin::existing();
    ASSERT_NE(progress, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(progress));
    progress->windowHandle()->close();
    // The same progress sheet is still registered after the close request.
    EXPECT_EQ(LoadingWin::existing(), progress);
    EXPECT_TRUE(progress->isVisible());
    progress->PushButton1()->click();
    EXPECT_EQ(LoadingWin::existing(), nullptr);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(WebFetchTest, AnExistingFileIsReplacedOnlyWhenTheUserAgrees) {
    server.route("/same.txt", {200, "new"});
    writeFile("Documents/Brindlecot/Web/same.txt", "old");
    // The first replace prompt is declined and the second accepted; both arrivals get a yes to the
    // save-changes protocol, and only the second reaches open.
    dialogs.alertAnswers = {false, true};
    link->saveProtocolAnswers = {true, true};
    link->openAnswers = {OpenResult::Opened};  // the second, agreed to
    fetchAndWait(server.url("/same.txt"));
    // Declining keeps the old contents, and nothing is opened.
    EXPECT_EQ(readFile(stored("same.txt")), "old");
    EXPECT_TRUE(link->opened.isEmpty());
    EXPECT_EQ(dialogs.messages, QStringList{"File already exists. Do you wish to replace it ?"});

    fetchAndWait(server.url("/same.txt"));
    EXPECT_EQ(readFile(stored("same.txt")), "new");
    EXPECT_EQ(link->opened, QStringList{stored("same.txt")});
}

TEST_F(WebFetchTest, ALinkInTheWebFolderIsReplacedNotWrittenThrough) {
    const struct {
        const char* name;
        QString target;
        bool targetExists;
    } cases[] = {
        {"link to a file outside", home() + "/outside.txt", true},
        {"dangling link", home() + "/made.txt", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.targetExists) writeFile("outside.txt", "keep me");
        // The folder is made by hand so the link can be put in it before any fetch.
        QDir().mkpath(stored(""));
        // Removes the link left by the previous case.
        QFile::remove(stored("link.txt"));
        // Creates a symbolic link named link.txt pointing at the case's target.
        ASSERT_TRUE(QFile::link(c.target, stored("link.txt")));
        server.route("/link.txt", {200, "fetched"});
        dialogs.messages.clear();
        dialogs.alertAnswers = {true};
        arrivalsGoOn(1);
        fetchAndWait(server.url("/link.txt"));
        EXPECT_EQ(dialogs.messages, QStringList{"File already exists. Do you wish to replace it ?"});
        const QFileInfo replaced(stored("link.txt"));
        EXPECT_FALSE(replaced.isSymLink());
        EXPECT_EQ(readFile(stored("link.txt")), "fetched");
        // For the dangling link, the fetch must not create the target.
        EXPECT_EQ(QFile::exists(c.target), c.targetExists);
        if (c.targetExists) {
            EXPECT_EQ(readFile(c.target), "keep me");
        }
        // Only link.txt is left in the folder: no hidden or leftover files from the replacement.
        EXPECT_EQ(QDir(stored("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"link.txt"});
    }
    // One open for each of the two cases.
    EXPECT_EQ(link->opened.size(), 2);
}

TEST_F(WebFetchTest, CancelInThePromptOnArrivalStoresNothing) {
    server.route("/doc.txt", {200, "text"});
    // No in the save-changes protocol stores nothing, opens nothing and shows no message.
    link->saveProtocolAnswers = {false};
    fetchAndWait(server.url("/doc.txt"));
    EXPECT_FALSE(QFile::exists(stored("doc.txt")));
    EXPECT_TRUE(link->opened.isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(WebFetchTest, AWebFolderThatCannotBeMadeIsReported) {
    // A file placed where the app's Documents folder should be makes the Web folder impossible to
    // create under it.
    writeFile("Documents/Brindlecot", "a file where the folder should be");
    server.route("/doc.txt", {200, "text"});
    link->saveProtocolAnswers = {true};
    fetchAndWait(server.url("/doc.txt"));
    EXPECT_EQ(dialogs.messages, QStringList{"Cannot save. Web folder is missing."});
    EXPECT_TRUE(link->opened.isEmpty());
}

TEST_F(WebFetchTest, ContentWaitsWhileAnotherModalWindowIsOpen) {
    // The answer is held back by 200 ms, so the other modal window is up before content arrives.
    server.route("/doc.txt", {200, "text", 200});
    arrivalsGoOn(1);
    std::unique_ptr<QDialog> other;
    arriveUnderAnotherModalWindow(server.url("/doc.txt"), other);
    // Arrived, it waits while the other window is up.
    EXPECT_FALSE(QFile::exists(stored("doc.txt")));
    EXPECT_NE(LoadingWin::existing(), nullptr);
    // Deleting the other window ends its modality, and the content that was waiting is handled.
    other.reset();
    ASSERT_TRUE(QTest::qWaitFor([] { return LoadingWin::existing() == nullptr; }, 10000));
    EXPECT_EQ(readFile(stored("doc.txt")), "text");
    EXPECT_EQ(link->opened.size(), 1);
}

TEST_F(WebFetchTest, AnErrorWhileContentThatWaitedIsOpenedIsReported) {
    // Handled later from a timer, the content still runs through the guard:
    // an error is reported and the program goes on.
    server.route("/doc.txt", {200, "text", 200});
    link->saveProtocolAnswers = {true};
    link->openError = "the disk went away";
    std::unique_ptr<QDialog> other;
    arriveUnderAnotherModalWindow(server.url("/doc.txt"), other);
    other.reset();
    // The waiting content is handled later, so the test waits for the message rather than checking
    // at once.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !dialogs.messages.isEmpty(); }, 10000));
    EXPECT_EQ(dialogs.messages, QStringList{"An unexpected error has occurred: the disk went away"});
    // The open was attempted once before it raised the error.
    EXPECT_EQ(link->opened.size(), 1);
}

TEST_F(WebFetchTest, TheURLSheetAsLaidOut) {
    fetch->showURLSheet();
    web* sheet = web::existing();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowTitle(), "Web");
    EXPECT_EQ(sheet->size(), QSize(600, 115));
    EXPECT_EQ(sheet->parentWidget(), link->window);
    EXPECT_EQ(sheet->URLtext()->placeholderText(), "http://");
    // Ok is the default button, which is why Return presses it below.
    EXPECT_TRUE(sheet->okbtn()->isDefault());
    EXPECT_FALSE(sheet->PushButton1()->isDefault());
    // Escape does not close it; Return presses Ok.
    QTest::keyClick(sheet->URLtext(), Qt::Key_Escape);
    EXPECT_TRUE(sheet->isVisible());
    sheet->URLtext()->setText("http://127.0.0.1/page");
    QTest::keyClick(sheet->URLtext(), Qt::Key_Return);
    // Return ran the same check as clicking Ok, so the unsupported address is refused.
    EXPECT_EQ(dialogs.messages, QStringList{"Sorry, that file is not supported or the URL is not specific. "});
}
