/*
 * Serves plain HTTP/1.1 on a loopback port for tests. Each accepted socket gathers bytes until the
 * blank line that ends the request head, stores that head in `requests`, and answers from
 * `routes_` by the request-line target, or with 404 if no route matches. A route's `Response` can
 * delay the answer, drop the connection, stall halfway through the body, or repeat the body
 * endlessly. `lastHeader` and `lastHeaderNames` read only the most recently stored head.
 */
#include "LoopbackHttpServer.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {
QByteArray reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

// Stored heads keep their "\r\n" endings, so splitting on '\n' leaves a trailing '\r' on each
// line, which `lastHeader` strips.
QList<QByteArray> headLines(const QByteArray& head) { return head.split('\n'); }
}  // namespace

LoopbackHttpServer::LoopbackHttpServer() : server_(new QTcpServer(this)) {
    // Port 0 lets the system choose a free port; `port()` reads back which one it chose.
    server_->listen(QHostAddress::LocalHost, 0);
    connect(server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection()) serve(socket);
    });
}

LoopbackHttpServer::~LoopbackHttpServer() = default;

quint16 LoopbackHttpServer::port() const { return server_->serverPort(); }

QString LoopbackHttpServer::url(const QString& path) const {
    return "http://127.0.0.1:" + QString::number(port()) + path;
}

// Binds a free port and releases it at once, so a connection there is refused until something else
// binds that port.
quint16 LoopbackHttpServer::closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

QByteArray LoopbackHttpServer::lastHeader(const QByteArray& name) const {
    if (requests.isEmpty()) return {};
    for (const QByteArray& line : headLines(requests.last())) {
        const int colon = line.indexOf(':');
        // Names are compared without regard to case, so asking for "user-agent" on the line
        // "User-Agent: x\r" gives "x".
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower()) {
            QByteArray value = line.mid(colon + 1);
            if (value.endsWith('\r')) value.chop(1);
            // Only the one blank after the colon is syntax; the rest is the value.
            if (value.startsWith(' ')) value.remove(0, 1);
            return value;
        }
    }
    return {};
}

QList<QByteArray> LoopbackHttpServer::lastHeaderNames() const {
    QList<QByteArray> names;
    if (requests.isEmpty()) return names;
    const QList<QByteArray> lines = headLines(requests.last());
    // Starts at 1 to skip the request line, whose target may itself hold a colon.
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon > 0) names << lines[i].left(colon).trimmed().toLower();
    }
    return names;
}

void LoopbackHttpServer::serve(QTcpSocket* socket) {
    socket->setParent(this);
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        if (buffer->startsWith('\x16')) {
            // A TLS handshake: this server speaks plain HTTP only.
            socket->write("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        // A head can arrive over several reads; `buffer` is shared by this lambda alone and so is
        // kept per socket.
        const int end = buffer->indexOf("\r\n\r\n");
        if (end < 0) return;
        const QByteArray head = buffer->left(end);
        // Any body bytes after the blank line are dropped along with the head.
        buffer->clear();
        requests << head;
        const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
        // "GET /a?b=1 HTTP/1.1" splits into three parts, giving the target "/a?b=1"; a request
        // line with no space falls back to "/".
        answer(socket, requestLine.size() > 1 ? requestLine[1] : QByteArray("/"));
    });
    connect(socket, &QTcpSocket::disconnected, this, [this] { ++closedConnections; });
    // Sockets are parented to the server, so any still open are deleted along with it.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const QByteArray& target) {
    const auto found = routes_.constFind(QString::fromUtf8(target));
    const Response r = found != routes_.constEnd() ? *found : Response(404, "no such page");
    // The socket may be deleted on disconnect before a delayed `send` runs.
    QPointer<QTcpSocket> guarded(socket);
    auto send = [guarded, r] {
        if (!guarded) return;
        if (r.closeWithoutAnswer) {
            guarded->abort();
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + " " + reason(r.status) + "\r\n";
        if (r.endless) {
            // Written again each time the last piece has gone out.
            guarded->write(head + "Content-Type: text/plain\r\nConnection: close\r\n\r\n");
            // Refills only once the write buffer is empty, so the body repeats without piling up
            // until the client disconnects.
            QObject::connect(guarded, &QTcpSocket::bytesWritten, guarded, [socket = guarded.data(), body = r.body] {
                if (socket->bytesToWrite() == 0) socket->write(body);
            });
            guarded->write(r.body);
            return;
        }
        head += "Content-Type: text/plain\r\nContent-Length: " + QByteArray::number(r.body.size()) + "\r\n";
        if (!r.location.isEmpty()) head += "Location: " + r.location + "\r\n";
        // Content-Length promises the whole body and the socket stays open, so the client waits
        // for bytes that never arrive.
        if (r.stallAfterHead) {
            guarded->write(head + "\r\n" + r.body.left(r.body.size() / 2));
            return;  // the rest never comes
        }
        guarded->write(head + "Connection: close\r\n\r\n" + r.body);
        guarded->disconnectFromHost();
    };
    if (r.delayMs > 0)
        QTimer::singleShot(r.delayMs, socket, send);
    else
        send();
}
