#include "URLConnection.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

URLConnection::URLConnection(QObject* parent)
    : QObject(parent), manager_(new QNetworkAccessManager(this)) {}

URLConnection::~URLConnection() { Disconnect(); }

void URLConnection::Send(const QString& method, const QString& url, int timeoutSeconds) {
    Disconnect();
    QNetworkRequest request{QUrl(url)};
    for (auto it = headers_.cbegin(); it != headers_.cend(); ++it) request.setRawHeader(it.key(), it.value());
    request.setTransferTimeout(timeoutSeconds * 1000);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    reply_ = manager_->sendCustomRequest(request, method.toUtf8());
    QNetworkReply* reply = reply_;
    // Decide in finished only: Qt reports 4xx/5xx as errors although the body arrived.
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        if (reply != reply_) return;
        reply_ = nullptr;
        reply->deleteLater();
        const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (code.isValid()) {
            status_ = code.toInt();
            const QByteArray body = reply->readAll();
            QMetaObject::invokeMethod(this, [this, url, body, s = status_] { emit ContentReceived(url, s, body); },
                                      Qt::QueuedConnection);
        } else {
            const int number = static_cast<int>(reply->error());
            const QString message = reply->errorString();
            QMetaObject::invokeMethod(this, [this, number, message] { emit Error(number, message); },
                                      Qt::QueuedConnection);
        }
    });
}

void URLConnection::Disconnect() {
    if (QNetworkReply* reply = reply_) {
        reply_ = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}
