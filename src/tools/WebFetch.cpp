/*
 * Fetches a document by its address and opens it in the reader. There is one WebFetch per
 * URLConnection: it is the connection's child and on() finds it again. showURLSheet hands GetURL
 * to the address sheet. GetURL checks the ending, sends the GET and opens the progress sheet,
 * whose Cancel calls abandon. A body that arrives is held in pending_ while another modal dialog
 * is open and retried every 50 ms. handleContent then runs the reader's save protocol, stores the
 * body in the Web folder through SaveURLFile and opens the stored file.
 */
#include "WebFetch.h"

#include "App.h"
#include "BinaryFile.h"
#include "Dialogs.h"
#include "Errors.h"
#include "Folders.h"
#include "Globaly.h"
#include "HandlerGuard.h"
#include "LoadingWin.h"
#include "ReaderLink.h"
#include "SystemState.h"
#include "URLConnection.h"
#include "web.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QTimer>

namespace {
// Matched only as suffixes of the whole trimmed address with case ignored, so "a.HTM" passes,
// while "page.html?x=1" is refused.
const char* const kEndings[] = {"txt", "doc", "docx", "rtf", "html", "htm", "xml", "ocx", "css"};

QWidget* sheetParent() {
    ReaderLink* link = ReaderLink::get();
    return link ? link->readerWindow() : nullptr;
}

void standardPointer() { SystemState::setCursor(SystemState::Cursor::Standard); }

// Whether or not it is still open.
void closeProgressSheet() { LoadingWin::closeIfOpen(); }
}  // namespace

WebFetch::WebFetch(URLConnection* connection) : QObject(connection), connection_(connection) {
    setObjectName("WebFetch");
}

WebFetch* WebFetch::on(URLConnection* connection) {
    // Only direct children are searched; repeated calls return the same object, so one connection
    // never gets two fetches.
    if (auto* fetch = connection->findChild<WebFetch*>(QString(), Qt::FindDirectChildrenOnly)) return fetch;
    return new WebFetch(connection);
}

void WebFetch::showURLSheet() {
    web* sheet = web::existing();
    if (!sheet) sheet = new web(sheetParent());
    // An open sheet is reused, and its callback is replaced with this fetch's GetURL each time.
    sheet->getURL = [this](const QString& url) { return GetURL(url); };
    sheet->open();
}

bool WebFetch::GetURL(const QString& typed) {
    if (ReaderLink* link = ReaderLink::get()) link->ChangeLock("lock");
    // Blanks around a pasted address are no part of it.
    const QString url = typed.trimmed();
    if (!hasAcceptedEnding(url)) {
        Dialogs::instance().message("Sorry, that file is not supported or the URL is not specific. ");
        return false;
    }
    SystemState::setCursor(SystemState::Cursor::Wait);
    // A body held from an earlier fetch is dropped, so it cannot be opened after this request.
    pending_.reset();
    connection_->ClearRequestHeaders();
    connection_->RequestHeader("User-Agent", agentText().toUtf8());
    connection_->Send("GET", url, 60);
    // A nonzero status right after Send ends the fetch at once: it disconnects, restores the
    // pointer and opens no progress sheet.
    if (connection_->HTTPStatusCode() != 0) {
        connection_->Disconnect();
        standardPointer();
        return false;
    }
    web::closeIfOpen();
    LoadingWin* progress = LoadingWin::existing();
    if (!progress) progress = new LoadingWin(sheetParent());
    progress->abandonFetch = [this] { abandon(); };
    progress->open();
    if (SystemState::userCancelled()) {
        closeProgressSheet();
        connection_->Disconnect();
    }
    standardPointer();
    return true;
}

void WebFetch::abandon() {
    pending_.reset();
    connection_->Disconnect();
}

bool WebFetch::otherModalOpen() const {
    // The progress sheet itself does not count as another modal dialog.
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != LoadingWin::existing();
}

void WebFetch::URLConnection1_ContentReceived(const QString& url, int, const QByteArray& content) {
    // The status is not looked at: whatever body arrives is the document.
    if (otherModalOpen()) {
        // Its answer could change the document this one would replace.
        pending_ = Pending{url, content};
        // Only one body is held: a later arrival replaces an earlier one still waiting.
        QTimer::singleShot(50, this, guarded(this, &WebFetch::retryPending));
        return;
    }
    handleContent(url, content);
}

