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

std::optional<qint64>& largestBodyOverride() {
    static std::optional<qint64> bytes;
    return bytes;
}

qint64 largestBody() { return largestBodyOverride().value_or(URLConnection::kLargestBody); }

QString sizeText(qint64 bytes) {
    const qint64 mb = 1024 * 1024;
    return bytes % mb == 0 ? QString::number(bytes / mb) + " MB" : QString::number(bytes) + " bytes";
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

// A redirect that was refused (to file: or ftp:, to nowhere, or round a
// loop) comes with its 3xx status and no body: it is no document.
bool isRefusedRedirect(QNetworkReply::NetworkError error, int status) {
    return error != QNetworkReply::NoError && status >= 300 && status < 400;
}

// Why a redirect was not followed.
QString refusedRedirect(QNetworkReply::NetworkError error, const QByteArray& location) {
    // A redirect to itself, or a ring of them, ends here too.
    if (error == QNetworkReply::TooManyRedirectsError) return "The server redirected the request too many times.";
    if (location.isEmpty()) return "The server redirected the request without saying where to.";
    return "The server redirected the request to an address that cannot be fetched: " + QString::fromUtf8(location);
}
}  // namespace

URLConnection::URLConnection(QObject* parent) : QObject(parent), manager_(new QNetworkAccessManager(this)) {}

URLConnection::~URLConnection() { Disconnect(); }

void URLConnection::setTimeoutForTests(std::optional<int> milliseconds) { timeoutOverride() = milliseconds; }

void URLConnection::setLargestBodyForTests(std::optional<qint64> bytes) { largestBodyOverride() = bytes; }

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
    // Taken as it arrives, and Qt holds no more than 4 MB of it meanwhile: a
    // body costs its own size in memory, not twice that.
    reply->setReadBufferSize(4 * 1024 * 1024);
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { take(reply); });
    connect(reply, &QNetworkReply::redirected, this, [this, reply] {
        if (reply == reply_) body_.clear();
    });
    // Decide in finished only: Qt reports 4xx/5xx as errors although the body arrived.
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] { finish(reply, url); });
}

void URLConnection::take(QNetworkReply* reply) {
    if (reply != reply_) return;
    const qint64 largest = largestBody();
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (body_.isEmpty() && announced.isValid() && announced.toLongLong() <= largest)
        body_.reserve(announced.toLongLong());
    if (body_.size() + reply->bytesAvailable() > largest || (announced.isValid() && announced.toLongLong() > largest)) {
        drop();
        const QString message = "The document is larger than " + sizeText(largest) + ", the most that is fetched.";
        post([this, message] { emit Error(QNetworkReply::UnknownContentError, message); });
        return;
    }
    body_.append(reply->readAll());
}

void URLConnection::finish(QNetworkReply* reply, const QString& url) {
    if (reply != reply_) return;
    take(reply);
    if (reply != reply_) return;  // too large: reported
    reply_ = nullptr;
    reply->deleteLater();
    QByteArray body = std::move(body_);
    body_ = QByteArray();
    const QNetworkReply::NetworkError error = reply->error();
    const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (code.isValid() && isRefusedRedirect(error, code.toInt())) {
        const QString message = refusedRedirect(error, reply->rawHeader("Location"));
        post([this, number = static_cast<int>(error), message] { emit Error(number, message); });
        return;
    }
    if (code.isValid() && !isTransportError(error)) {
        status_ = code.toInt();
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
    drop();
}

void URLConnection::drop() {
    body_ = QByteArray();
    if (QNetworkReply* reply = reply_) {
        reply_ = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}
