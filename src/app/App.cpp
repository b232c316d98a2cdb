#include "App.h"

#include "MenuModel.h"

#include <QCoreApplication>

App& App::instance() {
    static App app;
    return app;
}

QString App::ExecutableFile() const { return QCoreApplication::applicationFilePath(); }

void App::RefreshMenuBar() {
    // Actions are bound to the model's states, so there is nothing to redraw;
    // the enabling pass brings them up to date.
    if (menuBar_) menuBar_->runEnablingPass();
}
