#pragma once
#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "FakeDialogs.h"

// Every test runs in its own temporary HOME with the shared state reset, the
// dialogs double installed and no window left over afterwards. The terms are
// agreed to unless a test removes the marker.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString home() const { return home_->path(); }
    // Where the program looks for the legacy "Sections" folder and "History" file.
    QString legacyBase() const { return home() + "/bundle"; }
    // Writes a file below HOME (folders made as needed) and returns its path.
    QString writeFile(const QString& relativePath, const QByteArray& bytes);
    QByteArray readFile(const QString& path) const;
    // Writes a /bin/sh script below HOME that its owner may run, and returns its path.
    QString scriptFile(const QString& relativePath, const QByteArray& body);
    // A spelling dictionary of the test's own, as en_US, so that checking does
    // not depend on what the machine has installed.
    void useDictionary(const QByteArray& wordCharacters, const QStringList& words);

    FakeDialogs dialogs;

private:
    std::unique_ptr<QTemporaryDir> home_;
};

namespace TestSupport {
// Runs queued events (deferred deletes included).
void settle();

// What can stand where a data file is expected without being one: each
// `make` puts its kind at the path given (whose folder exists).
struct OddFile {
    const char* name;
    std::function<void(const QString&)> make;
};
// A pipe (reading it would wait for a writer), a folder, and a sparse file
// of `largeBytes` zero bytes.
QList<OddFile> oddFiles(qint64 largeBytes);
}  // namespace TestSupport
