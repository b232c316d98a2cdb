#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class QWidget;
class URLConnection;

// Fetching a document from a URL: the URL sheet hands over the address, the
// request goes out on the main window's connection with the progress sheet
// up, and the body is stored in Documents/Brindlecot/Web and opened in the
// reader. One fetch object drives each connection.
class WebFetch : public QObject {
    Q_OBJECT
public:
    // The fetch of this connection, made when first asked for.
    static WebFetch* on(URLConnection* connection);

    URLConnection* URLConnection1() const { return connection_; }

    // Shows the URL sheet, attached to the main window.
    void showURLSheet();
    // Checks the address, blanks around it trimmed, and sends the request.
    // False when the address was refused or the request abandoned at once.
    bool GetURL(const QString& typed);
    void URLConnection1_ContentReceived(const QString& url, int httpStatus, const QByteArray& content);
    void URLConnection1_Error(int errorNumber, const QString& message);
    // Stores fetched content in the Web folder; the stored path, or "" when
    // nothing was stored.
    QString SaveURLFile(const QString& name, const QByteArray& content);
    // The progress sheet's Cancel: the request is dropped without a word.
    void abandon();

    // A Save / Don't Save question; true for Save.
    static bool Alert(const QString& message);
    // Whether the address ends in one of the endings that are fetched.
    static bool hasAcceptedEnding(const QString& url);
    // The stored file's name: the text after the address's last "/", as typed.
    static QString storedName(const QString& url);
    // Whether that name can be stored inside the Web folder.
    static bool isStorableName(const QString& name);
    static QString agentText();
    static QString errorMessage(int errorNumber, const QString& message);
    static QString webFolder();

private:
    explicit WebFetch(URLConnection* connection);
    void handleContent(const QString& url, const QByteArray& content);
    // Content waits while a modal window other than the progress sheet is up.
    bool otherModalOpen() const;
    void retryPending();

    URLConnection* connection_;
    struct Pending {
        QString url;
        QByteArray content;
    };
    std::optional<Pending> pending_;
};
