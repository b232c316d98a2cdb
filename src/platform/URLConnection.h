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
// status (404 included) is content; other failures are error events, never
// numbered 0. Events are always queued, and disconnecting is silent.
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

    // Tests: a time-out in milliseconds in place of the one given to Send.
    static void setTimeoutForTests(std::optional<int> milliseconds);

signals:
    void ContentReceived(const QString& url, int httpStatus, const QByteArray& content);
    void Error(int errorNumber, const QString& message);

private:
    void finish(QNetworkReply* reply, const QString& url);
    // Queued, and dropped when the request has been disconnected meanwhile.
    void post(std::function<void()> event);

    QNetworkAccessManager* manager_;
    QNetworkReply* reply_ = nullptr;
    QHash<QByteArray, QByteArray> headers_;
    int status_ = 0;
    quint64 request_ = 0;  // counts requests, so that a stale event is known
};
