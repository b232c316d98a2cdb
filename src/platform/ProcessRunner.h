#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;

// Child processes: always an absolute program path and an argument list,
// never a shell. A program that fails to start or crashes counts as failed,
// whatever its exit code says.
struct ProcessResult {
    bool started = false;
    bool crashed = false;
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
    bool succeeded() const { return started && !crashed && exitCode == 0; }
};

class ProcessRunner : public QObject {
    Q_OBJECT
public:
    explicit ProcessRunner(QObject* parent = nullptr);
    ~ProcessRunner() override;

    // Runs to the end, with no time-out, and returns what happened.
    static ProcessResult runAndWait(const QString& program, const QStringList& arguments);

    // Starts without waiting; isRunning() tells whether it still runs.
    bool start(const QString& program, const QStringList& arguments);
    bool isRunning() const;
    void kill();

signals:
    void finished(bool succeeded);

private:
    QProcess* process_;
};
