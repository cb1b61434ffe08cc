// windows.h first (through main_window.h): the other system headers build on it.
#include "app/win32/main_window.h"

#include <commctrl.h>
#include <objbase.h>

#include <exception>
#include <string>
#include <vector>

#include "app/export_run.h"
#include "platform/system.h"

namespace {

using tramkel::win32::widen;
namespace window = tramkel::window;

void showStartFailure(const std::string& text) {
    ::MessageBoxW(nullptr, widen(text).c_str(), widen(window::kApplicationTitle).c_str(),
                  MB_OK | MB_ICONERROR);
}

}  // namespace

// tramkel takes the GPX files and zips that "Open with" and a drop on the program hand over.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    // The shell's folder dialog needs COM in a single-threaded apartment on this thread.
    const HRESULT com =
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);

    int result = 0;
    try {
        const std::vector<std::string> arguments = tramkel::commandLineArguments(0, nullptr);
        {
            window::win32::DesktopServices desktop;
            window::win32::TfrmMain frmMain(desktop);
            desktop.setOwner(frmMain.handle());
            if (arguments.size() > 1) {
                window::runHandler(desktop, [&] {
                    frmMain.openGpxFiles({arguments.begin() + 1, arguments.end()});
                });
            }
            frmMain.quitWhenClosed();
            frmMain.show(showCommand);
            MSG message{};
            while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
                if (!frmMain.takeDialogMessage(message)) {
                    ::TranslateMessage(&message);
                    ::DispatchMessageW(&message);
                }
            }
            result = static_cast<int>(message.wParam);
        }
    } catch (const std::exception& failure) {
        showStartFailure(tramkel::failureText(failure.what()));
        result = 1;
    }
    if (SUCCEEDED(com)) {
        ::CoUninitialize();
    }
    return result;
}
