#pragma once
#include <QString>

class MenuBar;

// The application object: version data and the application's menu bar.
class App {
public:
    static App& instance();

    const int MajorVersion = 3;
    const int MinorVersion = 9;
    const int BugVersion = 0;
    const int NonReleaseVersion = 0;
    const int StageCode = 3;
    const QString ShortVersion = QStringLiteral("3.9");

    MenuBar* MenuBar_() const { return menuBar_; }
    void setMenuBar(MenuBar* bar) { menuBar_ = bar; }
    // The program's executable; the bundle is found from it.
    QString ExecutableFile() const;
    // The menu bar shows the model's current states.
    void RefreshMenuBar();

private:
    App() = default;
    MenuBar* menuBar_ = nullptr;
};
