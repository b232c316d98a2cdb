#pragma once
#include <QChar>
#include <QHash>
#include <QString>
#include <memory>
#include <optional>

class Hunspell;
class QStringEncoder;

// Spelling of the user's language through Hunspell and Debian's dictionaries.
// The dictionary follows the locale when it is installed, else en_US; with
// none at all every word counts as correct. Loaded on the first question.
class SpellChecker {
public:
    static SpellChecker& instance();
    ~SpellChecker();

    bool available();
    // True for a correct word, and for every word when no dictionary is installed.
    bool isCorrect(const QString& word);
    // Letters, apostrophes and the dictionary's own word characters.
    bool isWordChar(QChar c);

    // Tests: where dictionaries are looked for and which language is asked
    // for; nullopt restores the system's. The next question loads afresh.
    static void setDictionaryForTests(std::optional<QString> folder, std::optional<QString> language = {});

private:
    SpellChecker() = default;
    void load();
    bool loaded_ = false;
    std::unique_ptr<Hunspell> hunspell_;
    std::unique_ptr<QStringEncoder> encoder_;  // null: the dictionary is UTF-8
    QString wordChars_;
    QHash<QString, bool> known_;
};
