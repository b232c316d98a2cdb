/*
 * Wraps one Hunspell dictionary behind a single process-wide object that loads lazily:
 * available(), isWordChar() and isCorrect() each call load() on first use. load() picks the
 * locale's dictionary, else en_US, and sets up an encoder when the dictionary is not UTF-8.
 * isCorrect() memoises its answers in known_ until that map holds kKnownWordsKept entries, then
 * empties it in one go. setDictionaryForTests() drops all of this state, so the next question
 * loads again.
 */
#include "SpellChecker.h"

#include <QFileInfo>
#include <QLocale>
#include <QStringEncoder>

#include <hunspell.hxx>

namespace {
std::optional<QString> folderForTests;
std::optional<QString> languageForTests;
// Words seen in one run: a page of text repeats most of them.
constexpr int kKnownWordsKept = 50000;

// Both the ASCII apostrophe and U+2019 count as word characters, whatever the dictionary lists.
bool isApostrophe(QChar c) { return c == QLatin1Char('\'') || c == QChar(0x2019); }
}  // namespace

SpellChecker& SpellChecker::instance() {
    static SpellChecker checker;
    return checker;
}

SpellChecker::~SpellChecker() = default;

void SpellChecker::setDictionaryForTests(std::optional<QString> folder, std::optional<QString> language) {
    folderForTests = std::move(folder);
    languageForTests = std::move(language);
    SpellChecker& checker = instance();
    // The cache is cleared too, since its answers came from the previous dictionary.
    checker.loaded_ = false;
    checker.hunspell_.reset();
    checker.encoder_.reset();
    checker.wordChars_.clear();
    checker.known_.clear();
}

void SpellChecker::load() {
    // Set before the search, so a search that finds nothing is not repeated: hunspell_ stays null
    // and available() answers false until the next reset.
    loaded_ = true;
    const QString folder = folderForTests.value_or(QStringLiteral("/usr/share/hunspell"));
    const QString language = languageForTests.value_or(QLocale::system().name());
    // For example, locale de_DE tries de_DE.aff with de_DE.dic, then en_US.aff with en_US.dic.
    // Both files of a pair must exist, and the first complete pair wins.
    for (const QString& name : {language, QStringLiteral("en_US")}) {
        const QString aff = folder + '/' + name + ".aff";
        const QString dic = folder + '/' + name + ".dic";
        if (!QFileInfo(aff).isFile() || !QFileInfo(dic).isFile()) continue;
        hunspell_ = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
        const QString encoding = QString::fromStdString(hunspell_->get_dict_encoding());
        // An encoder exists only for non-UTF-8 dictionaries, and an encoding name Qt does not know
        // falls back to Latin-1.
        if (encoding.compare("UTF-8", Qt::CaseInsensitive) != 0) {
            auto encoder = std::make_unique<QStringEncoder>(encoding.toLatin1().constData());
            encoder_ =
                encoder->isValid() ? std::move(encoder) : std::make_unique<QStringEncoder>(QStringEncoder::Latin1);
        }
        const std::string& chars = hunspell_->get_wordchars_cpp();
        // With an encoder, each byte of the dictionary's word characters becomes one character.
        wordChars_ =
            encoder_ ? QString::fromLatin1(chars.data(), qsizetype(chars.size())) : QString::fromStdString(chars);
        return;
    }
}

bool SpellChecker::available() {
    if (!loaded_) load();
    return hunspell_ != nullptr;
}

bool SpellChecker::isWordChar(QChar c) {
    if (c.isLetter() || c.isMark() || isApostrophe(c)) return true;
    if (!loaded_) load();
    return wordChars_.contains(c);
}

bool SpellChecker::isCorrect(const QString& word) {
    // An empty word, or having no dictionary, counts as correct without asking Hunspell.
    if (!available() || word.isEmpty()) return true;
    if (auto it = known_.constFind(word); it != known_.constEnd()) return *it;
    const QByteArray bytes = encoder_ ? QByteArray((*encoder_)(word)) : word.toUtf8();
    const bool correct = hunspell_->spell(bytes.toStdString());
    // The whole cache is dropped at once rather than one entry at a time, so it never holds more
    // than kKnownWordsKept words.
    if (known_.size() >= kKnownWordsKept) known_.clear();
    known_.insert(word, correct);
    return correct;
}
