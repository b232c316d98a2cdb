// The install: `cmake --install` into a temporary prefix lays out the Linux
// folders, the helper programs work run by hand from libexec/brindlecot/, and
// the installed reader finds its icon, pictures, help page and textutil
// there. An install that lacks one of its folders is caught, never rescued
// by another layout's files.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <memory>

namespace {
const QString kBuildDir = QStringLiteral(BUILD_DIR);
const QString kSourceDir = QStringLiteral(SOURCE_DIR);
const QString kProbePlugins = QStringLiteral(PROBE_PLUGINS);

struct Finished {
    bool ran = false;  // started and ended by itself within the time
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    std::string shown() const { return (out + err).toStdString(); }
};

Finished run(const QString& program, const QStringList& arguments,
             const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(), int seconds = 60) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    Finished result;
    result.ran = process.waitForFinished(seconds * 1000) && process.exitStatus() == QProcess::NormalExit;
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    if (!result.ran) result.err += "\n" + process.errorString().toUtf8();
    return result;
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Installs the build into `prefix` (staged below `destDir` when one is
// given); empty when it went well, else what cmake said.
QString install(const QString& prefix, const QString& destDir = QString()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DESTDIR");
    if (!destDir.isEmpty()) env.insert("DESTDIR", destDir);
    const Finished done = run(CMAKE_PROGRAM, {"--install", kBuildDir, "--prefix", prefix}, env);
    return done.ran && done.exitCode == 0 ? QString() : QString::fromStdString(done.shown());
}

// The program a launcher's Exec value names, read as the Desktop Entry rules
// say: the value's escapes first, then the quoting of its first argument.
QString execProgram(const QString& value) {
    QString unescaped;
    for (int i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            unescaped += value[i];
            continue;
        }
        const QChar next = value[++i];
        unescaped += next == 's'   ? QChar(' ')
                     : next == 'n' ? QChar('\n')
                     : next == 't' ? QChar('\t')
                     : next == 'r' ? QChar('\r')
                                   : next;
    }
    QString program;
    if (unescaped.startsWith('"')) {
        int i = 1;
        for (; i < unescaped.size() && unescaped[i] != '"'; ++i) {
            if (unescaped[i] == '\\' && i + 1 < unescaped.size()) ++i;
            program += unescaped[i];
        }
        if (i + 1 != unescaped.size()) return "not one quoted argument: " + value;
    } else {
        program = unescaped;
    }
    return program.replace("%%", "%");
}

// The launcher's key = value lines, Comment and Exec taken out.
QStringList launcherEntry(const QString& launcher, QString* exec) {
    QStringList entry;
    for (const QString& line : QString::fromUtf8(bytesOf(launcher)).split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith("Comment=")) {
            EXPECT_GT(line.size(), 8);  // one line that says something
        } else if (line.startsWith("Exec=")) {
            *exec = line.mid(5);
        } else {
            entry << line;
        }
    }
    entry.sort();
    return entry;
}

QStringList filesBelow(const QString& dir) {
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(dir).relativeFilePath(it.next());
    files.sort();
    return files;
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

std::string lines(const QStringList& list) { return list.join('\n').toStdString(); }

// The pictures and the help page, as the source holds them.
QStringList resourceNames() {
    QStringList names = QDir(kSourceDir + "/resources").entryList(QDir::Files);
    names.removeAll("CMakeLists.txt");
    names.removeAll("brindlecot.desktop.in");
    names.removeAll("launcher.cmake");
    return names;
}

const QByteArray kRtf = "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}\\f0 Installed textutil read this.\\par}";
const QString kRtfText = "Installed textutil read this.";

class InstallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<QTemporaryDir>();
        installError_ = install(prefix());
    }
    static void TearDownTestSuite() { scratch_.reset(); }
    void SetUp() override { ASSERT_TRUE(installError_.isEmpty()) << installError_.toStdString(); }

    // The one install the tests share; they only read it.
    static QString prefix() { return scratch_->path() + "/prefix"; }

    // A home of the test's own, for a program run from the install.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString home = home_.path();
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.insert("XDG_DATA_HOME", home + "/.local/share");
        env.insert("XDG_CACHE_HOME", home + "/.cache");
        QDir().mkpath(home + "/runtime");
        QFile::setPermissions(home + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert("XDG_RUNTIME_DIR", home + "/runtime");
        return env;
    }

    // Starts the reader of `root` headless with the terms agreed to and an
    // RTF document as its one History entry; returns what the probe (see
    // InstallProbe.cpp) saw it do.
    QStringList watchReader(const QString& root, Finished* finished) {
        const QString home = home_.path();
        const QString document = home + "/Documents/Installed.rtf";
        const QByteArray path = QFile::encodeName(document);
        QByteArray history(4, '\0');
        qToBigEndian<qint32>(path.size(), history.data());
        if (!writeBytes(document, kRtf) || !writeBytes(home + "/.config/Brindlecot Prefs", "\x02Ok") ||
            !writeBytes(home + "/.local/share/Brindlecot/History", history + path))
            return {"could not prepare the home"};
        QProcessEnvironment env = environment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QT_PLUGIN_PATH", kProbePlugins);
        env.insert("QT_QPA_GENERIC_PLUGINS", "brindlecotprobe");
        *finished = run(root + "/bin/brindlecot", {}, env, 150);
        QStringList seen;
        for (const QByteArray& line : finished->out.split('\n'))
            if (line.startsWith("probe: ")) seen << QString::fromUtf8(line.mid(7));
        return seen;
    }

    static std::unique_ptr<QTemporaryDir> scratch_;
    static QString installError_;
    QTemporaryDir home_;
};

