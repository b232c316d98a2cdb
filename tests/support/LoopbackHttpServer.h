#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for the fetch tests: answers each
// request from a table of paths and keeps what it was sent.
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    struct Response {
        Response(int status = 200, QByteArray body = {}, int delayMs = 0, bool closeWithoutAnswer = false,
                 bool stallAfterHead = false, QByteArray location = {})
            : status(status),
              body(std::move(body)),
              delayMs(delayMs),
              closeWithoutAnswer(closeWithoutAnswer),
              stallAfterHead(stallAfterHead),
              location(std::move(location)) {}
        int status;
        QByteArray body;
        int delayMs;              // before the answer starts
        bool closeWithoutAnswer;  // the connection drops unanswered
        bool stallAfterHead;      // head and half the body, then silence
        QByteArray location;      // a Location header, for redirects
        bool endless = false;     // no length, and the body over and over until the client goes
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer() override;

    quint16 port() const;
    // "http://127.0.0.1:<port>" followed by the path.
    QString url(const QString& path) const;
    // The path as it appears on the request line, query included.
    void route(const QString& path, const Response& response) { routes_[path] = response; }

    // The requests received so far, head only.
    QList<QByteArray> requests;
    // How many connections have ended, whichever side closed them.
    int closedConnections = 0;
    // The value of a header in the last request, or an empty array.
    QByteArray lastHeader(const QByteArray& name) const;
    QList<QByteArray> lastHeaderNames() const;

    // A port on which nothing listens.
    static quint16 closedPort();

private:
    void serve(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QByteArray& target);

    QTcpServer* server_;
    QHash<QString, Response> routes_;
};
