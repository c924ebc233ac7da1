// vesk.exe: takes no arguments and always exits with 0.
#include <windows.h>

#include "platform_win/app/startup.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    vesk::app::run_app();
    return 0;
}