std::unique_ptr<QTemporaryDir> InstallTest::scratch_;
QString InstallTest::installError_;

// What a whole install shows: everything found, nothing asked about.
::testing::AssertionResult foundEverything(const QStringList& seen) {
    QStringList wrong;
    for (const QString& expected :
         {QString("window icon: 48x48 128x128 256x256"), QString("launcher: brindlecot.desktop"),
          QString("toolbar buttons without a picture: none"), QString("help page: Brindlecot Help"),
          "document: " + kRtfText, QString("done")})
        if (!seen.contains(expected)) wrong << "missing \"" + expected + "\"";
    if (seen.contains("toolbar buttons: 0")) wrong << "no toolbar buttons looked at";
    for (const QString& line : seen)
        if (line.startsWith("message: ")) wrong << "unexpected " + line;
    if (wrong.isEmpty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong.join("; ").toStdString() << "\nthe probe saw:\n"
                                         << seen.join('\n').toStdString();
}
}  // namespace

TEST_F(InstallTest, LaysOutTheLinuxFoldersAndNothingElse) {
    QStringList expected = {"bin/brindlecot",
                            "libexec/brindlecot/say",
                            "libexec/brindlecot/textutil",
                            "share/applications/brindlecot.desktop",
                            "share/icons/hicolor/128x128/apps/brindlecot.png",
                            "share/icons/hicolor/256x256/apps/brindlecot.png",
                            "share/icons/hicolor/48x48/apps/brindlecot.png"};
    for (const QString& name : resourceNames()) expected << "share/brindlecot/Resources/" + name;
    expected.sort();
    EXPECT_EQ(lines(filesBelow(prefix())), lines(expected));

    for (const char* program : {"bin/brindlecot", "libexec/brindlecot/say", "libexec/brindlecot/textutil"})
        EXPECT_TRUE(QFileInfo(prefix() + "/" + program).isExecutable()) << program;
    for (const QString& name : resourceNames())
        EXPECT_EQ(bytesOf(prefix() + "/share/brindlecot/Resources/" + name), bytesOf(kSourceDir + "/resources/" + name))
            << name.toStdString();
}

TEST_F(InstallTest, LauncherValidatesAndStartsTheReaderWithItsIcon) {
    const QString launcher = prefix() + "/share/applications/brindlecot.desktop";
    const Finished validated = run("desktop-file-validate", {launcher});
    EXPECT_TRUE(validated.ran && validated.exitCode == 0 && validated.out.isEmpty()) << validated.shown();

    QString exec;
    const QStringList entry = launcherEntry(launcher, &exec);
    // No MimeType and no file argument: documents are opened from the program's own dialogs.
    EXPECT_EQ(lines(entry), lines({"Categories=Office;Viewer;", "Icon=brindlecot", "Name=Brindlecot", "Terminal=false",
                                   "Type=Application", "[Desktop Entry]"}));
    // By its full path: the prefix's bin/ need not be on the desktop's PATH.
    EXPECT_EQ(execProgram(exec), prefix() + "/bin/brindlecot") << exec.toStdString();

    for (int size : {48, 128, 256}) {
        const QString icon = QString("%1/share/icons/hicolor/%2x%2/apps/brindlecot.png").arg(prefix()).arg(size);
        EXPECT_EQ(QImageReader(icon).size(), QSize(size, size)) << icon.toStdString();
    }
}

