#include "ProcessRunner.h"

#include <QFileInfo>
#include <QProcess>

namespace {
bool usable(const QString& program) { return QFileInfo(program).isAbsolute(); }
}  // namespace

ProcessRunner::ProcessRunner(QObject* parent) : QObject(parent), process_(new QProcess(this)) {
    connect(process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        emit finished(status == QProcess::NormalExit && code == 0);
    });
}

ProcessRunner::~ProcessRunner() {
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(2000);
    }
}

ProcessResult ProcessRunner::runAndWait(const QString& program, const QStringList& arguments) {
    ProcessResult result;
    if (!usable(program)) return result;
    QProcess process;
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

bool ProcessRunner::start(const QString& program, const QStringList& arguments) {
    if (!usable(program)) return false;
    process_->setProgram(program);
    process_->setArguments(arguments);
    process_->setStandardInputFile(QProcess::nullDevice());
    process_->start(QIODevice::ReadOnly);
    return process_->waitForStarted(-1);
}

bool ProcessRunner::isRunning() const { return process_->state() != QProcess::NotRunning; }

void ProcessRunner::kill() {
    if (isRunning()) process_->kill();
}
