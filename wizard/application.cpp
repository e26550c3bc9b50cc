#include "wizard/application.h"

#include "results/programicon.h"
#include "support/areg.h"
#include "support/boxes.h"

#include <exception>

SamefoldApplication::SamefoldApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Samefold"));
    // Every window carries it.
    setWindowIcon(ProgramIcon());
    // Desktops that match windows to menu entries by name (Wayland) find the
    // installed entry and its icon.
    setDesktopFileName(QStringLiteral("io.github.korvath.Samefold"));
}

bool SamefoldApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(error.what());
    } catch (...) {
        ShowException("");
    }
    return false;
}

void ShowException(const char* what)
{
    ErrorBox(what, "Samefold");
}

void PrepareSettings()
{
    AReg settings;
    settings.CreateKey(AReg::HKEY_CURRENT_USER, SettingsKeyPath, AReg::KEY_ALL_ACCESS);
}
