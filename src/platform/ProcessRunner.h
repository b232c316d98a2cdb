#pragma once
#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;

// Child processes: always an absolute program path and an argument list,
// never a shell. A program that fails to start or crashes counts as failed,
// whatever its exit code says. A child gets SIGTERM when the program ends.
struct ProcessResult {
    bool started = false;
    bool crashed = false;
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
    bool succeeded() const { return started && !crashed && exitCode == 0; }
};
Q_DECLARE_METATYPE(ProcessResult)

class ProcessRunner : public QObject {
    Q_OBJECT
public:
    explicit ProcessRunner(QObject* parent = nullptr);
    // Never kills: a child still running is left to finish by itself.
    ~ProcessRunner() override;

    // Runs to the end, with no time-out, and returns what happened.
    static ProcessResult runAndWait(const QString& program, const QStringList& arguments);

    // Starts without waiting; isRunning() tells whether it still runs. The
    // child reads `input` on its standard input (the null device when empty).
    bool start(const QString& program, const QStringList& arguments, const QByteArray& input = {});
    // Why the last start failed.
    QString startError() const { return startError_; }
    bool isRunning() const;
    // Sends the running child a signal of the caller's choosing (a program of
    // ours may take one as a request of its own); nothing once it has ended.
    void sendSignal(int signal);
    void kill();
    // Waits at most `msecs` for the child to end; finished() is emitted
    // within. True once no child runs.
    bool waitForEnd(int msecs);
    // The running child's process id, 0 when none runs.
    qint64 processId() const;

signals:
    // The child ended: its exit code and everything it wrote.
    void finished(const ProcessResult& result);

private:
    QProcess* process_;
    QString startError_;
};
