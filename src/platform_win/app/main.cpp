// vesk.exe [FOLDER]: starts on the welcome screen, or scanning FOLDER (read from the command line by
// start-up); always exits with 0.
#include <windows.h>

#include "platform_win/app/startup.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    vesk::app::run_app();
    return 0;
}
