#include "info/module1.h"

#include "info/info.h"

#include <cassert>

namespace Module1
{

std::u16string InfoCaption;
std::u16string InfoText;

namespace
{
InfoWindowShower installedShower = nullptr;
}

void InstallInfoWindow(InfoWindowShower shower)
{
    installedShower = shower;
}

void ShowInfo(const std::int16_t &Code)
{
    const InfoEntry entry = InfoFor(Code);
    InfoCaption = entry.Caption;
    InfoText = entry.Text;
    // The main window installs the shower with its menu; a request without
    // one is a wiring fault, not something a user can cause.
    assert(installedShower != nullptr && "ShowInfo called before a window installed its shower");
    if (installedShower != nullptr)
        installedShower();
}

} // namespace Module1
