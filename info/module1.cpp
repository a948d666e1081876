#include "info/module1.h"

#include <cassert>
#include <string>

namespace Module1
{

namespace
{

// Caption and text of the latest request; empty at start. Only the shower
// sees them, as the entry ShowInfo hands it.
std::u16string InfoCaption;
std::u16string InfoText;

InfoWindowShower installedShower = nullptr;

} // namespace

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
        installedShower(InfoEntry{InfoCaption, InfoText});
}

} // namespace Module1
