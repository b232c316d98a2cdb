#include "ProcessRunner.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>
#include <csignal>

namespace {
bool usable(const QString& program) { return QFileInfo(program).isAbsolute(); }

// A child ends when the program does, however the program ends (a crash, a
// SIGKILL, a quit path that did not stop it): the kernel sends it SIGTERM,
// the end from outside that say answers by leaving the file it would
// replace as it was. Set here, between fork and exec, rather than in say, so
// that every child (textutil too) has it and say needs no word of who
// started it. The signal comes when the forking thread ends: children are
// started from the UI thread, which lives as long as the program.
void endWithTheProgram(QProcess& process) {
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        // Only async-signal-safe calls here. A program that ended before the
        // request was made has already handed the child on to another parent.
        if (::prctl(PR_SET_PDEATHSIG, SIGTERM) == 0 && ::getppid() != parent) ::_exit(128 + SIGTERM);
    });
}
}  // namespace

ProcessRunner::ProcessRunner(QObject* parent) : QObject(parent), process_(new QProcess(this)) {
    endWithTheProgram(*process_);
    connect(process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        ProcessResult result;
        result.started = true;
        result.crashed = status != QProcess::NormalExit;
        result.exitCode = code;
        result.standardOutput = process_->readAllStandardOutput();
        result.standardError = process_->readAllStandardError();
        emit finished(result);
    });
}

ProcessRunner::~ProcessRunner() {
    // Destroying a running QProcess kills its child: hand it to the
    // application instead, which drops it once the child has ended.
    if (process_->state() == QProcess::NotRunning) return;
    disconnect(process_, nullptr, this, nullptr);
    process_->setParent(QCoreApplication::instance());
    connect(process_, &QProcess::finished, process_, &QObject::deleteLater);
}

ProcessResult ProcessRunner::runAndWait(const QString& program, const QStringList& arguments) {
    ProcessResult result;
    if (!usable(program)) return result;
    QProcess process;
    endWithTheProgram(process);
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(-1)) return result;
    result.started = true;
    process.waitForFinished(-1);
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    result.crashed = process.exitStatus() != QProcess::NormalExit;
    result.exitCode = process.exitCode();
    return result;
}

bool ProcessRunner::start(const QString& program, const QStringList& arguments, const QByteArray& input) {
    startError_.clear();
    if (!usable(program)) {
        startError_ = QStringLiteral("not an absolute path: %1").arg(program);
        return false;
    }
    process_->setProgram(program);
    process_->setArguments(arguments);
    if (input.isEmpty()) {
        process_->setStandardInputFile(QProcess::nullDevice());
        process_->start(QIODevice::ReadOnly);
    } else {
        process_->setStandardInputFile(QString());
        process_->start(QIODevice::ReadWrite);
    }
    if (!process_->waitForStarted(-1)) {
        startError_ = process_->errorString();
        return false;
    }
    if (!input.isEmpty()) {
        // Written as the child reads it, from the event loop; then end of file.
        process_->write(input);
        process_->closeWriteChannel();
    }
    return true;
}

bool ProcessRunner::isRunning() const { return process_->state() != QProcess::NotRunning; }

void ProcessRunner::sendSignal(int signal) {
    // Until QProcess has seen the child end, its id is not reaped, so it
    // cannot name another process.
    if (isRunning() && process_->processId() > 0) ::kill(static_cast<pid_t>(process_->processId()), signal);
}

qint64 ProcessRunner::processId() const { return isRunning() ? process_->processId() : 0; }

void ProcessRunner::kill() {
    if (isRunning()) process_->kill();
}

bool ProcessRunner::waitForEnd(int msecs) {
    if (!isRunning()) return true;
    return process_->waitForFinished(msecs) || !isRunning();
}
