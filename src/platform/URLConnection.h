#pragma once
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

// The HTTP connection. Certificate checks stay on; a reply with an HTTP
// status (404 included) is content; other failures are error events. Events
// are always queued, and disconnecting is silent.
class URLConnection : public QObject {
    Q_OBJECT
public:
    explicit URLConnection(QObject* parent = nullptr);
    ~URLConnection() override;

    void ClearRequestHeaders() { headers_.clear(); }
    void RequestHeader(const QByteArray& name, const QByteArray& value) { headers_[name] = value; }
    // Sends the request and returns at once.
    void Send(const QString& method, const QString& url, int timeoutSeconds = 60);
    void Disconnect();
    int HTTPStatusCode() const { return status_; }

signals:
    void ContentReceived(const QString& url, int httpStatus, const QByteArray& content);
    void Error(int errorNumber, const QString& message);

private:
    QNetworkAccessManager* manager_;
    QNetworkReply* reply_ = nullptr;
    QHash<QByteArray, QByteArray> headers_;
    int status_ = 0;
};