void WebFetch::retryPending() {
    if (!pending_) return;
    if (otherModalOpen()) {
        QTimer::singleShot(50, this, guarded(this, &WebFetch::retryPending));
        return;
    }
    // The body is copied out and cleared before handleContent, whose dialogs may let pending_ be
    // reset or replaced.
    const Pending p = *pending_;
    pending_.reset();
    handleContent(p.url, p.content);
}

void WebFetch::handleContent(const QString& url, const QByteArray& content) {
    if (content.isEmpty()) {
        Dialogs::instance().message("No data in file.");
        closeProgressSheet();
        return;
    }
    const QString name = storedName(url);
    if (ReaderLink* link = ReaderLink::get()) {
        // Yes keeps the sections and the edited text before the page is replaced.
        SavePolicy policy;
        policy.sections = SavePolicy::Sections::Always;
        // When the reader's save protocol declines, the fetch stops and the current document
        // stays.
        if (!link->runSaveProtocol(policy)) {
            closeProgressSheet();
            return;
        }
    }
    closeProgressSheet();
    // SaveURLFile shows its own messages; an empty result means nothing was stored and nothing is
    // opened.
    const QString stored = SaveURLFile(name, content);
    // Cleared however the opening ends, an error included.
    struct LoadingFlag {
        LoadingFlag() { Globaly::LoadingFile = true; }
        ~LoadingFlag() { Globaly::LoadingFile = false; }
    } loading;
    if (!stored.isEmpty()) {
        // A fetched document has no sections of its own to load.
        OpenOptions options;
        options.history = OpenOptions::History::AddOnceOpen;
        options.loadSections = false;
        if (ReaderLink* link = ReaderLink::get()) link->openDocument(stored, options);
    }
}

void WebFetch::URLConnection1_Error(int errorNumber, const QString& message) {
    if (errorNumber == 0) return;
    Dialogs::instance().message(errorMessage(errorNumber, message));
    connection_->Disconnect();
    closeProgressSheet();
    standardPointer();
}

QString WebFetch::SaveURLFile(const QString& name, const QByteArray& content) {
    auto unableToSave = [] {
        Dialogs::instance().message("Unable to save file. SaveURL ");
        closeProgressSheet();
        standardPointer();
        return QString();
    };
    // The name comes from the address: it may only name a file in the Web folder.
    if (!isStorableName(name)) return unableToSave();
    const QString folder = webFolder();
    QDir().mkpath(folder);
    if (!QFileInfo(folder).isDir()) {
        Dialogs::instance().message("Cannot save. Web folder is missing.");
        return {};
    }
    const QString path = folder + "/" + name;
    // "Don't Save" returns an empty path, so the existing file stays and nothing is opened.
    if (Folders::taken(path))
        if (!Alert("File already exists. Do you wish to replace it ?")) return {};
    SystemState::setCursor(SystemState::Cursor::Wait);
    try {
        // Replaced atomically: a failed write keeps the old file. A link is
        // itself replaced, so nothing lands outside the Web folder.
        BinaryFile::replaceAtomically(path, content);
    } catch (const IOError&) {
        return unableToSave();
    }
    standardPointer();
    return path;
}

bool WebFetch::Alert(const QString& message) { return Dialogs::instance().alert(message, "Save", "Don't Save"); }

bool WebFetch::hasAcceptedEnding(const QString& url) {
    for (const char* ending : kEndings)
        if (url.endsWith(QLatin1String(ending), Qt::CaseInsensitive)) return true;
    return false;
}

QString WebFetch::storedName(const QString& url) {
    const QString last = url.section('/', -1);
    return last.isEmpty() ? url : last;
}

bool WebFetch::isStorableName(const QString& name) {
    return Folders::isPlainFileName(name) && name.toUtf8().size() <= 255;
}

// The User-Agent ends in App's major and minor version: 2 and 5 give "/2.5".
QString WebFetch::agentText() {
    const App& app = App::instance();
    return " Brindlecot  (Macintosh; Mac OS X) Brindlecot/" + QString::number(app.MajorVersion) + "." +
           QString::number(app.MinorVersion);
}

QString WebFetch::errorMessage(int errorNumber, const QString& message) {
    // Known codes get fixed messages; any other code shows its number and the connection's own
    // message.
    switch (errorNumber) {
        case 101:
            return "Error: Unable to open and initializ driver. ";
        case URLConnection::ConnectionLost:
            return "Error: Connection has been lost. ";
        case URLConnection::AddressNotResolved:
            return "Error: Unable to resolve the address. ";
        default:
            return "Error code: " + QString::number(errorNumber) + " " + message;
    }
}

QString WebFetch::webFolder() { return Folders::documents() + "/Brindlecot/Web"; }
