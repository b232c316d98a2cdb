#pragma once
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// The HTTP connection. Certificate checks stay on; a reply with an HTTP
// status (404 included) is content; other failures (a redirect that is not
// followed, a body past the largest taken) are error events, never numbered
// 0. Events are always queued, and disconnecting is silent.
class URLConnection : public QObject {
    Q_OBJECT
public:
    // The error numbers that have a meaning of their own to the program.
    enum : int { ConnectionLost = 102, AddressNotResolved = 103 };

    explicit URLConnection(QObject* parent = nullptr);
    ~URLConnection() override;

    void ClearRequestHeaders() { headers_.clear(); }
    void RequestHeader(const QByteArray& name, const QByteArray& value) { headers_[name] = value; }
    // Sends the request and returns at once. Only http and https URLs are
    // fetched; any other is refused with an error event.
    void Send(const QString& method, const QString& url, int timeoutSeconds = 60);
    void Disconnect();
    // 0 from a send until the answer to that request has arrived.
    int HTTPStatusCode() const { return status_; }

    // The largest body taken: a longer one is an error event, found while it
    // arrives, so an endless answer never fills the memory.
    static constexpr qint64 kLargestBody = 256 * 1024 * 1024;

    // Tests: a time-out in milliseconds in place of the one given to Send.
    static void setTimeoutForTests(std::optional<int> milliseconds);
    // Tests: a smaller largest body.
    static void setLargestBodyForTests(std::optional<qint64> bytes);

signals:
    void ContentReceived(const QString& url, int httpStatus, const QByteArray& content);
    void Error(int errorNumber, const QString& message);

private:
    void finish(QNetworkReply* reply, const QString& url);
    // Takes what has arrived; past the largest body the request ends in an error.
    void take(QNetworkReply* reply);
    // Drops the request in progress without an event of its own.
    void drop();
    // Queued, and dropped when the request has been disconnected meanwhile.
    void post(std::function<void()> event);

    QNetworkAccessManager* manager_;
    QNetworkReply* reply_ = nullptr;
    QByteArray body_;  // what has arrived of reply_'s body
    QHash<QByteArray, QByteArray> headers_;
    int status_ = 0;
    quint64 request_ = 0;  // counts requests, so that a stale event is known
};
