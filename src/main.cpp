/*
 * Starts the program by handing Startup::_Main the command line and a function that calls
 * Brindlecot::instance().
 */
#include "Brindlecot.h"
#include "Startup.h"

int main(int argc, char** argv) {
    return Startup::_Main(argc, argv, [] { Brindlecot::instance(); });
}
