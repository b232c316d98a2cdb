// runner_parent PROGRAM [ARGUMENT...]: starts PROGRAM through ProcessRunner,
// as the reader starts its children, prints the child's process id and runs
// until it is killed. A test kills it to see what becomes of the child.
#include "ProcessRunner.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    QStringList arguments;
    for (int i = 2; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    ProcessRunner runner;
    if (!runner.start(QString::fromLocal8Bit(argv[1]), arguments)) return 1;
    std::printf("%lld\n", static_cast<long long>(runner.processId()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
