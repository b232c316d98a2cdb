#include "URLConnection.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {
std::optional<int>& timeoutOverride() {
    static std::optional<int> milliseconds;
    return milliseconds;
}

bool isFetchable(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

// Failures below HTTP (connection, socket, TLS, proxy): what arrived, if
// anything, is not a whole answer even when a status line came first.
bool isTransportError(QNetworkReply::NetworkError error) {
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}
}  // namespace

URLConnection::URLConnection(QObject* parent) : QObject(parent), manager_(new QNetworkAccessManager(this)) {}

URLConnection::~URLConnection() { Disconnect(); }

void URLConnection::setTimeoutForTests(std::optional<int> milliseconds) { timeoutOverride() = milliseconds; }

void URLConnection::post(std::function<void()> event) {
    QMetaObject::invokeMethod(
        this,
        [this, event = std::move(event), request = request_] {
            if (request == request_) event();
        },
        Qt::QueuedConnection);
}

void URLConnection::Send(const QString& method, const QString& url, int timeoutSeconds) {
    Disconnect();
    ++request_;
    status_ = 0;
    // Taken as typed: a guessed scheme could turn a typo into a local file.
    const QUrl target(url);
    if (!isFetchable(target)) {
        const QString message = "Only http and https addresses can be fetched.";
        post([this, message] { emit Error(QNetworkReply::ProtocolUnknownError, message); });
        return;
    }
    QNetworkRequest request{target};
    for (auto it = headers_.cbegin(); it != headers_.cend(); ++it) request.setRawHeader(it.key(), it.value());
    request.setTransferTimeout(timeoutOverride().value_or(timeoutSeconds * 1000));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    reply_ = manager_->sendCustomRequest(request, method.toUtf8());
    QNetworkReply* reply = reply_;
    // Decide in finished only: Qt reports 4xx/5xx as errors although the body arrived.
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] { finish(reply, url); });
}

void URLConnection::finish(QNetworkReply* reply, const QString& url) {
    if (reply != reply_) return;
    reply_ = nullptr;
    reply->deleteLater();
    const QNetworkReply::NetworkError error = reply->error();
    const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (code.isValid() && !isTransportError(error)) {
        status_ = code.toInt();
        const QByteArray body = reply->readAll();
        post([this, url, body, s = status_] { emit ContentReceived(url, s, body); });
        return;
    }
    int number = static_cast<int>(error);
    QString message = reply->errorString();
    switch (error) {
        case QNetworkReply::HostNotFoundError:
            number = AddressNotResolved;
            break;
        case QNetworkReply::RemoteHostClosedError:
            number = ConnectionLost;
            break;
        case QNetworkReply::OperationCanceledError:
            // Disconnect detaches before it aborts, so only the time-out gets here.
            number = QNetworkReply::TimeoutError;
            message = "The server did not answer in time.";
            break;
        case QNetworkReply::NoError:
            // No status and no error: never report a failure as number 0.
            number = QNetworkReply::UnknownNetworkError;
            break;
        default:
            break;
    }
    post([this, number, message] { emit Error(number, message); });
}

void URLConnection::Disconnect() {
    ++request_;  // events already queued for the request are dropped
    if (QNetworkReply* reply = reply_) {
        reply_ = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}
