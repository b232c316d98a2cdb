#pragma once
#include <QWidget>

// One instance per class. The constructor of T calls claim(this) before its
// opening steps run, so a call made during the opening never builds a second
// one; the destructor calls release(this). Windows do both through
// SingleWindow, which also releases a window the moment it closes.
template <class T>
class SingleInstance {
public:
    static T* existing() { return slot(); }
    static T* instance() {
        if (!slot()) new T();
        return slot();
    }
    static void closeIfOpen() {
        if (T* w = slot()) w->close();
    }

protected:
    static void claim(T* self) { slot() = self; }
    static void release(T* self) {
        if (slot() == self) slot() = nullptr;
    }

private:
    static T*& slot() {
        static T* p = nullptr;
        return p;
    }
};