// The launcher names the program where the prefix given at install time
// puts it, quoted where the path needs it, and never the staging folder.
TEST_F(InstallTest, LauncherNamesTheProgramWhereThePrefixPutsIt) {
    const struct {
        const char* name;
        QString prefix;  // below a folder of the test's own
        bool staged;     // installed through DESTDIR
    } cases[] = {
        {"plain", "/usr", false},
        {"spaces", "/my home/.local", false},
        // (CMake itself installs to no prefix holding a backslash or a semicolon.)
        {"reserved characters", "/a \"b\" $HOME `c` it's 100% (e) #f~", false},
        {"staged", "/opt/brindlecot", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir scratch;
        const QString prefix = c.staged ? c.prefix : scratch.path() + c.prefix;
        const QString stage = c.staged ? scratch.path() + "/stage" : QString();
        const QString installed = install(prefix, stage);
        ASSERT_TRUE(installed.isEmpty()) << installed.toStdString();
        const QString launcher = stage + prefix + "/share/applications/brindlecot.desktop";
        const Finished validated = run("desktop-file-validate", {launcher});
        EXPECT_TRUE(validated.ran && validated.exitCode == 0 && validated.out.isEmpty()) << validated.shown();
        QString exec;
        launcherEntry(launcher, &exec);
        EXPECT_EQ(execProgram(exec), prefix + "/bin/brindlecot") << exec.toStdString();
        EXPECT_TRUE(QFileInfo(stage + prefix + "/bin/brindlecot").isExecutable());
    }
}

TEST_F(InstallTest, HelpersWorkRunByHandFromLibexec) {
    const QString helpers = prefix() + "/libexec/brindlecot";
    const QString rtf = home_.path() + "/Small.rtf";
    ASSERT_TRUE(writeBytes(rtf, kRtf));
    const Finished text = run(helpers + "/textutil", {"-stdout", "-convert", "txt", rtf}, environment());
    ASSERT_TRUE(text.ran && text.exitCode == 0) << text.shown();
    EXPECT_EQ(QString::fromUtf8(text.out).trimmed(), kRtfText);

    const Finished voices = run(helpers + "/say", {"-v", "?"}, environment());
    ASSERT_TRUE(voices.ran && voices.exitCode == 0) << voices.shown();
    EXPECT_FALSE(voices.out.trimmed().isEmpty());

    const QString aiff = home_.path() + "/Hello.aiff";
    const Finished spoken = run(helpers + "/say", {"--", "Hello", "--output-file", aiff}, environment());
    ASSERT_TRUE(spoken.ran && spoken.exitCode == 0) << spoken.shown();
    const QByteArray sound = bytesOf(aiff);
    EXPECT_TRUE(sound.startsWith("FORM") && sound.mid(8, 4) == "AIFF") << sound.left(12).toHex().toStdString();
}

TEST_F(InstallTest, InstalledReaderFindsItsIconPicturesHelpPageAndTextutil) {
    Finished reader;
    const QStringList seen = watchReader(prefix(), &reader);
    EXPECT_TRUE(reader.ran && reader.exitCode == 0) << reader.shown();
    EXPECT_TRUE(foundEverything(seen));
}

// A folder missing from an install fails what it holds; no other layout
// stands in for it.
TEST_F(InstallTest, InstallWithAFolderMissingIsCaught) {
    const struct {
        const char* removed;
        QStringList seen;     // among the probe's lines
        QStringList notSeen;  // what only a whole install shows
    } cases[] = {
        {"share/brindlecot/Resources",
         {"message: Unable to find How to help file", "help page: none", "document: " + kRtfText},
         {"toolbar buttons without a picture: none"}},
        {"libexec/brindlecot",
         {"help page: Brindlecot Help", "message: Error in RTFutil. textutil could not be started.", "document: none"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removed);
        QTemporaryDir copy;
        const QString installed = install(copy.path());
        ASSERT_TRUE(installed.isEmpty()) << installed.toStdString();
        ASSERT_TRUE(QDir(copy.path() + "/" + c.removed).removeRecursively());
        Finished reader;
        const QStringList seen = watchReader(copy.path(), &reader);
        EXPECT_TRUE(reader.ran && reader.exitCode == 0) << reader.shown();
        EXPECT_FALSE(foundEverything(seen));
        for (const QString& line : c.seen) EXPECT_TRUE(seen.contains(line)) << line.toStdString();
        for (const QString& line : c.notSeen) EXPECT_FALSE(seen.contains(line)) << line.toStdString();
    }
}
